/* A small PNG writer: signature, IHDR, PLTE for indexed pictures, one IDAT holding a zlib
 * stream of stored (uncompressed) deflate blocks, IEND. */
#include "png_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Deflate's stored blocks carry at most 65535 bytes each. */
enum { kStoredBlockMax = 65535 };

static uint32_t Crc32(uint32_t crc, const uint8_t *bytes, size_t count) {
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void PutBigEndian32(uint8_t *out, uint32_t value) {
    out[0] = (uint8_t)(value >> 24);
    out[1] = (uint8_t)(value >> 16);
    out[2] = (uint8_t)(value >> 8);
    out[3] = (uint8_t)value;
}

/* One chunk: length, type, data, and the CRC of type and data. */
static int WriteChunk(FILE *file, const char *type, const uint8_t *data, size_t length) {
    uint8_t head[8];
    uint8_t tail[4];
    PutBigEndian32(head, (uint32_t)length);
    memcpy(head + 4, type, 4);
    PutBigEndian32(tail, Crc32(Crc32(0, head + 4, 4), data, length));
    return fwrite(head, 1, 8, file) == 8 &&
           (length == 0 || fwrite(data, 1, length, file) == length) &&
           fwrite(tail, 1, 4, file) == 4;
}

/* The zlib stream of the filtered rows (filter byte 0, then the row) in stored blocks. */
static uint8_t *BuildImageData(int width, int height, const uint8_t *rows, size_t stride,
                               size_t pixelBytes, size_t *length) {
    const size_t rowBytes = 1 + (size_t)width * pixelBytes;
    const size_t raw = rowBytes * (size_t)height;
    const size_t blocks = raw / kStoredBlockMax + 1;
    uint8_t *out = malloc(2 + blocks * 5 + raw + 4);
    if (out == NULL) return NULL;
    uint8_t *p = out;
    *p++ = 0x78; /* deflate, 32 KiB window */
    *p++ = 0x01; /* no preset dictionary, fastest; header check 0x7801 % 31 == 0 */
    uint32_t adlerA = 1, adlerB = 0;
    size_t done = 0;
    for (size_t block = 0; block < blocks; ++block) {
        const size_t size = raw - done < kStoredBlockMax ? raw - done : kStoredBlockMax;
        *p++ = block + 1 == blocks ? 1 : 0; /* BFINAL on the last block, BTYPE 00 (stored) */
        *p++ = (uint8_t)size;
        *p++ = (uint8_t)(size >> 8);
        *p++ = (uint8_t)~size;
        *p++ = (uint8_t)(~size >> 8);
        for (size_t i = done; i < done + size; ++i) {
            const size_t column = i % rowBytes;
            const uint8_t byte = column == 0 ? 0 : rows[(i / rowBytes) * stride + column - 1];
            *p++ = byte;
            adlerA = (adlerA + byte) % 65521u;
            adlerB = (adlerB + adlerA) % 65521u;
        }
        done += size;
    }
    PutBigEndian32(p, adlerB << 16 | adlerA);
    *length = (size_t)(p + 4 - out);
    return out;
}

int WritePng(const char *path, int width, int height, const uint8_t *rows, size_t stride,
             const uint8_t *palette) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    PutBigEndian32(header, (uint32_t)width);
    PutBigEndian32(header + 4, (uint32_t)height);
    header[8] = 8;                            /* bits per sample or index */
    header[9] = palette != NULL ? 3 : 2;      /* colour type: indexed, or RGB */
    header[10] = header[11] = header[12] = 0; /* deflate, adaptive filters, no interlace */

    size_t dataLength = 0;
    uint8_t *data =
        BuildImageData(width, height, rows, stride, palette != NULL ? 1 : 3, &dataLength);
    if (data == NULL) return 0;
    FILE *file = fopen(path, "wb");
    int ok = file != NULL;
    ok = ok && fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature;
    ok = ok && WriteChunk(file, "IHDR", header, sizeof header);
    if (palette != NULL) ok = ok && WriteChunk(file, "PLTE", palette, 256 * 3);
    ok = ok && WriteChunk(file, "IDAT", data, dataLength);
    ok = ok && WriteChunk(file, "IEND", NULL, 0);
    if (file != NULL && fclose(file) != 0) ok = 0;
    free(data);
    return ok;
}
