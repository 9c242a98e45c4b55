// Polyline and PolyPolyline: open one-pixel lines through the points with the DC's pen, clipped
// to its surface.
#include <climits>

#include "gdi_registry.h"
#include "lines.h"
#include "surface.h"

// Needs at least two points. Each segment leaves out its end pixel, so shared corners are
// painted once and the final point is not painted; a closed outline repeats its first point
// last and so paints every corner exactly once. The null pen draws nothing. On an 8-bit
// surface the pen's colour becomes the nearest colour-table entry.
extern "C" PLATFORM_API BOOL Polyline(HDC dc, const POINT *points, int count) {
    if (count < 2) return FALSE;
    const DWORD series = static_cast<DWORD>(count);
    return PolyPolyline(dc, points, &series, 1);
}

// Draws lines polylines in one call, the points of each following those of the one before,
// exactly as that many Polyline calls would. Every count must be at least 2; otherwise nothing
// is drawn and the call fails (as it does for a count beyond the int range). The DC, its surface
// and its pen's colour are looked up once.
extern "C" PLATFORM_API BOOL PolyPolyline(HDC dc, const POINT *points, const DWORD *counts,
                                          DWORD lines) {
    using namespace platform;
    if (!IsLiveDc(dc) || points == nullptr || counts == nullptr) return FALSE;
    for (DWORD k = 0; k < lines; ++k) {
        if (counts[k] < 2 || counts[k] > INT_MAX) return FALSE;
    }
    const Surface surface = LiveDcSurface(dc);
    if (!surface.valid() || dc->pen == nullptr || dc->pen->null) return TRUE;
    const PixelValue pen = MapDcColor(dc, surface, dc->pen->color);
    for (DWORD k = 0; k < lines; ++k) {
        DrawPolyline(surface, points, static_cast<int>(counts[k]), pen);
        points += counts[k];
    }
    return TRUE;
}
