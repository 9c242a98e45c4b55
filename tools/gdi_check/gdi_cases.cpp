// GDI cases: one seeded list of drawing calls on DIB sections, built once against the real
// Windows headers and once against the platform layer, each build writing what its calls
// produced (the bytes of every bitmap, the values of every count) to a file that gdi_compare
// checks byte for byte. Run under Wine, the Windows build is the independent account of how
// Polygon (with the DC brush too), Polyline, PolyPolyline, PatBlt, BitBlt and RealizePalette
// behave.
//
//   gdi_cases OUTPUT
//
// Output: the line "pvgdi 1", then one record per case, either
//   "bitmap NAME WIDTH HEIGHT BITS STRIDE TOPDOWN BYTES\n" followed by BYTES raw bytes (the
//   section's memory, first row in memory first, row padding included) and "\n", or
//   "value NAME NUMBER\n".
#ifdef _WIN32
#include <windows.h>
#else
#include "platform/win32.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// SplitMix64: the same sequence from the same seed with every compiler and library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high].
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
    }
    COLORREF Color() { return static_cast<COLORREF>(Next() & 0xFFFFFF); }

private:
    uint64_t state_;
};

// A bitmap description with room for a whole colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// The colour table of every 8-bit section: the 6x6x6 cube at 0 to 215 and a ramp of
// off-grid colours after it, so that nearest-colour matching has real choices to make.
void FillColorTable(RGBQUAD *colors) {
    for (int i = 0; i < 216; ++i) {
        colors[i].rgbRed = static_cast<BYTE>(51 * (i % 6));
        colors[i].rgbGreen = static_cast<BYTE>(51 * (i / 6 % 6));
        colors[i].rgbBlue = static_cast<BYTE>(51 * (i / 36));
        colors[i].rgbReserved = 0;
    }
    for (int i = 216; i < 256; ++i) {
        const int k = i - 216;
        colors[i].rgbRed = static_cast<BYTE>(13 + 6 * k);
        colors[i].rgbGreen = static_cast<BYTE>(240 - 5 * k);
        colors[i].rgbBlue = static_cast<BYTE>((37 * k) % 256);
        colors[i].rgbReserved = 0;
    }
}

// The colour of table entry i as 0x00BBGGRR, so that 8-bit cases can ask for exact colours.
COLORREF TableColor(int i) {
    RGBQUAD colors[256];
    FillColorTable(colors);
    return RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
}

// One DIB section in its own memory DC; every byte starts as a pattern, row padding
// included, so that the output shows each byte a call wrote.
class Section {
public:
    // With reversedTable, an 8-bit section's colour table runs from the last entry to the first.
    Section(HDC screen, int width, int height, int bits, bool topDown, uint8_t seed,
            bool reversedTable = false)
        : width_(width), height_(height), bits_(bits), topDown_(topDown) {
        DibInfo info;
        std::memset(&info, 0, sizeof info);
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = topDown ? -height : height;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bits);
        info.header.biCompression = BI_RGB;
        FillColorTable(info.colors);
        if (reversedTable) {
            for (int i = 0; i < 128; ++i) std::swap(info.colors[i], info.colors[255 - i]);
        }
        dc_ = CreateCompatibleDC(screen);
        void *pixels = nullptr;
        bitmap_ = CreateDIBSection(dc_, reinterpret_cast<const BITMAPINFO *>(&info), DIB_RGB_COLORS,
                                   &pixels, nullptr, 0);
        pixels_ = static_cast<uint8_t *>(pixels);
        if (dc_ == nullptr || bitmap_ == nullptr || pixels_ == nullptr) {
            std::fprintf(stderr, "gdi_cases: cannot make a %dx%d %d-bit section\n", width, height,
                         bits);
            return;
        }
        previous_ = SelectObject(dc_, bitmap_);
        for (size_t i = 0; i < size(); ++i) pixels_[i] = static_cast<uint8_t>(seed + 7 * i);
    }
    ~Section() {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    bool ready() const { return pixels_ != nullptr; }
    HDC dc() const { return dc_; }
    int stride() const { return (bits_ * width_ + 31) / 32 * 4; }
    size_t size() const { return static_cast<size_t>(stride()) * height_; }

    void Write(FILE *out, const std::string &name) const {
        GdiFlush();
        std::fprintf(out, "bitmap %s %d %d %d %d %d %zu\n", name.c_str(), width_, height_, bits_,
                     stride(), topDown_ ? 1 : 0, ready() ? size() : 0);
        if (ready()) std::fwrite(pixels_, 1, size(), out);
        std::fputc('\n', out);
    }

private:
    int width_, height_, bits_;
    bool topDown_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint8_t *pixels_ = nullptr;
};

