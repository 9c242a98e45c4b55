/* A small PNG writer for the example hosts, so that they need no library besides Polvex:
 * 8-bit pictures, indexed (with a palette) or RGB, stored without compression. */
#ifndef EXAMPLES_PNG_FILE_H
#define EXAMPLES_PNG_FILE_H

#include <stddef.h>
#include <stdint.h>

/* Writes width x height pixels from rows (top row first, stride bytes apart) to path.
 * palette: 256 (red, green, blue) triples, and each pixel is one index into it; null: each
 * pixel is three bytes red, green, blue. Returns 1 when the whole file was written, else 0. */
int WritePng(const char *path, int width, int height, const uint8_t *rows, size_t stride,
             const uint8_t *palette);

#endif /* EXAMPLES_PNG_FILE_H */
