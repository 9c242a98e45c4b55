// The library's and the game's UTF-8 texts reach Windows as the same characters: message boxes
// read back from the boxes themselves, and text measured and drawn by Font against the wide
// functions given the same characters directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "answered_boxes.h"
#include "orvelin/game.h"
#include "polvex/polvex.h"

namespace pvtest {
namespace {

std::wstring Wide(const std::string &text) {
    // The first call only measures; with MB_ERR_INVALID_CHARS it returns 0 on malformed UTF-8,
    // which leaves the result empty. The length is passed explicitly, so no terminator is counted.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            size);
    }
    return wide;
}

class MessageBoxText : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes left by earlier tests are dropped, so the check after OpenPolvex sees only boxes
        // raised while opening, and opening must raise none.
        AnsweredBoxes::Take();
        ASSERT_EQ(OpenPolvex(1), 1);
        ASSERT_TRUE(AnsweredBoxes::Take().empty());
    }
    void TearDown() override {
        ClosePolvex();
        std::remove("pvdebug.txt");
    }
};

// One failing read: the file named, its content if any, the tag looked up, and the UTF-8 text the
// library's box must show.
struct ReportCase {
    const char *what;
    const char *fileName;
    const char *content;  // written to fileName first unless null
    const char *tag;
    std::string message;
};

TEST_F(MessageBoxText, LibraryReportsReadAsWritten) {
    const std::vector<ReportCase> cases = {
        {"missing file", "no_such_file.txt", nullptr, "ball",
         "ファイル'no_such_file.txt'がオープンできません。"},
        {"missing file with a Japanese name", "存在しない.txt", nullptr, "ball",
         "ファイル'存在しない.txt'がオープンできません。"},
        {"missing tag", "tags.txt", "*other 1\n", "ボール",
         "ファイル'tags.txt'にタグ'ボール'が見つかりません。"},
    };
    for (const ReportCase &c : cases) {
        // The missing-file cases write nothing, so their names stay absent.
        if (c.content != nullptr) {
            std::FILE *file = std::fopen(c.fileName, "wb");
            ASSERT_NE(file, nullptr) << c.what;
            std::fputs(c.content, file);
            std::fclose(file);
        }
        int32_t *data = nullptr;
        EXPECT_EQ(ReadDataInt(&data, c.fileName, c.tag), 0) << c.what;
        // The file is removed before the assertions below, so a failing ASSERT that ends the test
        // does not leave it behind.
        if (c.content != nullptr) std::remove(c.fileName);
        const std::vector<AnsweredBox> boxes = AnsweredBoxes::Take();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].caption, "POLVEX") << c.what;
        EXPECT_EQ(boxes[0].text, c.message) << c.what;
    }
}

TEST(GameMessageBoxText, ReadsAsWritten) {
    AnsweredBoxes::Take();
    // ShowMessage returns IDOK because the hook posts IDOK to the box.
    EXPECT_EQ(orvelin::ShowMessage(nullptr, "終了します", "メッセージ", MB_OK), IDOK);
    const std::vector<AnsweredBox> boxes = AnsweredBoxes::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "メッセージ");
    EXPECT_EQ(boxes[0].text, "終了します");
}

// A 32-bit top-down DIB section in a memory DC, cleared to black.
class Canvas {
public:
    // The negative biHeight makes the DIB top-down, so row 0 is the top line; at 32 bits with
    // BI_RGB each pixel is one uint32_t.
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits_),
                                   nullptr, 0);
        // The previous bitmap is kept so the destructor can select it back before deleting this
        // one, because a bitmap still selected into a DC cannot be deleted.
        if (bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
        if (bits_ != nullptr) std::fill(bits_, bits_ + width * height, 0u);
    }
    ~Canvas() {
        if (previous_ != nullptr) SelectObject(dc_, previous_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    bool ready() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }
    std::vector<uint32_t> Pixels() const {
        // GdiFlush makes any batched GDI drawing reach bits_ before they are copied.
        GdiFlush();
        return std::vector<uint32_t>(bits_, bits_ + width_ * height_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t *bits_ = nullptr;
};

struct TextCase {
    const char *text;
    const char *face;  // null: the system's choice
    int height;
};

// The cases cover the system's default face (null) and default height (0), a Latin face name, a
// face name in Japanese that must be converted too, and an ampersand that must be drawn as a plain
// character, as TextOutW draws it.
const std::vector<TextCase> kTextCases = {
    {"日本語の表示", nullptr, 20},
    {"FPS 60, Time 40, Score 0", nullptr, 0},
    {"終了(&X) ファイル", "IPAGothic", 16},
    {"ゴシック体", "IPAゴシック", 24},
};

// What the wide functions give for the same characters in the font Font makes.
SIZE WideExtent(HDC dc, const TextCase &c, bool draw) {
    // The temporary from Wide(c.face) lives until the end of this full expression, so its pointer
    // stays valid for the whole call.
    HFONT font = CreateFontW(c.height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE,
                             c.face != nullptr ? Wide(c.face).c_str() : nullptr);
    // The font is selected only for this call; the previous one is restored before DeleteObject,
    // since a font still selected into a DC must not be deleted.
    HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring text = Wide(c.text);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (draw) {
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, OPAQUE);
        // Matches the 0x800000 that Font receives: as a COLORREF laid out 0x00BBGGRR, that value
        // is blue 0x80, i.e. RGB(0, 0, 128).
        SetBkColor(dc, RGB(0, 0, 128));
        TextOutW(dc, 3, 2, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    return size;
}

TEST(FontText, MeasuresAndDrawsTheUtf8CharactersAsTheWideFunctionsDo) {
    for (const TextCase &c : kTextCases) {
        // Each case draws onto fresh canvases, so one case's pixels cannot carry over into the
        // next.
        Canvas library(400, 48), direct(400, 48);
        ASSERT_TRUE(library.ready() && direct.ready());
        // The call with both colours -1 must leave the canvas untouched, because the final picture
        // has to equal the direct canvas, where the text is drawn once at (3, 2).
        const uint64_t measured = Font(library.dc(), 0, 0, "tl", c.text, -1, -1, c.face, c.height);
        const uint64_t drawn =
            Font(library.dc(), 3, 2, "tl", c.text, 0xFFFFFF, 0x800000, c.face, c.height);
        const SIZE expected = WideExtent(direct.dc(), c, true);
        EXPECT_EQ(measured, drawn) << c.text;
        // The result packs the width into the low 32 bits and the height into the high 32 bits;
        // e.g. 120 by 20 is (20 << 32) | 120.
        EXPECT_EQ(static_cast<LONG>(measured & 0xFFFFFFFFu), expected.cx) << c.text;
        EXPECT_EQ(static_cast<LONG>(measured >> 32), expected.cy) << c.text;
        const std::vector<uint32_t> pixels = library.Pixels();
        // Some pixel must be non-zero; otherwise two blank canvases would pass the comparison
        // below.
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0u), static_cast<long>(pixels.size()))
            << c.text << ": nothing drawn";
        EXPECT_TRUE(pixels == direct.Pixels()) << c.text << ": the pictures differ";
    }
}

}  // namespace
}  // namespace pvtest
