// Reading, comparing and (on purpose only) writing stored expectations.
#include "golden/golden_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "golden/golden_compare.h"

namespace golden {

namespace {

namespace fs = std::filesystem;

// This is the common ending of every failure message, so each message tells how to store a picture
// on purpose.
constexpr const char *kUpdateHint =
    "run tools/update-golden.sh (it runs the golden suite with POLVEX_GOLDEN_UPDATE=1), look at "
    "the pictures it lists and commit them.";

// Writes picture as <failures>/<name><suffix>.png and returns the line that names it.
std::string Keep(const Store &store, const std::string &name, const char *suffix, const char *what,
                 const Image &picture) {
    // A failure to create the folder is ignored here; WritePng then fails, and the returned line
    // reports that in place of the path.
    std::error_code ignored;
    fs::create_directories(store.failures, ignored);
    const fs::path path = store.failures / (name + suffix + ".png");
    if (!WritePng(path.string(), picture))
        return what + std::string(": could not write ") + path.string() + "\n";
    return what + std::string(": ") + path.string() + "\n";
}

::testing::AssertionResult Missing(const Store &store, const std::string &name,
                                   const fs::path &path, const Image &actual) {
    // The drawn picture goes only to the failures folder, never to the expected folder, so a
    // missing expectation stays missing.
    return ::testing::AssertionFailure()
           << "no expectation for " << name << ": " << path.string() << " does not exist.\n"
           << Keep(store, name, ".actual", "the picture this run drew", actual)
           << "To store it on purpose, " << kUpdateHint;
}

::testing::AssertionResult Differs(const Store &store, const std::string &name,
                                   const fs::path &path, const Image &expected, const Image &actual,
                                   const Comparison &comparison) {
    // Keeps the actual, expected and difference pictures side by side. Describe is given the
    // expectation's pixel count as the total.
    return ::testing::AssertionFailure()
           << name << " differs from its expectation " << path.string() << ":\n"
           << comparison.Describe(expected.width * expected.height)
           << Keep(store, name, ".actual", "actual picture", actual)
           << Keep(store, name, ".expected", "expected picture", expected)
           << Keep(store, name, ".diff",
                   "difference picture (differing pixels magenta over the dimmed expectation)",
                   DifferencePicture(expected, actual))
           << "If the change is meant, " << kUpdateHint;
}

::testing::AssertionResult Write(const fs::path &path, const Image &actual, const char *why) {
    std::error_code ignored;
    // The parent folder is created first, so a new expectation can be written even when the
    // expected folder does not yet exist.
    fs::create_directories(path.parent_path(), ignored);
    if (!WritePng(path.string(), actual))
        return ::testing::AssertionFailure() << "could not write the expectation " << path.string();
    // Printed on standard output so that an update run lists every expectation it wrote and why.
    std::printf("golden: wrote %s (%s)\n", path.string().c_str(), why);
    return ::testing::AssertionSuccess();
}

}  // namespace

Store Store::FromBuild() {
    Store store;
    store.expected = POLVEX_GOLDEN_EXPECTED_DIR;
    store.failures = POLVEX_GOLDEN_FAILURES_DIR;
    const char *update = std::getenv("POLVEX_GOLDEN_UPDATE");
    // Only the exact value "1" turns updating on; an unset variable or any other value leaves it
    // off.
    store.update = update != nullptr && std::strcmp(update, "1") == 0;
    return store;
}

::testing::AssertionResult MatchesExpectation(const Store &store, const std::string &name,
                                              const Image &actual, bool owner) {
    const fs::path path = store.expected / (name + ".png");
    // A test that is not the owner never writes, even when updating, so only one test writes an
    // expectation that several share.
    const bool writes = store.update && owner;
    if (!fs::exists(path)) {
        return writes ? Write(path, actual, "new") : Missing(store, name, path, actual);
    }
    Image expected;
    std::string error;
    if (!ReadPng(path.string(), expected, error)) {
        // When updating, the owner overwrites an unreadable file. Otherwise the failure keeps the
        // drawn picture for inspection.
        if (writes) return Write(path, actual, "replaced an unreadable file");
        return ::testing::AssertionFailure()
               << "the expectation " << path.string() << " cannot be read: " << error << "\n"
               << Keep(store, name, ".actual", "the picture this run drew", actual)
               << "To replace it on purpose, " << kUpdateHint;
    }
    const Comparison comparison = Compare(expected, actual);
    // A matching expectation is left untouched even when updating, so its file is not rewritten.
    if (comparison.Same()) return ::testing::AssertionSuccess();
    if (writes) {
        std::ostringstream why;
        // The reason names pixel and table counts when the pictures could be compared, and the
        // kind or size mismatch otherwise.
        if (comparison.mismatch.empty()) {
            why << "changed: " << comparison.differing << " pixels, " << comparison.differingEntries
                << " table entries";
        } else {
            why << "changed: " << comparison.mismatch;
        }
        return Write(path, actual, why.str().c_str());
    }
    return Differs(store, name, path, expected, actual, comparison);
}

}  // namespace golden
