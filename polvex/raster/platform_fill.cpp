// The fill path of displays without a palette: the platform draws into the memory DC.
#include "core/state.h"
#include "raster/fillers.h"

namespace pv {

// Coverage and fill rule are the platform's (alternate fill, right and bottom borders
// excluded); the platform also clips, so the points go through unchanged.
void FillThroughPlatform(const POINT *points, int32_t count, uint32_t color) {
    HDC dc = g_state.memoryDC;
    if (dc == nullptr || points == nullptr || count < 1) return;
    HBRUSH brush = CreateSolidBrush(color);
    if (brush == nullptr) return;  // the DC's own brush would paint the polygon instead
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, count);
    // The memory DC is the host's too (GetVirtualScreen hands it out): leave it with the pen
    // and brush it had.
    if (previousPen != nullptr) SelectObject(dc, previousPen);
    if (previousBrush != nullptr) SelectObject(dc, previousBrush);
    if (brush != nullptr) DeleteObject(brush);
}

PlatformFills::PlatformFills() : dc_(g_state.memoryDC) {
    if (dc_ == nullptr) return;
    previousBrush_ = SelectObject(dc_, GetStockObject(DC_BRUSH));
    previousPen_ = SelectObject(dc_, GetStockObject(NULL_PEN));
    previousColor_ = SetDCBrushColor(dc_, 0);
}

PlatformFills::~PlatformFills() {
    if (dc_ == nullptr) return;
    SetDCBrushColor(dc_, previousColor_);
    if (previousPen_ != nullptr) SelectObject(dc_, previousPen_);
    if (previousBrush_ != nullptr) SelectObject(dc_, previousBrush_);
}

void PlatformFills::Fill(const POINT *points, int32_t count, uint32_t color) {
    if (dc_ == nullptr || points == nullptr || count < 1) return;
    // Without the DC brush (a DC that refused it) each polygon makes its own brush.
    if (previousBrush_ == nullptr) {
        FillThroughPlatform(points, count, color);
        return;
    }
    SetDCBrushColor(dc_, color);
    Polygon(dc_, points, count);
}

}  // namespace pv