struct Format {
    int bits;
    bool topDown;
    std::string Name() const { return std::to_string(bits) + (topDown ? "-td" : "-bu"); }
};

const Format kFormats[] = {{8, false}, {8, true}, {24, false}, {24, true}, {32, false}, {32, true}};

constexpr int kWidth = 41, kHeight = 33;

std::string Numbered(const char *stem, int n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s-%02d", stem, n);
    return text;
}

// A colour the section can show: on 8 bits mostly an exact table entry, now and then any
// colour, which the platform matches to the nearest entry.
COLORREF DrawingColor(Random &random, int bits) {
    if (bits == 8 && random.Between(0, 3) != 0) return TableColor(random.Between(1, 255));
    return random.Color();
}

// n points, each within margin pixels of the section, so that many polygons are partly off it.
std::vector<POINT> RandomPoints(Random &random, int n, int margin) {
    std::vector<POINT> points(static_cast<size_t>(n));
    for (POINT &p : points) {
        p.x = random.Between(-margin, kWidth + margin);
        p.y = random.Between(-margin, kHeight + margin);
    }
    return points;
}

class CaseWriter {
public:
    CaseWriter(FILE *out, HDC screen) : out_(out), screen_(screen) {}

    void Value(const std::string &name, long long value) {
        std::fprintf(out_, "value %s %lld\n", name.c_str(), value);
    }

    // One polygon in a fresh section with a solid brush and the null pen, or the white pen.
    void PolygonCase(const std::string &name, const Format &format,
                     const std::vector<POINT> &points, COLORREF color, int pen) {
        Section section(screen_, kWidth, kHeight, format.bits, format.topDown, 0x35);
        if (section.ready()) {
            HBRUSH brush = CreateSolidBrush(color);
            HGDIOBJ oldBrush = SelectObject(section.dc(), brush);
            HGDIOBJ oldPen = SelectObject(section.dc(), GetStockObject(pen));
            Polygon(section.dc(), points.data(), static_cast<int>(points.size()));
            SelectObject(section.dc(), oldPen);
            SelectObject(section.dc(), oldBrush);
            DeleteObject(brush);
        }
        section.Write(out_, "polygon/" + format.Name() + "/" + name);
    }

    // Polygons filled with the stock DC brush, its colour set before each one; what the first
    // SetDCBrushColor returned (the colour of a new DC).
    void DcBrushCase(const std::string &name, const Format &format,
                     const std::vector<std::pair<std::vector<POINT>, COLORREF>> &polygons) {
        Section section(screen_, kWidth, kHeight, format.bits, format.topDown, 0x35);
        long long first = -1;
        if (section.ready()) {
            HGDIOBJ oldBrush = SelectObject(section.dc(), GetStockObject(DC_BRUSH));
            HGDIOBJ oldPen = SelectObject(section.dc(), GetStockObject(NULL_PEN));
            for (const auto &[points, color] : polygons) {
                const COLORREF previous = SetDCBrushColor(section.dc(), color);
                if (first < 0) first = previous;
                Polygon(section.dc(), points.data(), static_cast<int>(points.size()));
            }
            SelectObject(section.dc(), oldPen);
            SelectObject(section.dc(), oldBrush);
        }
        const std::string key = "dc-brush/" + format.Name() + "/" + name;
        Value(key + "/new-dc-colour", first);
        section.Write(out_, key);
    }

