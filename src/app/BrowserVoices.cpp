// Fetching the player's language's voices in the browser, once per change of language.
#include "app/BrowserVoices.h"

#ifdef __EMSCRIPTEN__
#include "audio/LocalizedVoiceover.h"
#include "platform/backends/web/WebVoices.h"
#endif

namespace pairs::app {

void BrowserVoices::Follow([[maybe_unused]] const std::string& languageCode) {
#ifdef __EMSCRIPTEN__
    if (languageCode == askedFor_) return;
    askedFor_ = languageCode;
    if (pairs::LocalizedVoiceover::HasVoiceField(languageCode)) platform::web::FetchVoices(languageCode);
#endif
}

}  // namespace pairs::app
