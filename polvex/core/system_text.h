// Where the library's text meets the system. The library keeps its texts (messages, the host's
// strings) in UTF-8; these calls hand them to the system's message box, font and text
// operations so that they read correctly: as UTF-16 through the wide functions on Windows,
// whatever its code page, and unchanged to the platform layer, which takes UTF-8. Numbers in
// data files are read in the C locale whatever locale the host set.
#pragma once

#include "polvex/polvex.h"

namespace pv {

// A modal message box; MessageBox's result.
int ShowMessageBox(HWND owner, const char *text, const char *caption, UINT type);
// The font of the given height and face (null: the system's choice) with every other choice
// left to the system.
HFONT CreateTextFont(int height, const char *faceName);
// The width and height of length bytes of text in the DC's font.
BOOL MeasureText(HDC dc, const char *text, int length, SIZE *size);
// Draws length bytes of text with its top-left corner at (x, y).
BOOL DrawTextAt(HDC dc, int x, int y, const char *text, int length);

// The float nearest to a whole decimal number in C notation (optional sign, digits with an
// optional point, optional exponent); beyond float's range the infinity or zero of its sign.
float DecimalToFloat(const char *number);

}  // namespace pv
