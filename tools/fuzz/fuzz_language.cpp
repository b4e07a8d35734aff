// Language files: any bytes give texts or an error line, and the game goes on asking.
#include "FuzzEngine.h"
#include "platform/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& f = pairs::fuzz::Engine();
    f.Write("lang/ZZ.json", pairs::fuzz::Bytes(data, size));
    auto& loc = f.engine->localization();
    FUZZ_CHECK(loc.SetLanguage("ZZ"));
    for (const char* key : {"STR_PLAY", "STR_GAME_TITLE", ""}) loc.Get(key);
    return 0;
}
