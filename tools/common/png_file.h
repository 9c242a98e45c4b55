// Writing a picture as a PNG file: indexed pictures as palette PNGs (so that the indices
// themselves are kept), RGB pictures as 8-bit RGB.
#pragma once

#include <string>

#include "common/picture.h"

namespace pvtool {

// False, with the reason in *error, when the file cannot be written.
bool WritePng(const std::string &path, const Picture &picture, std::string *error);

}  // namespace pvtool
