// Per-test working folders.
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace pvtest {

TestFolder::TestFolder() : home_(std::filesystem::current_path()) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, so a fixed name is used.
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
    folder_ = home_ / name;
    // Clears whatever an earlier run left; these throwing forms make a failure throw from the
    // constructor.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // The error_code forms keep the destructor from throwing. The test leaves the folder first,
    // since it is the working directory until then.
    std::filesystem::current_path(home_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace pvtest
