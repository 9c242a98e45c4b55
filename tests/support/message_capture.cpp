// Message-box capture for tests.
#include "support/message_capture.h"

namespace pvtest {

MessageCapture::MessageCapture() {
    // Passes this as the context that Hook casts back. The destructor clears the hook, so the
    // capture must outlive every call that can show a box.
    PlatformSetMessageBoxHook(&MessageCapture::Hook, this);
}

MessageCapture::~MessageCapture() {
    PlatformSetMessageBoxHook(nullptr, nullptr);
}

std::vector<std::string> MessageCapture::texts() const {
    std::vector<std::string> out;
    for (const CapturedBox &box : boxes_) out.push_back(box.text);
    return out;
}

int MessageCapture::Hook(HWND owner, const char *text, const char *caption, UINT type,
                         void *context) {
    auto *self = static_cast<MessageCapture *>(context);
    // Null text or caption is stored as an empty string; returning IDOK answers every box as if OK
    // were pressed.
    self->boxes_.push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

}  // namespace pvtest
