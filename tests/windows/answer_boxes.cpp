// Runs a program and answers its message boxes, so that a run without a person never waits on
// one: each box of the program's process is pressed OK as soon as it shows, and its caption and
// text are appended to a log (UTF-8, one "caption: text" line per box).
//
// Usage: answer_boxes LOG PROGRAM [ARGUMENT...]; the exit code is the program's.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "answered_boxes.h"

namespace {

struct Search {
    DWORD process;
    std::set<HWND> *answered;
    std::FILE *log;
};

BOOL CALLBACK AnswerBox(HWND window, LPARAM context) {
    auto *search = reinterpret_cast<Search *>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (process != search->process || lstrcmpW(className, L"#32770") != 0 ||
        !IsWindowVisible(window) || search->answered->count(window)) {
        return TRUE;
    }
    search->answered->insert(window);
    std::fprintf(search->log, "%s: %s\n", pvtest::WindowTextUtf8(window).c_str(),
                 pvtest::WindowTextUtf8(GetDlgItem(window, 0xFFFF)).c_str());
    std::fflush(search->log);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// The arguments from the third on, quoted again for CreateProcess.
std::wstring ProgramCommandLine(int argc, wchar_t **argv) {
    std::wstring line;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) line += L' ';
        line += L'"';
        line += argv[i];
        line += L'"';
    }
    return line;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) {
        std::fprintf(stderr, "usage: answer_boxes LOG PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::FILE *log = _wfopen(argv[1], L"wb");  // lines end in "\n" alone
    if (log == nullptr) {
        std::fprintf(stderr, "answer_boxes: cannot write the log\n");
        return 2;
    }
    std::wstring commandLine = ProgramCommandLine(argc, argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &program)) {
        std::fprintf(stderr, "answer_boxes: cannot start the program (error %lu)\n",
                     GetLastError());
        return 2;
    }
    std::set<HWND> answered;
    Search search{program.dwProcessId, &answered, log};
    while (WaitForSingleObject(program.hProcess, 50) == WAIT_TIMEOUT) {
        EnumWindows(&AnswerBox, reinterpret_cast<LPARAM>(&search));
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(program.hProcess, &exitCode);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    std::fclose(log);
    return static_cast<int>(exitCode);
}
