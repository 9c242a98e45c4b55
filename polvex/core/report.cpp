// Failure reports: modal warning boxes captioned "POLVEX", and the fitting of texts and names
// into the report buffer without splitting a multi-byte (UTF-8) character.
#include "core/report.h"

#include <cstdarg>
#include <cstdio>

#include "core/state.h"
#include "core/system_text.h"

namespace pv {

namespace {
constexpr char kCaption[] = "POLVEX";

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A truncated message may end inside a multi-byte character; cut back to the last whole one
// so that the box never shows a broken character.
void TrimPartialCharacter(char *text, size_t length) {
    // Example: a text that ends E3 81 holds two bytes of a three-byte character. The lead E3 is
    // found and 2 < 3, so the text is terminated at the lead.
    size_t end = length;
    size_t lead = end;
    while (lead > 0 && IsContinuation(text[lead - 1])) --lead;
    // A text made only of continuation bytes has no lead byte to cut back to.
    if (lead == 0) return;
    const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
    const size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (end - (lead - 1) < need) text[lead - 1] = '\0';
}
}  // namespace

void Report(const char *text, HWND owner) {
    if (g_state.messageFlag != 0) ShowMessageBox(owner, text, kCaption, MB_ICONWARNING);
}

void ReportFormat(const char *format, ...) {
    if (g_state.messageFlag == 0) return;
    // vsnprintf truncates and terminates.
    char buffer[kReportBufferSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the full length, so a result of 256 or more means the text was cut,
    // leaving 255 bytes.
    if (length >= static_cast<int>(sizeof buffer)) TrimPartialCharacter(buffer, sizeof buffer - 1);
    ShowMessageBox(nullptr, buffer, kCaption, MB_ICONWARNING);
}

void ReportAlways(const char *text) {
    ShowMessageBox(nullptr, text, kCaption, MB_ICONWARNING);
}

int FormatText(char *text, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, size, format, args);
    va_end(args);
    return length;
}

FittedNames::FittedNames(const char *file, const char *tag, size_t fixedLength) {
    // Example: fixedLength 60 gives a budget of 195. The tag gets at most 97 bytes and the file
    // name the rest, 98. A 40-byte file name keeps 40 and gives the tag 155.
    const size_t budget =
        fixedLength < kReportBufferSize - 1 ? kReportBufferSize - 1 - fixedLength : 0;
    const size_t fileLength = std::strlen(file);
    const size_t tagLength = std::strlen(tag);
    size_t tagRoom = tagLength < budget / 2 ? tagLength : budget / 2;
    size_t fileRoom = budget - tagRoom;
    if (fileRoom > fileLength) {
        fileRoom = fileLength;
        tagRoom = budget - fileLength;
    }
    constexpr size_t kMark = 3;  // "..."

    file_[0] = '\0';
    if (fileLength <= fileRoom) {
        std::memcpy(file_, file, fileLength + 1);
    } else if (fileRoom >= kMark) {
        // Keeps the last fileRoom - 3 bytes, moved forward past continuation bytes so that the
        // copy starts on a lead byte; the terminator is copied with it.
        size_t start = fileLength - (fileRoom - kMark);
        while (start < fileLength && IsContinuation(file[start])) ++start;
        std::memcpy(file_, "...", kMark);
        std::memcpy(file_ + kMark, file + start, fileLength - start + 1);
    }
    tag_[0] = '\0';
    if (tagLength <= tagRoom) {
        std::memcpy(tag_, tag, tagLength + 1);
    } else if (tagRoom >= kMark) {
        // Moved back until tag[end] is not a continuation byte, so the copied prefix ends before a
        // whole character.
        size_t end = tagRoom - kMark;
        while (end > 0 && IsContinuation(tag[end])) --end;
        std::memcpy(tag_, tag, end);
        std::memcpy(tag_ + end, "...", kMark + 1);
    }
}

}  // namespace pv
