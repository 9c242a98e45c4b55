// Internal operations of the 8-bit polygon fillers: the span fills that the exported fillers
// call once a polygon is clipped and in buffer rows, and the Gouraud run painter.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "polvex/polvex.h"

namespace pv {

// Every vertex lies inside the frame, y in buffer rows; count >= 1 (>= 3 for Gouraud). The row
// step is a full ptrdiff_t, so frames wider than 64 KiB rows address correctly.
void FillSpansSolid(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                    uint8_t index);
// The 8-bit paths of PvFillPolygon, PvFillPolygonHalftone and PvFillPolygonGouraudShading into
// a frame found by the caller (PaletteFrame) on a palette display: a caller filling many
// polygons finds the frame once.
struct FrameTarget;
void FillPolygonSolid(const FrameTarget &target, const POINT *points, int32_t count,
                      uint32_t color);
void FillPolygonHalftone(const FrameTarget &target, const POINT *points, int32_t count,
                         uint32_t color);
void FillPolygonGouraud(const FrameTarget &target, const POINT *points, int32_t count,
                        const uint32_t *colors);
void FillSpansHalftone(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                       const uint8_t pattern[16]);
// packed: each corner's sixteenths of red, green and blue in bits 0-7, 8-15 and 16-23.
void FillSpansGouraud(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                      const uint32_t *packed, const uint8_t *lookup);

// Solid and halftone rows of up to 64 bytes are set by one 64-byte masked store each where the
// processor has AVX-512BW and BMI2 (the default there), else by word stores (FillRun and the
// halftone kernel); tests take each in turn. false (and no change) when asked for the masked
// stores without those instructions.
bool UseMaskedSpans(bool use);
// Whether the masked stores are in use.
bool MaskedSpans();

#if defined(__x86_64__) || defined(__i386__)
// The store mask of a row of n bytes, 1 <= n <= 64: its low n bits, by one BZHI (a shift by
// 64 - n takes four operations); the 32-bit build has no 64-bit BZHI and shifts.
__attribute__((target("bmi2"))) inline uint64_t RowMask(uint32_t n) {
#if defined(__x86_64__)
    return _bzhi_u64(~0ull, n);
#else
    return ~0ull >> (64 - n);
#endif
}
#endif

// Long halftone runs are written in blocks of 64 bytes made of 64-, 32- or 16-byte stores, the
// widest the processor has, chosen when the library loads. Tests pick each width in turn;
// false (and no change) for a width the processor lacks.
bool UseHalftoneStores(int bytes);

// The 16 palette indices of the halftone pattern of a colour, 4 rows of 4.
void BuildHalftonePattern(uint32_t color, int variant, uint8_t pattern[16]);
// The pattern is made by one byte shuffle where the processor has SSSE3 (the default there),
// else cell by cell; tests take each in turn. false (and no change) when asked for the shuffle
// without SSSE3.
bool UseShuffledPatterns(bool use);

// Sixteenths of red, green and blue at one end of a Gouraud run.
struct RunColor {
    int32_t red, green, blue;
};

// Paints row's pixels xa to xb inclusive (either order) with the colour stepped from a to b by
// the lagging integer analyser, dithered with the row's threshold row. lookup is the
// shift-indexed cube of the palette layout (PixelLookup).
void FillGouraudSpan(uint8_t *pixels, ptrdiff_t stride, int32_t xa, int32_t row, int32_t xb,
                     RunColor a, RunColor b, const uint8_t *lookup);

// FillGouraudSpan on the row starting at rowStart, with the end colours packed as sixteenths
// of red in bits 0-7, green 8-15 and blue 16-23: the form the span table keeps.
void FillGouraudRow(uint8_t *rowStart, int32_t row, int32_t xa, int32_t xb, uint32_t a, uint32_t b,
                    const uint8_t *lookup);

// The run painters a processor can take: eight lanes in portable vector code or with SSE2;
// AVX2, which paints runs longer than kBandRunMin 32 pixels per step; and AVX-512 with byte
// permutes (VBMI), which paints the shorter runs 32 pixels per step and a whole polygon's rows
// in one call, the longer ones 64 pixels per step (PaintGouraudLongRowsAvx512). The fills use the
// best available one, chosen when the library loads; UseGouraudPath picks another (false, and no
// change, for one the processor lacks).
enum class GouraudPath { Portable, Sse2, Avx2, Avx512 };
bool GouraudPathAvailable(GouraudPath path);
bool UseGouraudPath(GouraudPath path);
GouraudPath CurrentGouraudPath();
void FillGouraudSpanOn(GouraudPath path, uint8_t *pixels, ptrdiff_t stride, int32_t xa, int32_t row,
                       int32_t xb, RunColor a, RunColor b, const uint8_t *lookup);
void FillGouraudRowOn(GouraudPath path, uint8_t *rowStart, int32_t row, int32_t xa, int32_t xb,
                      uint32_t a, uint32_t b, const uint8_t *lookup);

// One end of a Gouraud run as the edge walk leaves it: the edge's x on that row and its three
// channels in sixteenths, side by side so that one vector step walks all four.
struct GouraudEnd {
    int32_t x, red, green, blue;
};

// The channels of a run end packed as FillGouraudRow takes them.
inline uint32_t PackChannels(const GouraudEnd &end) {
    return static_cast<uint32_t>(end.red) | static_cast<uint32_t>(end.green) << 8 |
           static_cast<uint32_t>(end.blue) << 16;
}

// Paints rows consecutive rows from rowStart (buffer row row) on, the run of row i from
// down[i] to up[i] (either order): the AVX-512 path's row loop. Only where CpuHasAvx512Vbmi()
// and lookup is one of the two PixelLookup layouts.
void PaintGouraudRowsAvx512(uint8_t *rowStart, ptrdiff_t stride, int32_t row, int32_t rows,
                            const GouraudEnd *down, const GouraudEnd *up, const uint8_t *lookup);
// FillSpansGouraud on the AVX-512 path: the same edge walk with a shorter step, then
// PaintGouraudRowsAvx512. Under the same conditions.
void FillSpansGouraudAvx512(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                            const uint32_t *packed, const uint8_t *lookup);
bool CpuHasAvx512Vbmi();

// Runs the band painters take: longer than kBandRunMin, so that no channel moves by more than
// one sixteenth per pixel, and short enough for 16-bit pixel positions.
constexpr int32_t kBandRunMin = 95;
constexpr int32_t kBandRunMax = 32767;

// Paints run pixels 0 to n - 1 from out on (out is pixel xa of row) on AVX2; false, with
// nothing painted, for runs outside kBandRunMin..kBandRunMax or a lookup that is not one of
// the two PixelLookup layouts, or without AVX2.
bool PaintGouraudRunAvx2(uint8_t *out, int32_t xa, int32_t row, int32_t n, RunColor a, RunColor b,
                         const uint8_t *lookup);
// The same run 64 pixels a step with AVX-512; false, with nothing painted, for the same runs
// and lookups or without AVX-512BW, AVX-512VL, BMI2 and FMA.
bool PaintGouraudRunAvx512(uint8_t *out, int32_t xa, int32_t row, int32_t n, RunColor a, RunColor b,
                           const uint8_t *lookup);
// PaintGouraudRunAvx512 on rows consecutive rows from rowStart (buffer row row) on, the run of
// row i from down[i] to up[i] (either order), each longer than kBandRunMin and at most
// kBandRunMax pixels. false, with nothing painted, for a lookup that is not one of the two
// layouts or without the instructions.
bool PaintGouraudLongRowsAvx512(uint8_t *rowStart, ptrdiff_t stride, int32_t row, int32_t rows,
                                const GouraudEnd *down, const GouraudEnd *up,
                                const uint8_t *lookup);
bool CpuHasAvx2();

// The same run painted one pixel at a time straight from the rule; FillGouraudSpan must give
// identical bytes.
void FillGouraudSpanReference(uint8_t *pixels, ptrdiff_t stride, int32_t xa, int32_t row,
                              int32_t xb, RunColor a, RunColor b, const uint8_t *lookup);

// Solid brush, null pen and the platform's Polygon on memoryDC: the fill of displays without
// a palette.
void FillThroughPlatform(const POINT *points, int32_t count, uint32_t color);

// FillThroughPlatform for a whole list: the stock DC brush and the null pen stay selected into
// the memory DC from construction to destruction, which puts back the pen, brush and DC brush
// colour it had, and each polygon only sets the brush's colour. The same pixels as a solid
// brush made, selected and deleted per polygon.
class PlatformFills {
public:
    PlatformFills();
    ~PlatformFills();
    PlatformFills(const PlatformFills &) = delete;
    PlatformFills &operator=(const PlatformFills &) = delete;
    void Fill(const POINT *points, int32_t count, uint32_t color);

private:
    HDC dc_;
    HGDIOBJ previousBrush_ = nullptr;
    HGDIOBJ previousPen_ = nullptr;
    COLORREF previousColor_ = 0;
};

}  // namespace pv
