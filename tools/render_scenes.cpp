// Renders the picture scene (lit spheres and boxes over a floor, some crossing the near plane)
// once in every rendering mode on the 8-bit palette display and writes render_mode<N>.png.
//
//   render_scenes [output directory, default "docs"]
#include <cstdio>
#include <string>

#include "platform/control.h"
#include "polvex/polvex.h"
#include "scenes/png_output.h"
#include "scenes/scene_models.h"

int main(int argc, char **argv) {
    const std::string directory = argc > 1 ? argv[1] : "docs";
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    if (!OpenPolvex(1)) return 1;
    constexpr int kWidth = 640, kHeight = 480;
    if (!ResizePolvex(nullptr, kWidth, kHeight)) {
        ClosePolvex();
        return 1;
    }
    pvscene::Scene scene = pvscene::PictureScene();
    int status = 0;
    for (int mode : {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE, PV_MODE_GOURAUD,
                     PV_MODE_DUMP, PV_MODE_NONE}) {
        SetModelMode(mode);
        PvPatBlt(0);
        const int32_t drawn = Polvex(scene.count(), scene.records.data());
        const std::string path = directory + "/render_mode" + std::to_string(mode) + ".png";
        const bool written = pvscene::WriteFramePng(path, kWidth, kHeight);
        std::printf("mode %3d: %4d polygons -> %s%s\n", mode, drawn, path.c_str(),
                    written ? "" : " (not written)");
        if (!written) status = 1;
    }
    scene.Release();
    ClosePolvex();
    // The frame dump of mode 4 is only a by-product here.
    std::remove("POLVEX.3DQ");
    return status;
}
