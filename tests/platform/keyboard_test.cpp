// The keyboard the backends stand in for: key caps to virtual keys (SDL events and headless
// scripts), virtual keys to characters (TranslateMessage), on a US layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/backend_keys.h"
#include "backends/headless_script.h"

namespace {

using platform::CharacterOfKey;
using platform::VirtualKeyOfCharacter;

constexpr UINT kQuoteKey = 0xDE;

// The game takes a character as the key whose code it shares: '%' is Left, '&' Up, '\'' Right
// and '(' Down. Each must be typeable.
TEST(Keyboard, TheGameKeysCharactersComeFromShiftedDigitsAndTheQuoteKey) {
    struct Case {
        WPARAM key;
        bool shift;
        WPARAM character;
    };
    const Case cases[] = {
        {'5', true, '%'},      {'7', true, '&'},         {kQuoteKey, false, '\''},
        {'9', true, '('},      {'5', false, '5'},        {'0', true, ')'},
        {'1', true, '!'},      {kQuoteKey, true, '"'},   {'A', false, 'a'},
        {'A', true, 'A'},      {0xBD, false, '-'},       {0xBA, true, ':'},
        {VK_SPACE, true, ' '}, {VK_RETURN, false, '\r'}, {VK_LEFT, false, 0},
        {VK_MENU, false, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CharacterOfKey(c.key, c.shift), c.character)
            << "key 0x" << std::hex << c.key << (c.shift ? " with Shift" : "");
    }
    EXPECT_EQ(CharacterOfKey('5', true), WPARAM{VK_LEFT});
    EXPECT_EQ(CharacterOfKey('7', true), WPARAM{VK_UP});
    EXPECT_EQ(CharacterOfKey(kQuoteKey, false), WPARAM{VK_RIGHT});
    EXPECT_EQ(CharacterOfKey('9', true), WPARAM{VK_DOWN});
}

// SDL names a key that types a character by that unshifted character; so do scripts.
TEST(Keyboard, KeyCapsAreTheirVirtualKeys) {
    const std::vector<std::pair<int, UINT>> caps = {
        {'\'', kQuoteKey}, {'a', 'A'},  {'Z', 'Z'},  {'7', '7'},  {' ', VK_SPACE},
        {';', 0xBA},       {'=', 0xBB}, {',', 0xBC}, {'/', 0xBF}, {'\\', 0xDC},
        {'%', 0},          {'"', 0},    {'\t', 0},
    };
    for (const auto &[cap, key] : caps) EXPECT_EQ(VirtualKeyOfCharacter(cap), key) << cap;
    // Every key cap types its own character back.
    for (int c = 0x20; c < 0x7F; ++c) {
        const UINT key = VirtualKeyOfCharacter(c);
        if (key == 0) continue;
        const WPARAM typed = CharacterOfKey(key, false);
        EXPECT_EQ(typed, static_cast<WPARAM>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c)) << c;
    }
}

TEST(Keyboard, ScriptsNameTheQuoteKeyAndPunctuationKeys) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseScript("0 keydown shift\n1 key 5\n2 key quote\n3 key '\n4 key ;\n",
                                      events, error))
        << error;
    std::vector<int> keys;
    for (const auto &e : events) keys.push_back(e.a);
    EXPECT_EQ(keys, (std::vector<int>{0x10, '5', kQuoteKey, kQuoteKey, 0xBA}));
    EXPECT_FALSE(platform::ParseScript("0 key %\n", events, error)) << "no key types % unshifted";
}

}  // namespace
