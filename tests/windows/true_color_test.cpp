// On a true-colour display (Wine's under X) the library takes its path without a palette: the
// solid and halftone fillers paint through the system's Polygon with a solid brush and no
// outline, the Gouraud filler paints nothing, and the Gouraud mode reads as halftone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "polvex/polvex.h"

namespace pvtest {
namespace {

// A small frame keeps the whole-frame comparisons cheap.
constexpr int kWidth = 48, kHeight = 32;

class TrueColorFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OpenPolvex(0), 1);
        dc_ = ResizePolvex(nullptr, kWidth, kHeight);
        ASSERT_NE(dc_, nullptr);
        HPALETTE palette = nullptr;
        // A null palette is how the true-colour path is told apart; a palette display fails here
        // rather than later.
        GetVirtualScreen(nullptr, reinterpret_cast<void **>(&bits_), &bitmap_, &palette);
        ASSERT_EQ(palette, nullptr) << "the display has a palette: not the path under test";
        DIBSECTION section{};
        // GetObjectW fills a DIBSECTION and returns its full size only when bitmap_ is a DIB
        // section, which bmWidthBytes below depends on.
        ASSERT_EQ(GetObjectW(bitmap_, sizeof section, &section), static_cast<int>(sizeof section));
        // The stride includes row padding; e.g. at 32 bits per pixel a 48-pixel row is 192 bytes,
        // which gives 192 × 32 = 6144 bytes in all.
        bytes_ = static_cast<size_t>(section.dsBm.bmWidthBytes) *
                 static_cast<size_t>(section.dsBm.bmHeight);
    }
    void TearDown() override {
        ClosePolvex();
        std::remove("pvdebug.txt");
    }

    std::vector<uint8_t> Frame() const {
        GdiFlush();
        return std::vector<uint8_t>(bits_, bits_ + bytes_);
    }
    // The frame after the system's own Polygon with a solid brush of color and the null pen.
    std::vector<uint8_t> SystemPolygon(const std::vector<POINT> &points, COLORREF color) {
        // PvPatBlt(0) clears the frame, so the system's polygon starts from the same frame each
        // library filler starts from.
        PvPatBlt(0);
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ previousBrush = SelectObject(dc_, brush);
        // The null pen draws no outline, so only the interior that Polygon fills is compared.
        HGDIOBJ previousPen = SelectObject(dc_, GetStockObject(NULL_PEN));
        Polygon(dc_, points.data(), static_cast<int>(points.size()));
        SelectObject(dc_, previousPen);
        SelectObject(dc_, previousBrush);
        DeleteObject(brush);
        return Frame();
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    uint8_t *bits_ = nullptr;
    size_t bytes_ = 0;
};

struct ShapeCase {
    const char *what;
    std::vector<POINT> points;
};

// Beyond a plain triangle, the concave shape checks a notch, and the last shape checks clipping at
// all four edges.
const std::vector<ShapeCase> kShapes = {
    {"triangle", {{4, 3}, {40, 8}, {12, 28}}},
    {"concave", {{2, 2}, {44, 2}, {24, 12}, {44, 30}, {2, 30}}},
    {"past the frame's edges", {{-20, -5}, {60, 10}, {30, 50}}},
};

TEST_F(TrueColorFrame, SolidAndHalftonePaintAsTheSystemsPolygon) {
    const COLORREF color = RGB(200, 120, 40);
    // The comma operator clears first and then captures, giving the empty frame used as the
    // reference for "painted nothing".
    const std::vector<uint8_t> black = (PvPatBlt(0), Frame());
    for (const ShapeCase &c : kShapes) {
        const std::vector<uint8_t> expected = SystemPolygon(c.points, color);
        // A system fill that changed nothing would make every comparison below pass vacuously.
        ASSERT_NE(expected, black) << c.what << ": the system's Polygon painted nothing";
        const int32_t count = static_cast<int32_t>(c.points.size());
        PvPatBlt(0);
        PvFillPolygon(c.points.data(), count, color);
        EXPECT_TRUE(Frame() == expected) << c.what << ": PvFillPolygon";
        PvPatBlt(0);
        PvFillPolygonHalftone(c.points.data(), count, color);
        EXPECT_TRUE(Frame() == expected) << c.what << ": PvFillPolygonHalftone";
        // One colour per vertex, all equal, so any pixel the Gouraud filler painted would show
        // against the black frame.
        const std::vector<uint32_t> colors(c.points.size(), color);
        PvPatBlt(0);
        PvFillPolygonGouraudShading(c.points.data(), count, colors.data());
        EXPECT_TRUE(Frame() == black) << c.what << ": PvFillPolygonGouraudShading painted";
    }
}

TEST_F(TrueColorFrame, GouraudModeReadsAsHalftone) {
    for (int32_t mode : {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE, PV_MODE_GOURAUD}) {
        SetModelMode(mode);
        // Each mode is set and read back; only Gouraud changes, e.g. setting PV_MODE_GOURAUD reads
        // back as PV_MODE_HALFTONE.
        EXPECT_EQ(GetModelMode(), mode == PV_MODE_GOURAUD ? PV_MODE_HALFTONE : mode) << mode;
    }
}

}  // namespace
}  // namespace pvtest
