// The library's UTF-8 texts handed to the system, and decimal numbers read in the C locale
// (see system_text.h).
#include "core/system_text.h"

#ifdef _WIN32
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#else
#include <locale.h>

#include <cstdlib>
#endif

namespace pv {

#ifdef _WIN32

namespace {

// length bytes of UTF-8 (-1: up to the terminator) as UTF-16, without a terminator of its own;
// malformed sequences become U+FFFD.
std::wstring Wide(const char *text, int length = -1) {
    if (text == nullptr || length == 0) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), size);
    if (length < 0) wide.resize(static_cast<size_t>(size - 1));
    return wide;
}

}  // namespace

int ShowMessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type);
}

HFONT CreateTextFont(int height, const char *faceName) {
    const std::wstring face = Wide(faceName);
    return CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, faceName != nullptr ? face.c_str() : nullptr);
}

BOOL MeasureText(HDC dc, const char *text, int length, SIZE *size) {
    const std::wstring wide = Wide(text, length);
    return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}

BOOL DrawTextAt(HDC dc, int x, int y, const char *text, int length) {
    const std::wstring wide = Wide(text, length);
    return TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

// The C runtime converts to float only in the current locale: from_chars is locale-free and
// rounds the same way; beyond float's range the double conversion in the C locale gives the
// infinity or the zero that strtof would.
float DecimalToFloat(const char *number) {
    const char *start = number[0] == '+' ? number + 1 : number;
    float value = 0.0f;
    if (std::from_chars(start, number + std::strlen(number), value).ec == std::errc()) {
        return value;
    }
    static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
    if (cLocale == nullptr) return static_cast<float>(std::strtod(number, nullptr));
    return static_cast<float>(_strtod_l(number, nullptr, cLocale));
}

#else

int ShowMessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

HFONT CreateTextFont(int height, const char *faceName) {
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, faceName);
}

BOOL MeasureText(HDC dc, const char *text, int length, SIZE *size) {
    return GetTextExtentPoint32A(dc, text, length, size);
}

BOOL DrawTextAt(HDC dc, int x, int y, const char *text, int length) {
    return TextOutA(dc, x, y, text, length);
}

float DecimalToFloat(const char *number) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) return std::strtof(number, nullptr);
    return strtof_l(number, nullptr, cLocale);
}

#endif

}  // namespace pv
