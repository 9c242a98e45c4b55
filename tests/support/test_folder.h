// A working folder of the running test's own, so that the files the code under test reads and
// writes in its working directory (models, pvdebug.txt, POLVEX.3DQ, saved frames) never meet
// those of tests that ctest runs at the same time in the same suite folder.
#pragma once

#include <filesystem>

namespace pvtest {

class TestFolder {
public:
    // Creates <working directory>/<suite>.<test> afresh and makes it the working directory.
    TestFolder();
    // Goes back to the previous working directory and removes the folder with its contents.
    ~TestFolder();
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    const std::filesystem::path &path() const { return folder_; }

private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

}  // namespace pvtest
