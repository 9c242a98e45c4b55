// MessageBoxA: the installed hook sees every field; without one, standard error gets the box.
#include "user/message_box.h"

#include <string>

#include "platform_fixture.h"
#include "support/message_capture.h"

namespace {

// Holds the hook's arguments. calls counts invocations, so the test can tell the hook ran exactly
// once.
struct HookRecord {
    HWND owner = nullptr;
    std::string text, caption;
    UINT type = 0;
    int calls = 0;
};

// context is the HookRecord. Returning 7 lets the test check that MessageBoxA hands back whatever
// the hook answers.
int RecordingHook(HWND owner, const char *text, const char *caption, UINT type, void *context) {
    auto *record = static_cast<HookRecord *>(context);
    *record = {owner, text, caption, type, record->calls + 1};
    return 7;
}

TEST(MessageBoxTest, HookReceivesExactFieldsAndAnswers) {
    HookRecord record;
    PlatformSetMessageBoxHook(&RecordingHook, &record);
    auto owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(MessageBoxA(owner, "メモリが足りません。", "POLVEX", MB_ICONWARNING), 7);
    // Cleared at once so later tests do not call a hook whose context points at this test's local
    // record.
    PlatformSetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.owner, owner);
    EXPECT_EQ(record.text, "メモリが足りません。");
    EXPECT_EQ(record.caption, "POLVEX");
    EXPECT_EQ(record.type, static_cast<UINT>(MB_ICONWARNING));
}

TEST(MessageBoxTest, WithoutHookTheBoxGoesToStandardError) {
    // g_messageBoxBackend is global, so it is saved and restored around the test to leave other
    // tests on their own backend.
    const auto saved = platform::g_messageBoxBackend;
    platform::g_messageBoxBackend = &platform::MessageBoxToStderr;
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "ファイルが開けません。", "POLVEX", MB_ICONWARNING);
    const std::string written = testing::internal::GetCapturedStderr();
    platform::g_messageBoxBackend = saved;
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(written, "[POLVEX] ファイルが開けません。\n");
}

TEST(MessageBoxTest, BackendIsReplaceableAndHookWinsOverIt) {
    // Static because the backend is a captureless lambda converted to a function pointer, which
    // can only reach variables with static storage.
    static int backendCalls = 0;
    const auto saved = platform::g_messageBoxBackend;
    platform::g_messageBoxBackend = [](HWND, const char *, const char *, UINT) {
        ++backendCalls;
        return 2;
    };
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_OK), 2);
    {
        // While the capture is alive the text goes to it instead of the backend, so the answer is
        // IDOK and backendCalls stays at one.
        pvtest::MessageCapture capture;
        EXPECT_EQ(MessageBoxA(nullptr, "c", "d", MB_OK), IDOK);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"c"});
    }
    platform::g_messageBoxBackend = saved;
    EXPECT_EQ(backendCalls, 1);
}

}  // namespace
