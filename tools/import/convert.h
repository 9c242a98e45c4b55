// The whole conversion from a model file to an object data file, with what it reports.
#pragma once

#include <optional>
#include <string>

namespace pvimport {

struct ConvertOptions {
    std::string input;
    std::string output;
    std::string name;             // the object's tag name; empty: from the input's file name
    bool center = false;          // move the bounding box centre to the origin
    std::optional<double> scale;  // multiply every coordinate
    std::optional<double> fit;    // scale so that the largest distance from the origin is this
    bool yUp = false;             // the source has +y up; the object format has +z up
    bool quiet = false;           // report failures only
};

// Runs the conversion, reporting on standard error; the program's exit status (0 success,
// 1 failure).
int Convert(const ConvertOptions &options);

}  // namespace pvimport
