// The functions the public header declares, read from its text: the list both export tests
// (the Linux library's symbols, the Windows DLL's export table) compare with. Header only, so
// that the Windows test build can use it without the rest of the test support.
#pragma once

#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace pvtest {

// Names of the functions of header: every declaration starts a line with the export macro,
// "POLVEX_API type Name(".
inline std::set<std::string> DeclaredFunctions(const std::string &header) {
    std::ifstream text(header);
    std::set<std::string> names;
    const std::regex declaration(R"(^POLVEX_API [^(]*?\b(\w+)\()");
    std::smatch match;
    for (std::string line; std::getline(text, line);) {
        if (std::regex_search(line, match, declaration)) names.insert(match[1]);
    }
    return names;
}

}  // namespace pvtest
