// The platform's fonts and text: cell heights, lasting settings, opaque and transparent
// drawing on every depth, UTF-8 with Japanese and placeholder glyphs, and failure cases.
#include <climits>
#include <set>
#include <string>

#include "text/text_fixture.h"

namespace pvtest {
namespace {

// The height goes in as the only size argument, so its sign chooses between cell and em as
// HeightSelectsTheCellOrTheEm checks; a null face leaves the face to the platform's default.
HFONT MakeFont(int height, const char *face = nullptr) {
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

SIZE Extent(HDC dc, const std::string &text) {
    // Starting at {-1, -1} makes a failed measurement show up as negative sizes in the caller's
    // checks instead of plausible zeros; the failure is recorded but the size is still returned.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size))
        << "measuring \"" << text << "\"";
    return size;
}

// Draws text at (x, y) in white on red (opaque) or white alone (transparent).
void Draw(DibCanvas &canvas, int x, int y, const std::string &text, bool opaque) {
    // All three settings are set on every call because they last on the DC, so a setting left by
    // an earlier step would otherwise change this drawing. ASSERT_TRUE here returns from Draw
    // only, not from the calling test.
    SetTextColor(canvas.dc(), kWhite);
    SetBkColor(canvas.dc(), kRed);
    SetBkMode(canvas.dc(), opaque ? OPAQUE : TRANSPARENT);
    ASSERT_TRUE(TextOutA(canvas.dc(), x, y, text.c_str(), static_cast<int>(text.size())));
}

// The white pixels that text leaves on a grey canvas, as a picture.
std::string Glyphs(const std::string &text) {
    // Each call draws on a fresh 32-bit canvas, so two pictures are equal only when the glyph
    // pixels are identical. The Japanese and placeholder tests rely on this to compare glyphs
    // without knowing their shapes. Transparent drawing keeps everything but the glyph grey.
    DibCanvas canvas(TextDib(64, 24, 32));
    canvas.Fill(kGrey);
    Draw(canvas, 0, 0, text, false);
    return canvas.Picture(PixelBox{0, 0, 64, 24}, kWhite);
}

using TextOutput = TextTest;

TEST_F(TextOutput, HeightSelectsTheCellOrTheEm) {
    DibCanvas canvas(TextDib(8, 8, 32));
    ASSERT_TRUE(canvas.ready());
    // 0 is the default face at its default cell; positive heights are whole cells; negative
    // ones are the em, to which the face's leading and descent are added.
    const struct {
        int height;
        int minCell, maxCell;
    } cases[] = {{0, 16, 16}, {13, 13, 13}, {24, 24, 24}, {-20, 21, 30}, {-10, 11, 15}};
    for (const auto &c : cases) {
        HFONT font = MakeFont(c.height);
        // The previous object is put back before DeleteObject so the font is no longer selected
        // when it is deleted, and the fixture's count of live GDI objects matches at teardown.
        HGDIOBJ previous = SelectObject(canvas.dc(), font);
        const SIZE size = Extent(canvas.dc(), "Ag");
        EXPECT_GE(size.cy, c.minCell) << "height " << c.height;
        EXPECT_LE(size.cy, c.maxCell) << "height " << c.height;
        EXPECT_GT(size.cx, 0) << "height " << c.height;
        SelectObject(canvas.dc(), previous);
        EXPECT_TRUE(DeleteObject(font));
    }
    // The stock font of a fresh memory DC is the default one.
    EXPECT_EQ(Extent(canvas.dc(), "").cy, 16);
    // An empty string has no advances, so its width is 0, while the check above shows its height
    // is still the 16-pixel cell.
    EXPECT_EQ(Extent(canvas.dc(), "").cx, 0);
}

TEST_F(TextOutput, WidthIsTheSumOfTheAdvances) {
    DibCanvas canvas(TextDib(8, 8, 32));
    const SIZE one = Extent(canvas.dc(), "W");
    const SIZE i = Extent(canvas.dc(), "i");
    // No spacing or kerning is added between characters. For instance, with W 15 and i 4 pixels
    // wide, "WWWi" must measure 49.
    EXPECT_EQ(Extent(canvas.dc(), "WWWi").cx, 3 * one.cx + i.cx);
    EXPECT_LT(i.cx, one.cx) << "the default face is proportional";
}

TEST_F(TextOutput, SettingsLastOnTheDc) {
    DibCanvas canvas(TextDib(40, 20, 32));
    HDC dc = canvas.dc();
    // A fresh DC draws black text on an opaque white background.
    EXPECT_EQ(GetTextColor(dc), kBlack);
    EXPECT_EQ(GetBkColor(dc), kWhite);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // Each setter returns the value it replaces, so these lines also confirm the defaults were in
    // effect.
    EXPECT_EQ(SetTextColor(dc, kBlue), kBlack);
    EXPECT_EQ(SetBkColor(dc, kRed), kWhite);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // The refused call returns 0 and leaves TRANSPARENT in place, as the reads after TextOutA
    // show.
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
    // Drawing does not reset any setting.
    ASSERT_TRUE(TextOutA(dc, 0, 0, "x", 1));
    EXPECT_EQ(GetTextColor(dc), kBlue);
    EXPECT_EQ(GetBkColor(dc), kRed);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);

    // Colour calls on a null DC return CLR_INVALID, and mode calls return 0.
    EXPECT_EQ(SetTextColor(nullptr, kRed), 0xFFFFFFFFu);
    EXPECT_EQ(GetTextColor(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkColor(nullptr, kRed), 0xFFFFFFFFu);
    EXPECT_EQ(GetBkColor(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
    EXPECT_EQ(GetBkMode(nullptr), 0);
}

// Runs each test on 8, 24 and 32 bits per pixel, as listed in INSTANTIATE_TEST_SUITE_P.
class TextOnDepth : public TextTest, public ::testing::WithParamInterface<int> {};

TEST_P(TextOnDepth, OpaqueFillsExactlyTheCellInTwoColours) {
    DibCanvas canvas(TextDib(64, 32, GetParam()));
    ASSERT_TRUE(canvas.ready());
    canvas.Fill(kGrey);
    const SIZE size = Extent(canvas.dc(), "Hg");
    Draw(canvas, 5, 3, "Hg", true);
    // The extent is measured before drawing and placed at the draw origin. Changed must equal it
    // exactly: opaque drawing paints the whole cell and nothing outside it.
    const PixelBox cell{5, 3, 5 + size.cx, 3 + size.cy};
    EXPECT_EQ(canvas.Changed(kGrey), cell);
    // One-bit glyphs: nothing between the text colour and the background.
    EXPECT_EQ(canvas.Colors(cell), (std::set<COLORREF>{kWhite, kRed}))
        << canvas.Picture(cell, kWhite);
    // More than ten white pixels rules out a cell that is red apart from a few stray specks.
    EXPECT_GT(canvas.Count(cell, kWhite), 10);
}

TEST_P(TextOnDepth, TransparentLeavesTheCellAlone) {
    DibCanvas opaque(TextDib(64, 32, GetParam()));
    opaque.Fill(kGrey);
    Draw(opaque, 5, 3, "Hg", true);
    DibCanvas transparent(TextDib(64, 32, GetParam()));
    transparent.Fill(kGrey);
    Draw(transparent, 5, 3, "Hg", false);
    // The same text is drawn in both modes. Comparing the white pictures over the whole canvas
    // shows that transparent mode changes the same glyph pixels, and Colors shows it adds no red.
    const PixelBox all{0, 0, 64, 32};
    EXPECT_EQ(transparent.Colors(all), (std::set<COLORREF>{kWhite, kGrey}));
    EXPECT_EQ(transparent.Picture(all, kWhite), opaque.Picture(all, kWhite))
        << "the same glyph pixels with either background";
}

TEST_P(TextOnDepth, ColoursBecomeTheNearestTableEntryOnEightBits) {
    DibCanvas canvas(TextDib(64, 32, GetParam()));
    canvas.Fill(kGrey);
    // On 8 bits (230, 30, 20) lies far closer to the red entry than to the grey entries at 64, and
    // (20, 10, 220) lies closest to blue. On 24 and 32 bits both colours must be stored unchanged.
    const COLORREF reddish = RGB(230, 30, 20), bluish = RGB(20, 10, 220);
    SetTextColor(canvas.dc(), reddish);
    SetBkColor(canvas.dc(), bluish);
    ASSERT_TRUE(TextOutA(canvas.dc(), 0, 0, "M", 1));
    // The height 16 is the default font's cell, as the first test checks; only the width is
    // measured.
    const PixelBox cell{0, 0, Extent(canvas.dc(), "M").cx, 16};
    const std::set<COLORREF> expected =
        GetParam() == 8 ? std::set<COLORREF>{kRed, kBlue} : std::set<COLORREF>{reddish, bluish};
    EXPECT_EQ(canvas.Colors(cell), expected);
    if (GetParam() == 8) {
        // Raw gives the stored table index, so the corner must hold kBlueIndex (3), the entry
        // chosen for the background colour.
        EXPECT_EQ(canvas.Raw(0, 0), kBlueIndex) << "the cell's corner is background";
    }
}

// The name suffix produces test names such as .../8Bits.
INSTANTIATE_TEST_SUITE_P(Depths, TextOnDepth, ::testing::Values(8, 24, 32),
                         [](const auto &param) { return std::to_string(param.param) + "Bits"; });

TEST_F(TextOutput, JapaneseDrawsItsOwnGlyphs) {
    // The source is UTF-8, so each kanji reaches TextOutA as a multi-byte sequence. "\xFF" can
    // never start a UTF-8 sequence, so it always yields the placeholder.
    const std::string nichi = "日", hon = "本", box = "\xFF";
    const std::string drawn = Glyphs(nichi);
    EXPECT_NE(drawn.find('#'), std::string::npos) << "nothing drawn for 日";
    EXPECT_NE(drawn, Glyphs(box)) << "日 fell back to the placeholder:" << drawn;
    EXPECT_NE(drawn, Glyphs(hon));
    DibCanvas canvas(TextDib(8, 8, 32));
    // At least 10 pixels for each of the three characters, 30 in all.
    EXPECT_GE(Extent(canvas.dc(), "日本語").cx, 3 * 10) << "CJK characters are about an em wide";
}

TEST_F(TextOutput, UnknownCharactersAndBadBytesDrawAHollowBox) {
    // The placeholder picture serves as the reference for every other undrawable input below.
    const std::string box = Glyphs("\xFF");
    EXPECT_EQ(Glyphs("\xF4\x8F\xBF\xBD"), box) << "U+10FFFD, which no font has";
    EXPECT_EQ(Glyphs("\x01"), box) << "a control character";
    DibCanvas canvas(TextDib(64, 24, 32));
    canvas.Fill(kGrey);
    Draw(canvas, 0, 0, "\xFF", false);
    const PixelBox drawn = canvas.Changed(kGrey);
    ASSERT_FALSE(drawn.empty()) << "the placeholder is visible";
    EXPECT_GE(drawn.right - drawn.left, 3);
    EXPECT_GE(drawn.bottom - drawn.top, 3);
    // Hollow means the top-left pixel of the changed box is white while its middle stays grey. For
    // example, a box [2, 10) x [3, 15) is sampled at (6, 9).
    EXPECT_EQ(canvas.Color(drawn.left, drawn.top), kWhite);
    EXPECT_EQ(canvas.Color((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2), kGrey)
        << canvas.Picture(drawn, kWhite);

    // Every byte that is not UTF-8 stands alone: a cut-off sequence, an overlong form, a
    // surrogate and a stray continuation byte.
    const int one = Extent(canvas.dc(), "\xFF").cx;
    // Each byte of a broken sequence counts as one placeholder, so the width is the placeholder's
    // width times the number of bytes: 2, 2 and 3 here.
    EXPECT_EQ(Extent(canvas.dc(), "\xE3\x81").cx, 2 * one);
    EXPECT_EQ(Extent(canvas.dc(), "\xC0\xAF").cx, 2 * one);
    EXPECT_EQ(Extent(canvas.dc(), "\xED\xA0\x80").cx, 3 * one);
    // A stray continuation byte between valid letters adds exactly one placeholder width and does
    // not swallow its neighbours.
    EXPECT_EQ(Extent(canvas.dc(), "a\x80z").cx,
              Extent(canvas.dc(), "a").cx + one + Extent(canvas.dc(), "z").cx);
}

TEST_F(TextOutput, WithoutFontsTextCallsFailAndDrawNothing) {
    DibCanvas canvas(TextDib(40, 20, 8));
    canvas.Fill(kGrey);
    // The font is created before the fault is injected, so only selecting and using it happen
    // while fonts are unavailable.
    HFONT font = MakeFont(0);
    PlatformInjectFault(PLATFORM_FAULT_NO_FONTS);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    // The preset 7s show that the failing call overwrites the size with zeros.
    SIZE size{7, 7};
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "abc", 3, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, "abc", 3));
    EXPECT_EQ(canvas.Changed(kGrey), PixelBox{});
    // The same font works once fonts are back.
    PlatformInjectFault(PLATFORM_FAULT_NONE);
    // The same font, still selected, draws once the fault is cleared. TearDown clears faults again
    // in case an assertion ends the test early.
    EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, "abc", 3));
    EXPECT_FALSE(canvas.Changed(kGrey).empty());
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
}

TEST_F(TextOutput, RefusesBadArguments) {
    DibCanvas canvas(TextDib(40, 20, 32));
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "a", 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "a", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "a", 1, nullptr));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, nullptr, 1));
    EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, "a", -2));
    // A DC that has been deleted leaves a stale handle, and TextOutA must refuse it.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(TextOutA(gone, 0, 0, "a", 1));
    // A length shorter than the string measures only that many bytes.
    EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Wi", 1, &size));
    EXPECT_EQ(size.cx, Extent(canvas.dc(), "W").cx);
}

