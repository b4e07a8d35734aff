// Input scripts: any bytes parse or fail with a message naming the line; a script that
// parses stays within its frame limit.
#include <cstdint>
#include <string>

#include "utils/InputScript.h"

#define FUZZ_CHECK(cond) \
    if (!(cond)) __builtin_trap()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pairs::InputScript s;
    std::string err;
    if (!s.Parse(std::string(reinterpret_cast<const char*>(data), size), err)) {
        FUZZ_CHECK(err.rfind("line ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(s.lastFrame() <= pairs::InputScript::kMaxFrame + 1);
    for (long f = 1; f <= s.lastFrame() && f < 64; ++f) s.EventsAt(f);
    return 0;
}
