// The remote configuration: any text gives a value or a default for each key, and no link
// taken from it leaves the game by a scheme other than those the links use.
#include "FuzzEngine.h"
#include "services/ConfigLoader.h"
#include "services/WebLinks.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pairs::fuzz::Engine();
    using pairs::ConfigLoader;
    using pairs::WebLinks;
    // Each input starts from the built-in links.
    std::string* links[] = {&WebLinks::FEEDBACK_EMAIL, &WebLinks::WEBSITE, &WebLinks::ANDROID_MORE_GAMES,
                            &WebLinks::IOS_MORE_GAMES, &WebLinks::MAC_MORE_GAMES};
    static const std::vector<std::string> builtIn = {*links[0], *links[1], *links[2], *links[3], *links[4]};
    for (size_t i = 0; i < builtIn.size(); ++i) *links[i] = builtIn[i];
    ConfigLoader::configText = std::string(pairs::fuzz::Bytes(data, size));
    ConfigLoader::hasLoaded = true;
    WebLinks::RefreshLinkSettings(nullptr);  // answered at once: the text is in
    for (size_t i = 1; i < builtIn.size(); ++i) FUZZ_CHECK(*links[i] == builtIn[i] || WebLinks::IsAllowedAddress(*links[i]));
    FUZZ_CHECK(WebLinks::IsAllowedAddress(WebLinks::FeedbackMailAddress()));
    ConfigLoader::ParseValueOfKey("", "default");
    return 0;
}