TEST_F(TextOutput, ClipsToTheBitmap) {
    DibCanvas canvas(TextDib(20, 10, 32));
    canvas.Fill(kGrey);
    // Text that starts above and left of the bitmap is clipped, so the change begins at (0, 0).
    Draw(canvas, -7, -5, "WW", true);
    EXPECT_EQ(canvas.Changed(kGrey).left, 0);
    EXPECT_EQ(canvas.Changed(kGrey).top, 0);
    canvas.Fill(kGrey);
    Draw(canvas, 15, 6, "WW", true);
    // The cell of "WW" at (15, 6) runs past the 20 x 10 canvas, so the changed box is cut at its
    // right and bottom edges.
    EXPECT_EQ(canvas.Changed(kGrey), (PixelBox{15, 6, 20, 10}));
    canvas.Fill(kGrey);
    // The text lies wholly outside the bitmap even where x plus its width would pass INT_MAX. Draw
    // still asserts that each call succeeds, and nothing may be painted.
    Draw(canvas, INT_MAX - 5, 0, "WW", true);
    Draw(canvas, INT_MIN + 1, INT_MIN + 1, "WW", true);
    Draw(canvas, 0, INT_MAX, "WW", true);
    EXPECT_EQ(canvas.Changed(kGrey), PixelBox{});
}

TEST_F(TextOutput, SelectedFontDecidesTheSize) {
    DibCanvas canvas(TextDib(8, 8, 32));
    // A positive height of 30 must give a cell of exactly 30. The named monospaced face makes "i"
    // and "W" equally wide.
    HFONT big = MakeFont(30), named = MakeFont(0, "DejaVu Sans Mono");
    HGDIOBJ stock = SelectObject(canvas.dc(), big);
    EXPECT_EQ(Extent(canvas.dc(), "x").cy, 30);
    // SelectObject returns the font it replaces, here big.
    EXPECT_EQ(SelectObject(canvas.dc(), named), big);
    EXPECT_EQ(Extent(canvas.dc(), "i").cx, Extent(canvas.dc(), "W").cx)
        << "a named monospaced face is used";
    SelectObject(canvas.dc(), stock);
    // Putting the stock font back restores the 16-pixel default cell.
    EXPECT_EQ(Extent(canvas.dc(), "x").cy, 16);
    EXPECT_TRUE(DeleteObject(big));
    EXPECT_TRUE(DeleteObject(named));
}

}  // namespace
}  // namespace pvtest
