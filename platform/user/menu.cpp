// The menu bar's modal loop: opened by Alt plus a popup's mnemonic or by a click in the bar, it
// takes all input until an item is chosen (WM_COMMAND is posted) or the menu is dismissed.
#include "user/menu.h"

#include "backends/backend.h"

namespace platform {
namespace {

// Zero when the window has no menu, so the loops over popups in this file run no times then.
int PopupCount(HWND window) {
    return window->menu != nullptr ? static_cast<int>(window->menu->popups.size()) : 0;
}

// The count of items in the open popup. It is 0 when no popup is open, which also keeps popups
// from being indexed with -1.
int ItemCount(HWND window) {
    if (window->openPopup < 0) return 0;
    return static_cast<int>(window->menu->popups[window->openPopup].items.size());
}

// Brings the cached pictures up to date before the backend presents the window, so the current
// popup and highlight are shown.
void Show(HWND window) {
    UpdateMenuImages(window);
    ActiveBackend().Present(window, false);
}

// Setting openPopup to -1 is what ends RunMenu's loop. Resetting hotItem means the next opening
// starts without a stale highlight.
void Close(HWND window) {
    window->openPopup = -1;
    window->hotItem = -1;
}

// The command is read before Close, because Close sets openPopup to -1 and the index would no
// longer be usable. The WM_COMMAND is posted rather than sent, so the window procedure receives it
// from the queue after the modal loop has ended.
void Choose(HWND window, int item) {
    const UINT command = window->menu->popups[window->openPopup].items[item].command;
    Close(window);
    PostMessageA(window, WM_COMMAND, command, 0);
}

// The popup under x in the bar, or -1.
int BarItemAt(HWND window, int x) {
    UpdateMenuImages(window);
    const std::vector<int> &left = window->barItemLeft;
    // barItemLeft holds each label's left edge plus one final right edge, so label i spans
    // [left[i], left[i+1]). For example, edges {0, 40, 90} put x = 40 in popup 1 and x = 90 in
    // none.
    for (size_t i = 0; i + 1 < left.size(); ++i) {
        if (x >= left[i] && x < left[i + 1]) return static_cast<int>(i);
    }
    return -1;
}

void Key(HWND window, WPARAM key) {
    const int popups = PopupCount(window);
    const int items = ItemCount(window);
    switch (key) {
        case VK_ESCAPE:
        case VK_MENU:
            Close(window);
            return;
        case VK_LEFT:
            // Adding popups - 1 before the modulus steps left without a negative remainder. With 3
            // popups, popup 0 becomes (0 + 2) % 3 = 2.
            window->openPopup = (window->openPopup + popups - 1) % popups;
            break;
        case VK_RIGHT:
            window->openPopup = (window->openPopup + 1) % popups;
            break;
        // Up and Down wrap around and return early, so they skip the reset to the first item at
        // the end. From no highlight (-1), Down gives item 0.
        case VK_UP:
            if (items > 0) window->hotItem = (window->hotItem + items - 1) % items;
            return;
        case VK_DOWN:
            if (items > 0) window->hotItem = (window->hotItem + 1) % items;
            return;
        case VK_RETURN:
            if (window->hotItem >= 0) Choose(window, window->hotItem);
            return;
        // Any other key is matched against the open popup's item mnemonics, which ParseLabel
        // stores in upper case. A letter's virtual-key code is its upper-case ASCII code, so the
        // key 0x46 chooses an item marked '&f'. A mnemonic of 0 never matches.
        default:
            for (int i = 0; i < items; ++i) {
                const MenuLabel label =
                    ParseLabel(window->menu->popups[window->openPopup].items[i].text);
                if (label.mnemonic != 0 && static_cast<WPARAM>(label.mnemonic) == key) {
                    Choose(window, i);
                    return;
                }
            }
            return;
    }
    // Only Left and Right reach this line. The newly opened popup starts on its first item, or on
    // none when it is empty.
    window->hotItem = ItemCount(window) > 0 ? 0 : -1;
}

void Click(HWND window, int x, int y) {
    const RECT &r = window->popupRect;
    // Item rows start two pixels below the popup's top, inside its border, and each is
    // kPopupItemHeight tall. With top 0, y = 40 gives (40 - 2) / 18 = item 2. A click below the
    // last row keeps the menu open; a click outside the popup closes it.
    if (x >= r.left && x < r.right && y >= r.top + 2 && y < r.bottom - 2) {
        const int item = (y - r.top - 2) / kPopupItemHeight;
        if (item < ItemCount(window)) Choose(window, item);
        return;
    }
    Close(window);
}

void BarClick(HWND window, int x) {
    const int popup = BarItemAt(window, x);
    // Clicking the open popup's own label, or bar space with no label, closes the menu. Another
    // label switches to its popup with no highlight.
    if (popup < 0 || popup == window->openPopup) {
        Close(window);
        return;
    }
    window->openPopup = popup;
    window->hotItem = -1;
}

// True when the menu took the message (all keyboard and mouse input while it is open).
bool MenuTakes(HWND window, const MSG &msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Key(window, msg.wParam);
            return true;
        // Releases, characters and mouse moves are swallowed so they never reach the window while
        // the menu is open. Messages not listed here, posted ones for example, are dispatched as
        // usual.
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            return true;
        case WM_LBUTTONDOWN:
            // Coordinates are packed as 16-bit halves of lParam. Casting through int16_t keeps
            // negative positions negative.
            Click(window, static_cast<int16_t>(LOWORD(msg.lParam)),
                  static_cast<int16_t>(HIWORD(msg.lParam)));
            return true;
        case WM_NCLBUTTONDOWN:
            BarClick(window, static_cast<int16_t>(LOWORD(msg.lParam)));
            return true;
        default:
            return false;
    }
}

void RunMenu(HWND window, int popup, bool byKeyboard) {
    window->openPopup = popup;
    // Opening by keyboard highlights the first item; opening by mouse starts with no highlight.
    window->hotItem = byKeyboard && ItemCount(window) > 0 ? 0 : -1;
    Show(window);
    while (IsLiveWindow(window) && window->openPopup >= 0) {
        ActiveBackend().PollEvents();
        MSG msg;
        // With the queue empty, the loop waits for input. If the backend reports that none can
        // arrive, the menu closes instead of waiting for ever.
        if (!TakeQueuedMessage(&msg)) {
            if (!ActiveBackend().WaitEvents()) Close(window);
            continue;
        }
        // The state is saved so that only messages that changed the open popup or the highlight
        // cause a redraw and present.
        const int popupBefore = window->openPopup;
        const int hotBefore = window->hotItem;
        if (!MenuTakes(window, msg)) {
            DispatchMessageA(&msg);
            continue;
        }
        // Liveness is checked again because the handler may have destroyed the window.
        if (IsLiveWindow(window) &&
            (window->openPopup != popupBefore || window->hotItem != hotBefore)) {
            Show(window);
        }
    }
    // One more Show after closing: UpdateMenuImages now sees openPopup -1 and drops the popup
    // picture.
    if (IsLiveWindow(window)) Show(window);
}

}  // namespace

