#pragma once
// UTF-8 to code points and back, for the text drawing.
#include <string>
#include <string_view>

namespace platform::sdl {

// Invalid bytes become U+FFFD, so that a broken string still shows where it broke.
std::u32string DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view s);

}  // namespace platform::sdl
