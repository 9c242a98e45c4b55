// The halftone palette's two layouts, reading entries, and palette selection and realisation.
#include <set>

#include "gdi/gdi_objects.h"
#include "gdi/palette_data.h"
#include "gdi/surface.h"
#include "platform_fixture.h"

namespace {

class PaletteTest : public pvtest::PlatformTest {};

// Reorders each PALETTEENTRY (red, green, blue, flags) into RGBQUAD order (blue, green, red,
// reserved), so NearestColorIndex can search the palette as a DIB colour table.
std::array<RGBQUAD, 256> AsColorTable(const std::array<PALETTEENTRY, 256> &palette) {
    std::array<RGBQUAD, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
    return table;
}

// What the library's colour cube relies on: matching a cube colour against the palette lands on
// the slot the cube table names. The only cube colours absent from the palette are the ones the
// first layout folds onto pure green and pure blue; their slot holds that system colour.
TEST_F(PaletteTest, CubeColoursMatchTheirSlotsInBothLayouts) {
    for (const int layout : {0, 1}) {
        const auto &palette = platform::HalftonePalette(layout);
        const auto table = AsColorTable(palette);
        int folded = 0;
        for (int cube = 0; cube < 216; ++cube) {
            // The cube index is base 6 with red varying fastest. Cube 43 = 1 + 1*6 + 1*36 gives
            // (51, 51, 51), and six steps of 51 span 0 to 255.
            const int r = 51 * (cube % 6), g = 51 * (cube / 6 % 6), b = 51 * (cube / 36);
            const int slot = platform::HalftoneCubeSlot(layout, cube);
            const PALETTEENTRY &entry = palette[slot];
            SCOPED_TRACE(testing::Message() << "layout " << layout << " cube " << cube << " (" << r
                                            << "," << g << "," << b << ") slot " << slot);
            // A slot whose colour differs from its cube colour counts as folded. This is allowed
            // only in layout 0 and only at slot 250 or 252, which hold pure green and pure blue in
            // the system table of the next test.
            if (entry.peRed != r || entry.peGreen != g || entry.peBlue != b) {
                ++folded;
                EXPECT_EQ(layout, 0);
                EXPECT_TRUE(slot == 250 || slot == 252);
                continue;
            }
            // For every other cube colour, a nearest search over the whole palette must land on
            // exactly the named slot. That relies on the entries being distinct, which the next
            // test checks.
            EXPECT_EQ(platform::NearestColorIndex(table.data(), RGB(r, g, b)), slot);
        }
        EXPECT_EQ(folded, layout == 0 ? 4 : 0);
    }
}

TEST_F(PaletteTest, LayoutsHoldSystemColoursAndDistinctEntries) {
    struct Slot {
        int index;
        BYTE r, g, b;
    };
    // Slot 0 is black, 255 is white, and 249 to 254 are the primaries and secondaries. Both
    // layouts must agree on these.
    const Slot system[] = {{0, 0, 0, 0},       {249, 255, 0, 0},    {250, 0, 255, 0},
                           {251, 255, 255, 0}, {252, 0, 0, 255},    {253, 255, 0, 255},
                           {254, 0, 255, 255}, {255, 255, 255, 255}};
    for (const int layout : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        const auto &palette = platform::HalftonePalette(layout);
        for (const Slot &s : system) {
            EXPECT_EQ(palette[s.index].peRed, s.r) << s.index;
            EXPECT_EQ(palette[s.index].peGreen, s.g) << s.index;
            EXPECT_EQ(palette[s.index].peBlue, s.b) << s.index;
        }
        std::set<uint32_t> colours;
        for (const PALETTEENTRY &e : palette) {
            colours.insert(RGB(e.peRed, e.peGreen, e.peBlue));
            EXPECT_EQ(e.peFlags, 0);
        }
        // 256 distinct RGB values mean no two slots share a colour, so nearest-colour lookups have
        // one answer.
        EXPECT_EQ(colours.size(), 256u) << "every slot holds its own colour";
    }
    // Slot 29 tells the layouts apart: layout 0 holds (0x33, 0, 0) there and layout 1 does not.
    const auto &first = platform::HalftonePalette(0)[29];
    const auto &second = platform::HalftonePalette(1)[29];
    EXPECT_EQ(RGB(first.peRed, first.peGreen, first.peBlue), RGB(0x33, 0, 0));
    EXPECT_NE(RGB(second.peRed, second.peGreen, second.peBlue), RGB(0x33, 0, 0));
}

TEST_F(PaletteTest, CreateHalftonePaletteFollowsTheDisplay) {
    struct Case {
        PlatformDisplay display;
        int layout;
    };
    // Only PLATFORM_DISPLAY_PALETTE_ALT yields layout 1. Both the plain palette display and true
    // colour yield layout 0.
    for (const Case c : {Case{PLATFORM_DISPLAY_PALETTE, 0}, Case{PLATFORM_DISPLAY_PALETTE_ALT, 1},
                         Case{PLATFORM_DISPLAY_TRUECOLOR, 0}}) {
        SCOPED_TRACE(testing::Message() << "display " << c.display);
        PlatformSetDisplay(c.display);
        HDC screen = GetDC(nullptr);
        HPALETTE palette = CreateHalftonePalette(screen);
        ASSERT_NE(palette, nullptr);
        PALETTEENTRY entries[256];
        ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
        const auto &expected = platform::HalftonePalette(c.layout);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue),
                      RGB(expected[i].peRed, expected[i].peGreen, expected[i].peBlue))
                << "entry " << i;
        }
        EXPECT_TRUE(DeleteObject(palette));
        ReleaseDC(nullptr, screen);
    }
    // Without a device context no palette is created.
    EXPECT_EQ(CreateHalftonePalette(nullptr), nullptr);
}

