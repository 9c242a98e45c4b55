// Running the installed command-line tools from a test, reading their PNG pictures back and
// comparing pictures with stored expectations.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pvtest {

// What a program run left: its exit status (-1 when it did not exit normally) and output.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs program with args in the working directory, the display left to the programs' own
// default (POLVEX_DISPLAY unset), output captured through files in the working directory.
ToolRun RunTool(const std::string &program, const std::vector<std::string> &args);

// A PNG picture as stored: palette indices with the palette, or RGB triples; rows top first.
struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> palette;

    // The pixel's colour, whichever the kind.
    std::array<uint8_t, 3> ColorAt(int x, int y) const;
};

// False, with the reason in *error, when path is not a readable 8-bit palette or RGB PNG.
bool ReadPng(const std::filesystem::path &path, PngPicture *out, std::string *error);

// Empty when a and b are the same picture: kind, size, palette and every pixel; else what
// differs, with the first differing pixels.
std::string PictureDifference(const PngPicture &a, const PngPicture &b);

// Compares the PNG at actual with tests/tools/expected/<name>.png, exactly. A missing or
// different expectation fails the test, and the actual picture is kept as failed/<name>.png in
// the folder where the test program started; with POLVEX_GOLDEN_UPDATE=1 in the environment the
// expectation is written from actual instead.
void ExpectPictureMatches(const std::filesystem::path &actual, const std::string &name);

// Bytes of a file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path &path);
void WriteBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);
void WriteText(const std::filesystem::path &path, const std::string &text);

}  // namespace pvtest