// A single '&' marks the next character as the mnemonic and is dropped. '&&' gives a literal '&',
// and a trailing '&' stays as text. Only the first mark counts. "Save &As" gives text "Save As",
// offset 5, length 1, mnemonic 'A'.
MenuLabel ParseLabel(const std::string &text) {
    MenuLabel label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&' || i + 1 >= text.size()) {
            label.text += text[i];
            continue;
        }
        ++i;
        if (text[i] == '&') {
            label.text += '&';
            continue;
        }
        if (label.mnemonicOffset < 0) {
            label.mnemonicOffset = static_cast<int>(label.text.size());
            size_t length = 1;
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            // The length is the UTF-8 sequence length read from the lead byte, so the underline
            // covers the whole character: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. Later bytes
            // are appended by the following iterations.
            if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            label.mnemonicLength = static_cast<int>(length);
            // Lower-case ASCII letters are raised by 32 to match virtual-key codes. Non-ASCII
            // mnemonics keep 0.
            if (lead < 0x80) label.mnemonic = (lead >= 'a' && lead <= 'z') ? lead - 32 : lead;
        }
        label.text += text[i];
    }
    return label;
}

int MenuBarHeight(HWND window) {
    return window->menu != nullptr ? kMenuHeight : 0;
}

void MenuMnemonic(HWND window, WPARAM character) {
    // Ignored while a popup is open, so a mnemonic cannot start a second, nested modal loop.
    if (!IsLiveWindow(window) || window->menu == nullptr || window->openPopup >= 0) return;
    WPARAM upper = (character >= 'a' && character <= 'z') ? character - 32 : character;
    for (int p = 0; p < PopupCount(window); ++p) {
        if (ParseLabel(window->menu->popups[p].text).mnemonic == static_cast<char>(upper)) {
            RunMenu(window, p, true);
            return;
        }
    }
}

void MenuBarClick(HWND window, int x) {
    // The same guard as MenuMnemonic. x is measured from the bar's left edge, as barItemLeft is.
    if (!IsLiveWindow(window) || window->menu == nullptr || window->openPopup >= 0) return;
    const int popup = BarItemAt(window, x);
    if (popup >= 0) RunMenu(window, popup, false);
}

}  // namespace platform
