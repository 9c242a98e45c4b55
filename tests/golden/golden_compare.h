// Exact comparison of a picture with its expectation: index for index (and entry for entry of
// the colour table) on 8 bits, colour for colour in RGB, and the picture that shows where.
#pragma once

#include <string>
#include <vector>

#include "golden/golden_image.h"

namespace golden {

struct Difference {
    int x = 0, y = 0;
    std::string expected, actual;  // "index 23 (255,0,0)" or "(255,0,0)"
};

struct Comparison {
    std::string mismatch;                   // set when the two cannot be compared pixel by pixel
    int differing = 0;                      // pixels that differ
    std::vector<Difference> first;          // the first differing pixels, line by line
    std::vector<std::string> tableEntries;  // the first colour table entries that differ
    int differingEntries = 0;
    bool Same() const { return mismatch.empty() && differing == 0 && differingEntries == 0; }
    // Several lines saying what differs, for a failure message.
    std::string Describe(int pixels) const;
};

// listed: how many differing pixels and table entries to keep for the message.
Comparison Compare(const Image &expected, const Image &actual, int listed = 10);

// An RGB picture of the expectation's size: a dimmed grey copy of the expectation, with every
// pixel that differs (or lies outside the actual picture) in bright magenta.
Image DifferencePicture(const Image &expected, const Image &actual);

}  // namespace golden
