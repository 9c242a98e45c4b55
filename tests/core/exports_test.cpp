// The shared library exports exactly the functions its public header declares.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "support/declared_functions.h"

namespace {

// Reads the names from the public header through the shared helper; the path is one string
// literal, joined at compile time from the build's source directory macro.
std::set<std::string> DeclaredFunctions() {
    return pvtest::DeclaredFunctions(POLVEX_SOURCE_DIR "/polvex/polvex.h");
}

// Lists the library's own dynamic symbols with nm, keeping only names whose type letter is T or W,
// so imported and data symbols never count as exports.
std::set<std::string> ExportedFunctions() {
    std::set<std::string> names;
    std::FILE *nm = popen("nm -D --defined-only " POLVEX_LIBRARY_FILE, "r");
    // When nm cannot be started the set is empty, and every declared name then shows up as
    // missing.
    if (!nm) return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        char type = 0;
        char name[400];
        // The %*s skips the address column, and %399s keeps a name inside the 400-byte buffer; a
        // line that yields no type and name is ignored.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W'))
            names.insert(name);
    }
    pclose(nm);
    return names;
}

TEST(Exports, LibraryExportsExactlyTheDeclaredFunctions) {
    const std::set<std::string> declared = DeclaredFunctions();
    // Without this floor, a header that fails to parse would surface only as a long list of
    // undeclared names.
    ASSERT_GT(declared.size(), 40u) << "the header's declarations were not found";
    const std::set<std::string> exported = ExportedFunctions();
    // Offending names are joined with spaces, so one failure lists all of them.
    std::string undeclared, missing;
    for (const std::string &name : exported) {
        if (!declared.count(name)) undeclared += name + " ";
    }
    for (const std::string &name : declared) {
        if (!exported.count(name)) missing += name + " ";
    }
    EXPECT_EQ(undeclared, "") << "exported but not in the header";
    EXPECT_EQ(missing, "") << "declared but not exported";
}

}  // namespace