    // Several polylines in one section; a null pen handle means the stock white pen.
    void PolylineCase(const std::string &name, const Format &format,
                      const std::vector<std::vector<POINT>> &lines, HPEN pen) {
        Section section(screen_, kWidth, kHeight, format.bits, format.topDown, 0x5A);
        if (section.ready()) {
            HGDIOBJ oldPen =
                SelectObject(section.dc(), pen != nullptr ? pen : GetStockObject(WHITE_PEN));
            for (const auto &line : lines)
                Polyline(section.dc(), line.data(), static_cast<int>(line.size()));
            SelectObject(section.dc(), oldPen);
        }
        section.Write(out_, "polyline/" + format.Name() + "/" + name);
    }

    // The polylines in one PolyPolyline call with the stock white pen, and what it returned.
    void PolyPolylineCase(const std::string &name, const Format &format,
                          const std::vector<std::vector<POINT>> &lines) {
        Section section(screen_, kWidth, kHeight, format.bits, format.topDown, 0x5A);
        std::vector<POINT> points;
        std::vector<DWORD> counts;
        for (const auto &line : lines) {
            points.insert(points.end(), line.begin(), line.end());
            counts.push_back(static_cast<DWORD>(line.size()));
        }
        BOOL drawn = FALSE;
        if (section.ready()) {
            HGDIOBJ oldPen = SelectObject(section.dc(), GetStockObject(WHITE_PEN));
            drawn = PolyPolyline(section.dc(), points.data(), counts.data(),
                                 static_cast<DWORD>(counts.size()));
            SelectObject(section.dc(), oldPen);
        }
        const std::string key = "polypolyline/" + format.Name() + "/" + name;
        Value(key + "/drawn", drawn != FALSE);
        section.Write(out_, key);
    }

    void Flush() { std::fflush(out_); }
    FILE *out() const { return out_; }
    HDC screen() const { return screen_; }

private:
    FILE *out_;
    HDC screen_;
};

void DisplayCases(CaseWriter &writer) {
    writer.Value("display/bits-per-pixel", GetDeviceCaps(writer.screen(), BITSPIXEL));
    writer.Value("display/palette-device",
                 (GetDeviceCaps(writer.screen(), RASTERCAPS) & RC_PALETTE) != 0);
}

