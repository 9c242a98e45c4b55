/* render_modes: a host of the installed Polvex library, using its public header only. It loads
 * one object model, places a camera and the object, draws a 320 x 240 frame in each drawing mode
 * (wireframe, solid, halftone, Gouraud) and writes each frame as a PNG file named after the mode.
 *
 *   render_modes [MODEL.q3d [OBJECT [OUTDIR]]]
 *
 * Defaults: the cube shipped with this example, object "cube", the current directory. */
#include <polvex/polvex.h>
#include <stdio.h>
#include <stdlib.h>

#include "png_file.h"

#ifndef RENDER_MODES_MODEL
#define RENDER_MODES_MODEL "cube.q3d"
#endif

enum { kWidth = 320, kHeight = 240 };

static const struct {
    int32_t mode;
    const char *name;
} kModes[] = {
    {PV_MODE_WIREFRAME, "wireframe"},
    {PV_MODE_SOLID, "solid"},
    {PV_MODE_HALFTONE, "halftone"},
    {PV_MODE_GOURAUD, "gouraud"},
};

/* Bits per pixel of the frame buffer: the library gives it the depth of the window's device
 * context, here the whole screen's (8 on palette displays, 32 on true-colour ones). */
static int FrameDepth(void) {
    HDC screen = GetDC(NULL);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(NULL, screen);
    return depth;
}

/* Writes the current frame to path: palette indices with the frame's palette, or the colours
 * of 32-bit pixels (blue, green, red, unused) as RGB. Rows are stored bottom-up. */
static int SaveFrame(const char *path) {
    HDC dc;
    void *bits;
    HBITMAP bitmap;
    HPALETTE palette;
    GetVirtualScreen(&dc, &bits, &bitmap, &palette);
    GdiFlush(); /* drawing through the platform (wireframe) is complete in the bits */

    const int depth = FrameDepth();
    const size_t stride = (size_t)((depth * kWidth + 31) / 32 * 4);
    const uint8_t *frame = bits;
    static uint8_t picture[kHeight][kWidth * 3];
    uint8_t colors[256 * 3];
    if (palette != NULL && depth == 8) {
        PALETTEENTRY entries[256];
        if (GetPaletteEntries(palette, 0, 256, entries) != 256) return 0;
        for (int i = 0; i < 256; ++i) {
            colors[3 * i] = entries[i].peRed;
            colors[3 * i + 1] = entries[i].peGreen;
            colors[3 * i + 2] = entries[i].peBlue;
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture[y][x] = frame[(size_t)(kHeight - 1 - y) * stride + (size_t)x];
        return WritePng(path, kWidth, kHeight, &picture[0][0], sizeof picture[0], colors);
    }
    if (depth != 32) {
        fprintf(stderr, "render_modes: frames of %d bits per pixel are not written\n", depth);
        return 0;
    }
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t *row = frame + (size_t)(kHeight - 1 - y) * stride;
        for (int x = 0; x < kWidth; ++x) {
            picture[y][3 * x] = row[4 * x + 2];
            picture[y][3 * x + 1] = row[4 * x + 1];
            picture[y][3 * x + 2] = row[4 * x];
        }
    }
    return WritePng(path, kWidth, kHeight, &picture[0][0], sizeof picture[0], NULL);
}

/* Draws the scene in every mode and writes the frames; 1 when all were written. */
static int RenderModes(ObjectStruct scene[2], const char *outDir) {
    const float target[3] = {0.0f, 0.0f, 0.0f};
    LookAt(&scene[0], target); /* the camera looks at the object's origin */
    for (size_t i = 0; i < sizeof kModes / sizeof kModes[0]; ++i) {
        SetModelMode(kModes[i].mode);
        if (GetModelMode() != kModes[i].mode)
            printf("%s: not on this display, drawn in mode %d\n", kModes[i].name,
                   (int)GetModelMode());
        PvPatBlt(RGB(0, 0, 51)); /* dark blue background */
        const int32_t drawn = Polvex(1, scene);
        char path[1024];
        snprintf(path, sizeof path, "%s/%s.png", outDir, kModes[i].name);
        if (!SaveFrame(path)) {
            fprintf(stderr, "render_modes: cannot write %s\n", path);
            return 0;
        }
        printf("%s: %d polygons drawn\n", path, (int)drawn);
    }
    return 1;
}

int main(int argc, char **argv) {
    const char *modelFile = argc > 1 ? argv[1] : RENDER_MODES_MODEL;
    const char *objectName = argc > 2 ? argv[2] : "cube";
    const char *outDir = argc > 3 ? argv[3] : ".";

    if (!OpenPolvex(1)) return 1; /* 1: failures are also shown in message boxes */
    ObjectData model = {0};
    if (!ReadObjectData(&model, modelFile, objectName)) {
        fprintf(stderr, "render_modes: cannot load %s from %s\n", objectName, modelFile);
        ClosePolvex();
        return 1;
    }
    int ok = ResizePolvex(NULL, kWidth, kHeight) != NULL;

    /* Entry 0 is the camera, entry 1 the object (visible, lit, turned a little); both records
     * start all zero, which also selects orientation mode 0. */
    ObjectStruct scene[2] = {{0}};
    SetObjectStruct(&scene[0], 1, 0, 320.0f, 180.0f, 200.0f, 0, 0, 0, NULL);
    SetObjectStruct(&scene[1], 1, 1, 0.0f, 0.0f, 0.0f, -256, 0, 0, &model);
    ok = ok && RenderModes(scene, outDir);

    FreeObjectData(&model);
    ClosePolvex(); /* also releases the frame buffer */
    return ok ? 0 : 1;
}
