// The keyboard the backends stand in for: a plain US layout. Which virtual key each key cap is
// (the backends turn outside key events into these), and which character a virtual key types
// (TranslateMessage turns key presses into WM_CHAR with it).
#pragma once

#include "platform/win32.h"

namespace platform {

// The virtual key of the key whose unshifted character is c: letters (either case) and digits
// are their upper-case characters, space is VK_SPACE, and the punctuation keys are the OEM
// keys (';' 0xBA, '=' 0xBB, ',' 0xBC, '-' 0xBD, '.' 0xBE, '/' 0xBF, '`' 0xC0, '[' 0xDB,
// '\\' 0xDC, ']' 0xDD, '\'' 0xDE). 0 for anything else.
UINT VirtualKeyOfCharacter(int c);

// The character that pressing virtual key typed with Shift up or down gives, or 0 for keys
// that type nothing: Shift with a digit gives the symbol above it ('%' for 5, '(' for 9), with
// the quote key '"'. Return, Escape and Backspace give their control characters.
WPARAM CharacterOfKey(WPARAM key, bool shift);

}  // namespace platform
