// Reading the headless backend's script: one "<frame> <event> [arguments]" per line.
#include "backends/headless_script.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "backends/backend_keys.h"

namespace platform {
namespace {

const std::map<std::string, int> &KeyNames() {
    static const std::map<std::string, int> names = {
        {"left", VK_LEFT},   {"right", VK_RIGHT},    {"up", VK_UP},         {"down", VK_DOWN},
        {"space", VK_SPACE}, {"return", VK_RETURN},  {"escape", VK_ESCAPE}, {"alt", VK_MENU},
        {"shift", 0x10},     {"backspace", VK_BACK}, {"f4", 0x73},          {"quote", 0xDE}};
    return names;
}

// A key by name, by the single character it types unshifted (a letter, a digit or a
// punctuation key such as "'"), or by code ("0x25", "37"); -1 when it is none.
int KeyCode(const std::string &word) {
    // Lower-casing first lets "LEFT" or "Left" find the "left" entry, and turns a typed "A" into
    // "a" before the character lookup below.
    std::string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = KeyNames().find(lower);
    if (found != KeyNames().end()) return found->second;
    // Single characters are tried before numbers, so "7" is the 7 key and not key code 7.
    if (lower.size() == 1) {
        const UINT key = VirtualKeyOfCharacter(static_cast<unsigned char>(lower[0]));
        if (key != 0) return static_cast<int>(key);
    }
    // Base 0 reads "0x25" as hex and "37" as decimal. The whole word must be used and the value
    // must lie in 1..255, so "0", "256" or "12ab" all give -1.
    char *end = nullptr;
    const long code = std::strtol(lower.c_str(), &end, 0);
    if (end != lower.c_str() && *end == '\0' && code > 0 && code < 256)
        return static_cast<int>(code);
    return -1;
}

// False when the next word is not an integer; the stream then stays failed.
bool ReadInt(std::istringstream &in, int &value) {
    return static_cast<bool>(in >> value);
}

// Reads the event after the frame number; an empty string on success, else what is wrong.
std::string ReadEvent(std::istringstream &in, ScriptEvent &e) {
    static const std::map<std::string, ScriptAction> actions = {
        {"key", ScriptAction::Key},           {"keydown", ScriptAction::KeyDown},
        {"keyup", ScriptAction::KeyUp},       {"click", ScriptAction::Click},
        {"menu", ScriptAction::Menu},         {"resize", ScriptAction::Resize},
        {"activate", ScriptAction::Activate}, {"deactivate", ScriptAction::Deactivate},
        {"save", ScriptAction::Save},         {"close", ScriptAction::Close},
        {"keep", ScriptAction::Keep}};
    std::string word;
    if (!(in >> word)) return "an event is missing";
    auto found = actions.find(word);
    if (found == actions.end()) return "unknown event \"" + word + "\"";
    e.action = found->second;
    switch (e.action) {
        case ScriptAction::Key:
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp: {
            std::string key;
            // e.a takes the code inside the condition, and a result of -1 turns into the error.
            if (!(in >> key) || (e.a = KeyCode(key)) < 0) return "a key is missing or unknown";
            break;
        }
        case ScriptAction::Click:
        case ScriptAction::Resize:
            if (!ReadInt(in, e.a) || !ReadInt(in, e.b)) return "two numbers are needed";
            // Click coordinates may be negative; only a size is refused when negative.
            if (e.action == ScriptAction::Resize && (e.a < 0 || e.b < 0)) return "negative size";
            break;
        case ScriptAction::Menu:
            if (!ReadInt(in, e.a)) return "a command number is needed";
            break;
        case ScriptAction::Save:
            in >> e.name;
            if (e.name.find('/') != std::string::npos) return "a save name cannot hold '/'";
            break;
        // Activate, Deactivate, Close and Keep take no arguments.
        default:
            break;
    }
    std::string rest;
    // Any word left over fails the line, e.g. "10 close now".
    if (in >> rest) return "unexpected \"" + rest + "\"";
    return {};
}

}  // namespace

// On failure, events keeps the lines parsed before the bad one, in file order and not sorted.
bool ParseScript(const std::string &text, std::vector<ScriptEvent> &events, std::string &error) {
    events.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the text.
        ++number;
        const size_t hash = line.find('#');
        // A '#' starts a comment anywhere on the line, so "5 key a # jump" reads as "5 key a".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        ScriptEvent e;
        // When no frame is read, the line is scanned again from its start to tell an empty line
        // from one whose first word is not a number, such as "key a".
        if (!(in >> e.frame)) {
            std::string word;
            std::istringstream check(line);
            if (!(check >> word)) continue;  // blank or comment only
            error = "line " + std::to_string(number) + ": a frame number is needed";
            return false;
        }
        if (e.frame < 0) {
            error = "line " + std::to_string(number) + ": negative frame number";
            return false;
        }
        const std::string problem = ReadEvent(in, e);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        events.push_back(e);
    }
    // stable_sort keeps file order within a frame, so "5 keydown a" written before "5 keyup a"
    // still comes first, even if lines for frame 3 appear after them.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent &x, const ScriptEvent &y) { return x.frame < y.frame; });
    return true;
}

}  // namespace platform
