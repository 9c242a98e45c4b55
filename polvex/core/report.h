// The library's failure-report rule: a modal warning box captioned "POLVEX" when the message
// flag is set, nothing otherwise. Reporting never changes what the failing function returns.
#pragma once

#include <cstddef>
#include <cstring>

#include "polvex/polvex.h"

namespace pv {

// Bytes of a formatted message, the terminator included: longer texts are cut to fit.
inline constexpr size_t kReportBufferSize = 256;

// Shows text when the message flag is set; owner is the box's owner window, usually none.
void Report(const char *text, HWND owner = nullptr);

// Formats into a kReportBufferSize buffer (truncating, never overrunning it, and never ending
// inside a multi-byte character) and reports the result.
void ReportFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Shows text whatever the message flag says (the one message that ignores it).
void ReportAlways(const char *text);

// Message texts shared by several parts of the library.
inline constexpr const char kOutOfMemory[] = "メモリが足りません。";

// Copies of a file name and a tag name short enough for a message of fixedLength bytes (the
// text without the two names) to fit the report buffer. A shortened file name keeps its end,
// where the file's own name is, and a shortened tag keeps its start; "..." marks the cut,
// which never falls inside a multi-byte character.
class FittedNames {
public:
    FittedNames(const char *file, const char *tag, size_t fixedLength);
    const char *file() const { return file_; }
    const char *tag() const { return tag_; }

private:
    char file_[kReportBufferSize];
    char tag_[kReportBufferSize];
};

// vsnprintf into text: the length the whole text needs, whatever was cut off.
int FormatText(char *text, size_t size, const char *format, ...);

// Reports format, whose first two conversions are the %s of the file and the tag name, with
// the remaining arguments after them. Names too long for the report buffer are shortened
// rather than letting the message itself be cut off.
template <typename... Rest>
void ReportNamed(const char *format, const char *file, const char *tag, Rest... rest) {
    char text[kReportBufferSize];
    const int full = FormatText(text, sizeof text, format, file, tag, rest...);
    if (full >= static_cast<int>(sizeof text)) {
        const size_t names = std::strlen(file) + std::strlen(tag);
        const size_t fixed =
            static_cast<size_t>(full) > names ? static_cast<size_t>(full) - names : 0;
        const FittedNames fitted(file, tag, fixed);
        FormatText(text, sizeof text, format, fitted.file(), fitted.tag(), rest...);
    }
    Report(text);
}

}  // namespace pv
