// The UTF-8 check against a second opinion: the JSON reader, which refuses ill-formed UTF-8
// in a string (overlong forms, surrogates, anything past U+10FFFF).
#include <nlohmann/json.hpp>
#include <string>

#include "platform/WebFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string quoted = "\"";
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') quoted += '\\', quoted += c;
        else if (b < 0x20) quoted += "\\u00", quoted += "0123456789abcdef"[b >> 4], quoted += "0123456789abcdef"[b & 15];
        else quoted += c;
    }
    quoted += '"';
    bool jsonAccepts = nlohmann::json::accept(quoted);
    if (platform::IsValidUtf8(bytes) != jsonAccepts) __builtin_trap();
    return 0;
}
