#pragma once
// Reading JSON text that comes from outside the program (asset files, the preference file,
// downloads). Every fault of the text becomes a message: malformed JSON, a number no double
// can hold, nesting deep enough to exhaust the stack of whatever walks the tree afterwards.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Arrays and objects inside one another, counted together. The deepest real file (a scene
// with its object tree) stays below 20; each object level of a scene takes two.
constexpr int kMaxJsonDepth = 128;

// False with a message such as "at line 3: malformed JSON (...)" on any fault.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& err);

// How deep arrays and objects nest in the text (strings skipped); stops counting past limit.
int JsonNestingDepth(std::string_view text, int limit);

// A value for an error message: never throws (bytes that are not UTF-8 are replaced) and
// is cut short after about maxChars characters.
std::string JsonForMessage(const nlohmann::json& j, size_t maxChars = 120);

}  // namespace platform
