// Reading JSON text from outside the program, every fault as a message.
#include "platform/JsonText.h"

#include <algorithm>

namespace platform {

// Scans the characters without parsing or matching bracket kinds, so it also works on malformed
// text. With limit 2, "[[[" returns 3 at once.
int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // Tested first so that an escaped backslash does not escape what follows: in "a\\" the
            // closing quote still ends the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers are not counted, as a negative depth would hide later nesting: "]][["
            // still gives 2.
            --depth;
        }
    }
    return deepest;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& err) {
    // Checked on the raw text, so no tree is built from input that is too deep.
    if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        err = "arrays and objects are nested more than " + std::to_string(kMaxJsonDepth) + " deep";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        size_t pos = std::min<size_t>(e.byte ? e.byte - 1 : 0, text.size());
        int line = 1 + int(std::count(text.begin(), text.begin() + long(pos), '\n'));
        err = "at line " + std::to_string(line) + ": malformed JSON (" + e.what() + ")";
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Numbers out of a double's range (1e400) end up here.
        err = std::string("malformed JSON (") + e.what() + ")";
        return false;
    }
    return true;
}

std::string JsonForMessage(const nlohmann::json& j, size_t maxChars) {
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > maxChars) {
        // s[cut] is the first byte dropped. If it continues a UTF-8 character, the cut moves back
        // to that character's start: a two-byte character at 119 and 120 moves a cut of 120 to
        // 119.
        size_t cut = maxChars;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        s = s.substr(0, cut) + "...";
    }
    return s;
}

}  // namespace platform
