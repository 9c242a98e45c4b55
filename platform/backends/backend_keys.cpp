// The US keyboard layout shared by the backends and TranslateMessage.
#include "backends/backend_keys.h"

#include <cstring>

namespace platform {
namespace {

// The punctuation keys: their virtual key, their character and their shifted character.
struct PunctuationKey {
    UINT key;
    char plain, shifted;
};

constexpr PunctuationKey kPunctuation[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

// The symbols above the digits 0 to 9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

UINT VirtualKeyOfCharacter(int c) {
    if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    if (c == ' ') return VK_SPACE;
    for (const PunctuationKey &p : kPunctuation) {
        if (p.plain == c) return p.key;
    }
    return 0;
}

WPARAM CharacterOfKey(WPARAM key, bool shift) {
    if (key >= 'A' && key <= 'Z') return shift ? key : key + ('a' - 'A');
    if (key >= '0' && key <= '9') {
        return shift ? static_cast<unsigned char>(kShiftedDigits[key - '0']) : key;
    }
    for (const PunctuationKey &p : kPunctuation) {
        if (p.key == key) return static_cast<unsigned char>(shift ? p.shifted : p.plain);
    }
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_BACK:
            return 0x08;
        default:
            return 0;
    }
}

}  // namespace platform
