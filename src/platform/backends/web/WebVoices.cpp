// Asking the page for a language's spoken clips.
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/WebVoices.h"

#include <emscripten.h>

EM_JS(void, pairs_fetch_voices, (const char* code), {
    if (Module.pairsFetchVoices) Module.pairsFetchVoices(UTF8ToString(code));
});

namespace platform::web {

void FetchVoices(const std::string& code) { pairs_fetch_voices(code.c_str()); }

}  // namespace platform::web
#endif
