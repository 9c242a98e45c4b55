// Logical palettes: the halftone palette, reading entries, selecting a palette into a DC and
// realising it in the platform-wide system palette.
#include <algorithm>
#include <new>
#include <optional>

#include "display_state.h"
#include "gdi_registry.h"
#include "palette_data.h"

namespace platform {
namespace {

// The colours the display shows. It starts with only the static colours, as after boot, and
// starts again whenever the emulated display is chosen anew.
struct SystemPalette {
    std::optional<int> generation;
    std::array<PALETTEENTRY, 256> entries{};
};

SystemPalette &CurrentSystemPalette() {
    static SystemPalette system;
    const int generation = DisplayGeneration();
    if (system.generation != generation) {
        system.generation = generation;
        for (int i = 0; i < 256; ++i) system.entries[i] = StaticColor(i);
    }
    return system;
}

bool SameColor(const PALETTEENTRY &a, const PALETTEENTRY &b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

bool IsStaticSlot(int slot) {
    return slot < 10 || slot >= 246;
}

// A changeable slot that no entry of the palette being realised takes: one that already shows
// color if there is one, else the first; -1 when every changeable slot is taken.
int UnclaimedSlot(const SystemPalette &system, const std::array<bool, 256> &claimed,
                  const PALETTEENTRY &color) {
    int first = -1;
    for (int slot = 10; slot < 246; ++slot) {
        if (claimed[slot]) continue;
        if (SameColor(system.entries[slot], color)) return slot;
        if (first < 0) first = slot;
    }
    return first;
}

}  // namespace

// Entries go slot for slot, except that the twenty static slots never change: an entry whose
// slot is static and holds another colour (the second halftone layout puts a cube colour at 7)
// goes to a slot that none of the palette's own entries takes and that already holds its colour
// or is free to change, and with no such slot left it is shown as the nearest colour, changing
// nothing. The default palette holds just the static colours, which sit at both ends.
UINT RealizeIntoSystemPalette(const Palette &palette) {
    SystemPalette &system = CurrentSystemPalette();
    if (palette.count == kStaticColorCount) return 0;
    std::array<bool, 256> claimed{};
    for (int n = 0; n < palette.count; ++n) claimed[n] = true;
    UINT changed = 0;
    for (int n = 0; n < palette.count; ++n) {
        const PALETTEENTRY &entry = palette.entries[n];
        int slot = n;
        if (IsStaticSlot(n)) {
            if (SameColor(system.entries[n], entry)) continue;
            slot = UnclaimedSlot(system, claimed, entry);
            if (slot < 0) continue;
            claimed[slot] = true;
        }
        if (SameColor(system.entries[slot], entry)) continue;
        system.entries[slot] = entry;
        ++changed;
    }
    return changed;
}

PALETTEENTRY SystemPaletteEntry(int slot) {
    return CurrentSystemPalette().entries[static_cast<size_t>(slot) & 0xFF];
}

}  // namespace platform

extern "C" {

// The halftone palette of the display's own layout; a true-colour display has no layout of its
// own and gets the first.
PLATFORM_API HPALETTE CreateHalftonePalette(HDC dc) {
    using namespace platform;
    if (!IsLiveDc(dc)) return nullptr;
    auto *palette = new (std::nothrow) Palette;
    if (palette == nullptr) return nullptr;
    palette->entries = HalftonePalette(DisplayHalftoneLayout());
    palette->count = 256;
    RegisterObject(palette);
    return ToHandle<HPALETTE>(palette);
}

// Copies up to count entries from start, clamped to the palette; a null entries pointer asks
// for the palette's size.
PLATFORM_API UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count,
                                    PALETTEENTRY *entries) {
    using namespace platform;
    const auto *palette = LiveAs<Palette>(handle, GdiType::Palette);
    if (palette == nullptr) return 0;
    const auto size = static_cast<UINT>(palette->count);
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    const UINT n = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}

// Foreground and background selection behave alike: there is one application on this display.
PLATFORM_API HPALETTE SelectPalette(HDC dc, HPALETTE handle, BOOL) {
    using namespace platform;
    auto *palette = LiveAs<Palette>(handle, GdiType::Palette);
    if (!IsLiveDc(dc) || palette == nullptr) return nullptr;
    Palette *previous = dc->palette;
    if (previous == palette) return handle;
    NoteSelected(palette);
    dc->palette = palette;
    HPALETTE result = ToHandle<HPALETTE>(previous);
    NoteDeselected(previous);
    return result;
}

// Maps the DC's palette into the system palette and reports how many system entries changed; a
// true-colour display has no system palette and maps nothing.
PLATFORM_API UINT RealizePalette(HDC dc) {
    using namespace platform;
    if (!IsLiveDc(dc) || !DisplayHasPalette()) return 0;
    return RealizeIntoSystemPalette(*dc->palette);
}

}  // extern "C"
