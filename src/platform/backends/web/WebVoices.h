#pragma once
// The browser build's page carries no spoken clips: it fetches one language's at a time (a pack
// per language, web/page.js) and writes them where the engine looks for voices. Until they are
// in, the lines of that language are silent.
#include <string>

namespace platform::web {

// Asks the page for the voices of code; a language asked for before is not fetched again.
void FetchVoices(const std::string& code);

}  // namespace platform::web
