// Message boxes answered instead of waiting for a person: a CBT hook on the test thread sees
// each message box as it is activated, records its caption and text (converted to UTF-8) and
// presses its OK button, so that no test run ever blocks on a box.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pvtest {

struct AnsweredBox {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
};

// The text of a window or control as UTF-8.
std::string WindowTextUtf8(HWND window);

class AnsweredBoxes {
public:
    // Installs the hook on the calling thread for the life of the process.
    static void Install();
    // The boxes answered since the last call, oldest first.
    static std::vector<AnsweredBox> Take();

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
};

}  // namespace pvtest
