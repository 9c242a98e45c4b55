// Frame cases: named scenes rendered through the library's public Polvex on the true-colour
// display, in every drawing mode, each frame copied out of the library's device context and
// written raw. Built for Windows (run under Wine, where the library draws through Wine's GDI)
// and against the platform layer, so that gdi_compare can hold the two byte for byte.
//
//   frame_cases OUTPUT SOURCE_DIR
//
// SOURCE_DIR is the checkout, for the teapot model and the game's models. The output has the
// format of gdi_cases: "pvgdi 1", then per frame "bitmap NAME WIDTH HEIGHT 32 STRIDE 1 BYTES",
// the bytes of the frame as a top-down 32-bit bitmap, and "\n".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "polvex/polvex.h"
#include "scenes/scene_models.h"

namespace {

using pvscene::Scene;

std::string g_source = ".";

Scene Teapot() {
    return pvscene::NearTeapotScene(g_source + "/models/utah_teapot.q3d");
}
Scene Ball() {
    return pvscene::BallScene(g_source + "/orvelin/try.q3d");
}
Scene Stage() {
    return pvscene::StageScene(g_source + "/orvelin/try.q3d");
}

struct SceneSpec {
    const char *name;
    int width, height;  // a negative height asks for a top-down frame buffer
    Scene (*build)();
};

const SceneSpec kScenes[] = {
    {"picture", 160, 120, pvscene::PictureScene},
    {"picture-top-down", 161, -121, pvscene::PictureScene},
    {"spheres", 160, 120, pvscene::SpheresScene},
    {"corridor", 160, 120, pvscene::CorridorScene},
    {"teapot", 160, 120, Teapot},
    {"ball", 96, 72, Ball},
    {"stage", 160, 120, Stage},
};

struct ModeName {
    int32_t mode;
    const char *name;
};

const ModeName kModes[] = {{PV_MODE_WIREFRAME, "wireframe"},
                           {PV_MODE_SOLID, "solid"},
                           {PV_MODE_HALFTONE, "halftone"},
                           {PV_MODE_GOURAUD, "gouraud"}};

// The frame as a top-down 32-bit bitmap, copied out of the library's device context through a
// section of our own, whatever depth and row order the library chose.
bool CopyFrame(HDC frame, int width, int height, std::vector<uint8_t> &bytes) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[1];
    } info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(frame);
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO *>(&info),
                                      DIB_RGB_COLORS, &pixels, nullptr, 0);
    bool copied = false;
    if (dc != nullptr && bitmap != nullptr && pixels != nullptr) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        copied = BitBlt(dc, 0, 0, width, height, frame, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        const auto *start = static_cast<const uint8_t *>(pixels);
        bytes.assign(start, start + static_cast<size_t>(width) * 4 * height);
        SelectObject(dc, previous);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    return copied;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_cases OUTPUT SOURCE_DIR\n");
        return 2;
    }
    g_source = argv[2];
    FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "frame_cases: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "pvgdi 1\n");
    int status = 0;
    for (const SceneSpec &spec : kScenes) {
        for (const ModeName &mode : kModes) {
            const std::string name = std::string("frame/") + spec.name + "/" + mode.name;
            if (!OpenPolvex(0)) {
                std::fprintf(stderr, "frame_cases: the library does not open\n");
                return 1;
            }
            const int width = spec.width, height = spec.height < 0 ? -spec.height : spec.height;
            HDC frame = ResizePolvex(nullptr, spec.width, spec.height);
            Scene scene = spec.build();
            std::vector<uint8_t> bytes;
            if (frame == nullptr || scene.count() == 0) {
                std::fprintf(stderr, "frame_cases: %s: no frame buffer or no scene\n",
                             name.c_str());
                status = 1;
            } else {
                // The picture tool's field of view (distance 300 across 640 pixels) at this width.
                SetScreenDistance(static_cast<float>(width) * 300.0f / 640.0f);
                SetModelMode(mode.mode);
                PvPatBlt(0);
                Polvex(scene.count(), scene.records.data());
                if (!CopyFrame(frame, width, height, bytes)) {
                    std::fprintf(stderr, "frame_cases: %s: the frame cannot be copied\n",
                                 name.c_str());
                    status = 1;
                }
            }
            scene.Release();
            ClosePolvex();
            std::fprintf(out, "bitmap %s %d %d 32 %d 1 %zu\n", name.c_str(), width, height,
                         width * 4, bytes.size());
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fputc('\n', out);
        }
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "frame_cases: cannot finish %s\n", argv[1]);
        return 1;
    }
    return status;
}
