// The output pass: the frame's polygon list drawn in the current rendering mode.
#include <cstring>
#include <optional>

#include "core/report.h"
#include "core/state.h"
#include "polvex/polvex.h"
#include "raster/fillers.h"
#include "raster/frame_target.h"
#include "render/dump_file.h"
#include "render/polygon_list.h"

namespace pv {

namespace {

// Wireframe: unsorted, each entry a closed outline in the stock white pen, its first point
// repeated last. The outlines go to the platform a batch at a time, so that the device context,
// its surface and the pen's colour are looked up once per batch rather than once per entry.
void DrawOutlines(const PolygonEntry *list, int32_t count) {
    HDC dc = g_state.memoryDC;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(WHITE_PEN));
    constexpr int32_t kBatch = 128;
    POINT points[kBatch * (kMaxEntryCorners + 1)];
    DWORD counts[kBatch];
    for (int32_t first = 0; first < count; first += kBatch) {
        const int32_t batch = count - first < kBatch ? count - first : kBatch;
        POINT *out = points;
        for (int32_t n = 0; n < batch; ++n) {
            const PolygonEntry &entry = list[first + n];
            const int corners = entry.cornerNum;
            // All twelve slots in one fixed-size copy (a few vector moves) rather than a library
            // call of the corners' length; the next outline's copy overwrites the slots past the
            // closing point.
            std::memcpy(out, entry.points, sizeof(entry.points));
            out[corners] = entry.points[0];
            counts[n] = static_cast<DWORD>(corners + 1);
            out += corners + 1;
        }
        PolyPolyline(dc, points, counts, static_cast<DWORD>(batch));
    }
    SelectObject(dc, previous);
}

enum class Fill { Solid, Halftone, Gouraud };

// Sorted farthest first, then each entry filled; with a dump file each record is written just
// before its fill, so the file lists the polygons in drawing order.
// The entries are read in depth order, all over the list (800 kB when full): each one's first
// two cache lines (the points and, in Gouraud mode, the colours) are fetched a few entries ahead.
void FillSorted(const PolygonEntry *list, int32_t count, Fill fill, bool dump) {
    uint16_t order[kMaxFramePolygons];
    SortByDepth(list, count, order);
    // On a palette display the fills find the frame once for the whole list; other displays
    // take flat colours through the platform, with one brush for the list, and draw nothing in
    // Gouraud mode. (Where neither applies, the exported fillers would draw nothing either.)
    FrameTarget target;
    const bool direct = g_state.paletteDevice && PaletteFrame(&target);
    std::optional<PlatformFills> platform;
    if (!g_state.paletteDevice && fill != Fill::Gouraud) platform.emplace();
    constexpr int32_t kAhead = 6;
    for (int32_t k = 0; k < count; ++k) {
        if (k + kAhead < count) {
            const char *ahead = reinterpret_cast<const char *>(&list[order[k + kAhead]]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            if (fill == Fill::Gouraud) __builtin_prefetch(ahead + 128);
        }
        const PolygonEntry &entry = list[order[k]];
        if (dump) WriteDumpRecord(entry);
        if (direct) {
            switch (fill) {
                case Fill::Solid:
                    FillPolygonSolid(target, entry.points, entry.cornerNum, entry.color);
                    break;
                case Fill::Halftone:
                    FillPolygonHalftone(target, entry.points, entry.cornerNum, entry.color);
                    break;
                case Fill::Gouraud:
                    FillPolygonGouraud(target, entry.points, entry.cornerNum, entry.cornerColors);
                    break;
            }
        } else if (platform) {
            platform->Fill(entry.points, entry.cornerNum, entry.color);
        }
    }
}

}  // namespace

void OutputPolygons(int32_t mode, const PolygonEntry *list, int32_t count) {
    switch (mode) {
        case PV_MODE_WIREFRAME:
            DrawOutlines(list, count);
            break;
        case PV_MODE_SOLID:
            FillSorted(list, count, Fill::Solid, false);
            break;
        case PV_MODE_HALFTONE:
            FillSorted(list, count, Fill::Halftone, false);
            break;
        case PV_MODE_GOURAUD:
            FillSorted(list, count, Fill::Gouraud, false);
            break;
        case PV_MODE_DUMP:
            if (OpenDumpFile()) {
                FillSorted(list, count, Fill::Halftone, true);
                WriteDumpEndOfFrame();
            } else {
                FillSorted(list, count, Fill::Halftone, false);
            }
            break;
        case PV_MODE_NONE:
            break;
        default:
            ReportAlways(kBadModelModeMessage);
            break;
    }
}

}  // namespace pv
