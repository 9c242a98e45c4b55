// The names of the objects stored in an object data file.
#pragma once

#include <string>
#include <vector>

namespace pvtool {

// The tag names of path in file order, each once: the first token of each line that begins
// with '*', less the '*', as the library's reader finds them (a marker elsewhere on a line is
// not one). False, with the reason in *error, when the file cannot be read.
bool ListObjectNames(const std::string &path, std::vector<std::string> *names, std::string *error);

}  // namespace pvtool
