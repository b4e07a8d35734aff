// The preference file: any bytes read (keeping what reads well), and a write followed by a
// fresh read loses no key and changes no value.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzEngine.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto& dir = pairs::fuzz::ScratchFolder("prefs");
    static const auto file = dir / "prefs.json";
    platform::Log::ClearCapture();
    auto bytes = pairs::fuzz::Bytes(data, size);
    // The first line, if any, is also stored as a key with the rest as its text.
    size_t nl = bytes.find('\n');
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

    platform::Prefs p(file);
    if (nl != std::string_view::npos) p.SetString(std::string(bytes.substr(0, nl)), std::string(bytes.substr(nl + 1)));
    p.SetInt("fuzz_written", int(size));  // always one write
    platform::Prefs back(file);
    FUZZ_CHECK(back.Keys() == p.Keys());
    for (auto& k : p.Keys()) {
        FUZZ_CHECK(back.GetInt(k, -1) == p.GetInt(k, -1));
        FUZZ_CHECK(back.GetString(k, "?") == p.GetString(k, "?"));
    }
    FUZZ_CHECK(back.GetInt("fuzz_written", -1) == int(size));
    return 0;
}
