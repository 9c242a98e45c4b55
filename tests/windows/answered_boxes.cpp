// Message boxes answered by a CBT hook (see answered_boxes.h).
#include "answered_boxes.h"

namespace pvtest {
namespace {

HHOOK g_hook = nullptr;
std::vector<AnsweredBox> g_boxes;
HWND g_lastAnswered = nullptr;

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kMessageTextId = 0xFFFF;  // the static control that holds a box's text

}  // namespace

std::string WindowTextUtf8(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::string();
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, wide.data(), length + 1);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), got, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), got, text.data(), bytes, nullptr, nullptr);
    return text;
}

void AnsweredBoxes::Install() {
    if (g_hook == nullptr) g_hook = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
}

std::vector<AnsweredBox> AnsweredBoxes::Take() {
    std::vector<AnsweredBox> boxes;
    boxes.swap(g_boxes);
    return boxes;
}

LRESULT CALLBACK AnsweredBoxes::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // A box may be activated again before it has handled the answer: record it once.
        if (window != g_lastAnswered && lstrcmpW(className, kDialogClass) == 0) {
            g_lastAnswered = window;
            g_boxes.push_back(
                {WindowTextUtf8(window), WindowTextUtf8(GetDlgItem(window, kMessageTextId))});
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    // Window handles are reused: a later box may get the handle of an earlier one.
    if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == g_lastAnswered) {
        g_lastAnswered = nullptr;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace pvtest