void PolygonCases(CaseWriter &writer) {
    // Shapes whose edges meet pixel corners, pass exactly between samples, or cross themselves.
    const std::vector<std::pair<const char *, std::vector<POINT>>> fixed = {
        {"triangle", {{10, 10}, {20, 10}, {10, 20}}},
        {"triangle-reversed", {{10, 20}, {20, 10}, {10, 10}}},
        {"square", {{3, 4}, {13, 4}, {13, 14}, {3, 14}}},
        {"diamond", {{20, 2}, {30, 12}, {20, 22}, {10, 12}}},
        {"thin-sliver", {{2, 3}, {39, 7}, {2, 4}}},
        {"steep-sliver", {{5, 0}, {7, 32}, {6, 0}}},
        {"half-slopes", {{4, 4}, {25, 5}, {30, 30}, {3, 27}}},
        {"bow-tie", {{5, 5}, {35, 28}, {35, 5}, {5, 28}}},
        {"star", {{20, 1}, {27, 30}, {3, 11}, {38, 11}, {12, 30}}},
        {"off-left-and-top", {{-30, -20}, {15, -3}, {22, 25}, {-4, 31}}},
        {"off-right-and-bottom", {{30, 10}, {70, 20}, {45, 60}, {10, 40}}},
        {"covers-all", {{-100, -100}, {200, -90}, {150, 150}, {-80, 120}}},
        {"collinear", {{2, 2}, {10, 10}, {20, 20}}},
        {"two-points", {{2, 2}, {30, 20}}},
        {"repeated-corner", {{5, 5}, {25, 5}, {25, 5}, {25, 25}, {5, 25}}},
        {"horizontal-edges", {{1, 1}, {20, 1}, {20, 8}, {30, 8}, {30, 20}, {1, 20}}},
    };
    for (const Format &format : kFormats) {
        Random random(0x9011 + static_cast<uint64_t>(format.bits) * 2 + format.topDown);
        for (const auto &[name, points] : fixed)
            writer.PolygonCase(name, format, points, DrawingColor(random, format.bits), NULL_PEN);
        for (int n = 0; n < 30; ++n) {
            const auto points = RandomPoints(random, random.Between(3, 8), 12);
            writer.PolygonCase(Numbered("random", n), format, points,
                               DrawingColor(random, format.bits), NULL_PEN);
        }
        // The outline drawn over the interior.
        for (int n = 0; n < 4; ++n) {
            const auto points = RandomPoints(random, random.Between(3, 6), 6);
            writer.PolygonCase(Numbered("white-pen", n), format, points,
                               DrawingColor(random, format.bits), WHITE_PEN);
        }
        // Corners far off the bitmap, as the library passes them for a polygon just in front
        // of the camera: the edges' crossings need more than 32 bits on the way.
        const int farMargins[] = {300, 3000, 100000, 5000000, 300000000};
        for (int n = 0; n < 10; ++n) {
            const auto points = RandomPoints(random, random.Between(3, 6), farMargins[n % 5]);
            writer.PolygonCase(Numbered("far-corners", n), format, points,
                               DrawingColor(random, format.bits), NULL_PEN);
        }
        writer.Flush();
    }
}

// The stock DC brush, as the library fills flat polygons on displays without a palette.
void DcBrushCases(CaseWriter &writer) {
    for (const Format &format : kFormats) {
        Random random(0x5011 + static_cast<uint64_t>(format.bits) * 2 + format.topDown);
        for (int n = 0; n < 6; ++n) {
            std::vector<std::pair<std::vector<POINT>, COLORREF>> polygons;
            for (int k = random.Between(1, 8); k > 0; --k) {
                polygons.push_back({RandomPoints(random, random.Between(3, 6), 6),
                                    DrawingColor(random, format.bits)});
            }
            writer.DcBrushCase(Numbered("random", n), format, polygons);
        }
        writer.Flush();
    }
}

// Every slope with small steps from one centre, both ways round, where exact halves decide.
std::vector<std::vector<POINT>> Fan(POINT centre, int reach) {
    std::vector<std::vector<POINT>> lines;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if ((dx != reach && dx != -reach && dy != reach && dy != -reach)) continue;
            lines.push_back({centre, {centre.x + dx, centre.y + dy}});
        }
    }
    return lines;
}