TEST_F(PaletteTest, GetPaletteEntriesIsClampedToThePalette) {
    HDC screen = GetDC(nullptr);
    HPALETTE palette = CreateHalftonePalette(screen);
    PALETTEENTRY entries[8] = {};
    const PALETTEENTRY untouched{1, 2, 3, 4};
    entries[2] = untouched;
    // A null buffer with a count of 0 asks for the palette's size.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    // Start 254 with count 8 is clamped to entries 254 and 255, written into entries[0] and
    // entries[1]. entries[2] keeps its sentinel flags of 4.
    EXPECT_EQ(GetPaletteEntries(palette, 254, 8, entries), 2u);
    EXPECT_EQ(entries[1].peRed, 255) << "entry 255 is white";
    EXPECT_EQ(entries[2].peFlags, 4) << "nothing written past the palette's end";
    // A start at the palette's end returns 0 entries.
    EXPECT_EQ(GetPaletteEntries(palette, 256, 1, entries), 0u);
    // The stock default palette holds only the twenty static colours.
    EXPECT_EQ(
        GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 0, nullptr),
        20u);
    DeleteObject(palette);
    // Once deleted, the handle is rejected and 0 is returned.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 8, entries), 0u) << "stale handle";
    ReleaseDC(nullptr, screen);
}

// Whatever the palette asks for, the twenty static slots keep the colours they had at start.
TEST_F(PaletteTest, RealizingTheHalftonePaletteKeepsEveryStaticSlot) {
    for (const PlatformDisplay display : {PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_PALETTE_ALT}) {
        PlatformSetDisplay(display);
        HDC screen = GetDC(nullptr);
        HPALETTE palette = CreateHalftonePalette(screen);
        HGDIOBJ previous = SelectPalette(screen, palette, FALSE);
        // 236 is 256 slots minus the twenty static ones: every other slot is written and the
        // static slots are not.
        EXPECT_EQ(RealizePalette(screen), 236u) << "display " << display;
        // StaticColorSlot maps n in 0..kStaticColorCount-1 to a system slot. The colour shown
        // there must still be StaticColor(slot) after realisation.
        for (int n = 0; n < platform::kStaticColorCount; ++n) {
            const int slot = platform::StaticColorSlot(n);
            const PALETTEENTRY shown = platform::SystemPaletteEntry(slot);
            const PALETTEENTRY fixed = platform::StaticColor(slot);
            EXPECT_EQ(RGB(shown.peRed, shown.peGreen, shown.peBlue),
                      RGB(fixed.peRed, fixed.peGreen, fixed.peBlue))
                << "display " << display << ", slot " << slot;
        }
        // The previous palette is selected back before deletion, so the DC never holds a deleted
        // palette.
        SelectPalette(screen, static_cast<HPALETTE>(previous), FALSE);
        DeleteObject(palette);
        ReleaseDC(nullptr, screen);
    }
}

TEST_F(PaletteTest, RealizingChangesTheSystemPaletteOnce) {
    // Choosing a display starts a fresh system palette holding only the static colours.
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE_ALT);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HPALETTE palette = CreateHalftonePalette(screen);
    HPALETTE defaultPalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));

    // A fresh memory DC has the default palette selected, and realising it adds no colours.
    EXPECT_EQ(RealizePalette(memory), 0u) << "the default palette is the static colours";
    // SelectPalette returns the palette that was selected before.
    EXPECT_EQ(SelectPalette(memory, palette, FALSE), defaultPalette);
    // Slots 10-245 change. Layout 1 puts a cube colour, (204, 204, 204), at slot 7, but a static
    // slot keeps its colour; with every other slot taken by the palette itself, that entry is
    // shown as the nearest colour and changes nothing. (This count was 237 while slot 7 changed.)
    EXPECT_EQ(RealizePalette(memory), 236u);
    const PALETTEENTRY seven = platform::SystemPaletteEntry(7);
    EXPECT_EQ(RGB(seven.peRed, seven.peGreen, seven.peBlue), RGB(192, 192, 192));
    // Slots 10 to 245 are exactly the 236 counted above, and each now shows layout 1's entry at
    // the same index.
    for (int slot = 10; slot < 246; ++slot) {
        const PALETTEENTRY shown = platform::SystemPaletteEntry(slot);
        const PALETTEENTRY wanted = platform::HalftonePalette(1)[slot];
        EXPECT_EQ(RGB(shown.peRed, shown.peGreen, shown.peBlue),
                  RGB(wanted.peRed, wanted.peGreen, wanted.peBlue))
            << "slot " << slot;
    }
    EXPECT_EQ(RealizePalette(memory), 0u) << "already in the system palette";
    // The screen DC keeps its own selection, so it still returns the default palette. Its
    // realisation adds nothing because every colour is already in the system palette.
    EXPECT_EQ(SelectPalette(screen, palette, FALSE), defaultPalette);
    EXPECT_EQ(RealizePalette(screen), 0u);

    PlatformSetDisplay(PLATFORM_DISPLAY_TRUECOLOR);
    EXPECT_EQ(RealizePalette(screen), 0u) << "no system palette on true colour";

    // Each DC returns palette here, so each kept its own selection through the display change.
    EXPECT_EQ(SelectPalette(memory, defaultPalette, FALSE), palette);
    EXPECT_EQ(SelectPalette(screen, defaultPalette, FALSE), palette);
    // A null DC selects nothing and returns null.
    EXPECT_EQ(SelectPalette(nullptr, palette, FALSE), nullptr);
    DeleteObject(palette);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

}  // namespace
