// Finding the tag markers of an object data file.
#include "render/object_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace pvtool {

bool ListObjectNames(const std::string &path, std::vector<std::string> *names, std::string *error) {
    std::ifstream in(path);
    if (!in) {
        *error = std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t\r\v\f");
        if (start == std::string::npos || line[start] != '*') continue;
        const size_t end = line.find_first_of(" \t\r\v\f", start);
        const std::string name =
            line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        // An empty name cannot be asked for, and a repeated one reads as its first object.
        if (name.empty() || std::find(names->begin(), names->end(), name) != names->end()) {
            continue;
        }
        names->push_back(name);
    }
    if (in.bad()) {
        *error = "read error";
        return false;
    }
    return true;
}

}  // namespace pvtool
