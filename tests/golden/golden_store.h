// The stored expectations of the golden tests: one PNG per name in tests/golden/expected, compared
// exactly; on a difference the actual and difference pictures go to a failures folder, and
// expectations are only ever written on purpose (POLVEX_GOLDEN_UPDATE=1, see
// tools/update-golden.sh).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "golden/golden_image.h"

namespace golden {

struct Store {
    std::filesystem::path expected;  // <name>.png for every expectation
    std::filesystem::path failures;  // <name>.actual.png, .expected.png, .diff.png of failures
    bool update = false;             // write expectations that are missing or differ, and pass

    // The folders compiled into the suite; update when POLVEX_GOLDEN_UPDATE is 1.
    static Store FromBuild();
};

// Passes when the expectation <name>.png holds exactly actual. With store.update, an owner
// writes a missing or differing expectation (saying so on standard output) and passes; a test
// that is not the owner shares another test's expectation and only compares.
::testing::AssertionResult MatchesExpectation(const Store &store, const std::string &name,
                                              const Image &actual, bool owner = true);

}  // namespace golden