void PolylineCases(CaseWriter &writer) {
    for (const Format &format : kFormats) {
        Random random(0x7011 + static_cast<uint64_t>(format.bits) * 2 + format.topDown);
        // Slopes 1:2, 1:4, 3:4 and more, outward and inward, split over separate sections so
        // that they do not paint over each other.
        writer.PolylineCase("fan-4", format, Fan({20, 16}, 4), nullptr);
        writer.PolylineCase("fan-10", format, Fan({20, 16}, 10), nullptr);
        std::vector<std::vector<POINT>> inward;
        for (const auto &line : Fan({20, 16}, 14)) inward.push_back({line[1], line[0]});
        writer.PolylineCase("fan-inward-14", format, inward, nullptr);
        writer.PolylineCase("closed-outline", format, {{{3, 3}, {30, 8}, {12, 29}, {3, 3}}},
                            nullptr);
        // Far endpoints: clipping must keep the line where the unclipped one would be.
        writer.PolylineCase("far-ends", format,
                            {{{-1000, -700}, {1041, 733}},
                             {{-900, 40}, {950, -3}},
                             {{7, -5000}, {30, 5000}},
                             {{50, 50}, {-20, -2}}},
                            nullptr);
        // Up to 2^26 away: GDI keeps coordinates within 2^27, and Wine's lines past that are
        // no longer straight, so nothing farther is compared.
        writer.PolylineCase("very-far-ends", format,
                            {{{-3000000, -2000000}, {3000041, 2000033}},
                             {{-60000000, 17}, {60000000, 9}},
                             {{20, -50000000}, {21, 50000000}},
                             {{-20000000, -20000001}, {20000040, 20000032}}},
                            nullptr);
        for (int n = 0; n < 20; ++n) {
            std::vector<std::vector<POINT>> lines;
            for (int k = random.Between(1, 3); k > 0; --k)
                lines.push_back(RandomPoints(random, random.Between(2, 8), 10));
            writer.PolylineCase(Numbered("random", n), format, lines, nullptr);
        }
        // Several series in one call: closed outlines wholly on the section, as the library's
        // wireframe passes them, and series that reach off it; one series too short fails the
        // call.
        for (int n = 0; n < 6; ++n) {
            std::vector<std::vector<POINT>> lines;
            for (int k = random.Between(2, 12); k > 0; --k) {
                std::vector<POINT> line =
                    RandomPoints(random, random.Between(2, 6), n < 4 ? -1 : 8);
                if (n < 4) line.push_back(line.front());
                lines.push_back(line);
            }
            writer.PolyPolylineCase(Numbered("series", n), format, lines);
        }
        writer.PolyPolylineCase("one-point-series", format,
                                {{{2, 2}, {30, 20}}, {{5, 5}}, {{3, 30}, {40, 1}}});
        // Pens of other colours: on 8 bits the nearest table entry.
        for (int n = 0; n < 4; ++n) {
            HPEN pen = CreatePen(PS_SOLID, n % 2, DrawingColor(random, format.bits));
            writer.PolylineCase(Numbered("colour-pen", n), format,
                                {RandomPoints(random, random.Between(2, 6), 4)}, pen);
            DeleteObject(pen);
        }
        writer.Flush();
    }
}

void PatBltCases(CaseWriter &writer) {
    for (const Format &format : kFormats) {
        Random random(0x3011 + static_cast<uint64_t>(format.bits) * 2 + format.topDown);
        const std::string prefix = "patblt/" + format.Name() + "/";
        struct Fill {
            const char *name;
            DWORD rop;
            RECT rect;  // left, top, width, height
        };
        const Fill fills[] = {
            {"blackness-all", BLACKNESS, {0, 0, kWidth, kHeight}},
            {"whiteness-part", WHITENESS, {5, 7, 20, 9}},
            {"patcopy-all", PATCOPY, {0, 0, kWidth, kHeight}},
            {"patcopy-off-edges", PATCOPY, {-10, 25, 100, 40}},
            {"patcopy-negative-extent", PATCOPY, {30, 20, -12, -15}},
            {"patcopy-empty", PATCOPY, {4, 4, 0, 10}},
        };
        for (const Fill &fill : fills) {
            Section section(writer.screen(), kWidth, kHeight, format.bits, format.topDown, 0x11);
            if (section.ready()) {
                HBRUSH brush = CreateSolidBrush(DrawingColor(random, format.bits));
                HGDIOBJ old = SelectObject(section.dc(), brush);
                PatBlt(section.dc(), fill.rect.left, fill.rect.top, fill.rect.right,
                       fill.rect.bottom, fill.rop);
                SelectObject(section.dc(), old);
                DeleteObject(brush);
            }
            section.Write(writer.out(), prefix + fill.name);
        }
        for (int n = 0; n < 6; ++n) {
            Section section(writer.screen(), kWidth, kHeight, format.bits, format.topDown, 0x22);
            if (section.ready()) {
                HBRUSH brush = CreateSolidBrush(DrawingColor(random, format.bits));
                HGDIOBJ old = SelectObject(section.dc(), brush);
                // One draw per statement: the order of a call's arguments is the compiler's.
                const int x = random.Between(-20, 45), y = random.Between(-20, 37);
                const int width = random.Between(-30, 50), height = random.Between(-30, 40);
                PatBlt(section.dc(), x, y, width, height, PATCOPY);
                SelectObject(section.dc(), old);
                DeleteObject(brush);
            }
            section.Write(writer.out(), prefix + Numbered("patcopy-random", n));
        }
        writer.Flush();
    }
}

