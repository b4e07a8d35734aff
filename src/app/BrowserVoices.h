#pragma once
// In the browser the player's language's voices are fetched as soon as the language is known or
// changed, so that they are in long before its first line is spoken. Elsewhere they are on disk.
#include <string>

namespace pairs::app {

class BrowserVoices {
public:
    // Each frame, with the current language; asks the page once per change of language.
    void Follow(const std::string& languageCode);

private:
    [[maybe_unused]] std::string askedFor_;  // the language whose voices were asked for last
};

}  // namespace pairs::app