// Sources of every format copied to every format, 8-bit ones through their colour table, with
// rectangles that reach past either bitmap; and 8-bit copies between sections whose colour
// tables differ, where colours, not indices, are kept.
void BitBltCases(CaseWriter &writer) {
    struct Copy {
        const char *name;
        int x, y, width, height, sx, sy;
    };
    const Copy copies[] = {
        {"whole", 0, 0, kWidth, kHeight, 0, 0},      {"inner", 5, 3, 20, 12, 8, 9},
        {"past-source", 2, 2, 40, 40, 20, 15},       {"past-destination", 30, 25, 30, 30, 0, 0},
        {"negative-origins", -6, -4, 30, 30, -3, 5},
    };
    for (const Format &from : kFormats) {
        for (const Format &format : kFormats) {
            for (const Copy &copy : copies) {
                Section source(writer.screen(), kWidth - 6, kHeight - 4, from.bits, from.topDown,
                               0);
                Section dest(writer.screen(), kWidth, kHeight, format.bits, format.topDown, 0x44);
                if (source.ready() && dest.ready()) {
                    BitBlt(dest.dc(), copy.x, copy.y, copy.width, copy.height, source.dc(), copy.sx,
                           copy.sy, SRCCOPY);
                }
                dest.Write(writer.out(),
                           "bitblt/" + format.Name() + "/from-" + from.Name() + "-" + copy.name);
            }
        }
        writer.Flush();
    }
    for (const bool topDown : {false, true}) {
        Section source(writer.screen(), kWidth - 6, kHeight - 4, 8, topDown, 0);
        Section dest(writer.screen(), kWidth, kHeight, 8, topDown, 0x44, true);
        if (source.ready() && dest.ready())
            BitBlt(dest.dc(), 2, 3, kWidth, kHeight, source.dc(), 1, 0, SRCCOPY);
        dest.Write(writer.out(),
                   std::string("bitblt/8") + (topDown ? "-td" : "-bu") + "/from-8-other-table");
    }
}

// Realising the halftone palette: a true-colour display has no system palette to map into.
void PaletteCases(CaseWriter &writer) {
    HDC memory = CreateCompatibleDC(writer.screen());
    HPALETTE halftone = CreateHalftonePalette(writer.screen());
    writer.Value("palette/halftone-entries", GetPaletteEntries(halftone, 0, 0, nullptr));
    writer.Value("palette/realize-default", RealizePalette(memory));
    HPALETTE previous = SelectPalette(memory, halftone, FALSE);
    writer.Value("palette/realize-halftone", RealizePalette(memory));
    writer.Value("palette/realize-halftone-again", RealizePalette(memory));
    SelectPalette(memory, previous, FALSE);
    DeleteDC(memory);
    DeleteObject(halftone);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gdi_cases OUTPUT\n");
        return 2;
    }
    FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "gdi_cases: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "pvgdi 1\n");
    HDC screen = GetDC(nullptr);
    CaseWriter writer(out, screen);
    DisplayCases(writer);
    PolygonCases(writer);
    DcBrushCases(writer);
    PolylineCases(writer);
    PatBltCases(writer);
    BitBltCases(writer);
    PaletteCases(writer);
    ReleaseDC(nullptr, screen);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "gdi_cases: cannot finish %s\n", argv[1]);
        return 1;
    }
    return 0;
}
