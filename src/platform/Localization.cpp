// Texts by key in the current language, from the language files.
#include "platform/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Locale.h"
#include "platform/Prefs.h"

namespace platform {



// Collects the codes once, so files added later are not noticed. The set removes duplicates
// between folders and sorts the codes, which the binary searches below rely on.
Localization::Localization(std::vector<std::filesystem::path> dirs, Prefs& prefs) : dirs_(std::move(dirs)), prefs_(prefs) {
    std::set<std::string> codes;
    for (auto& d : dirs_) {
        std::error_code ec;
        auto lang = d / "lang";
        if (!std::filesystem::is_directory(lang, ec)) continue;
        for (auto& e : std::filesystem::directory_iterator(lang, ec))
            if (e.path().extension() == ".json") codes.insert(e.path().stem().string());
    }
    codes_.assign(codes.begin(), codes.end());
}

// The marks make a missing text visible on screen and still name its key.
std::string Localization::Get(const std::string& key) const {
    auto it = texts_.find(key);
    if (it == texts_.end()) return "#!#" + key + "#!#";
    return it->second;
}

void Localization::LoadTexts(const std::string& code) {
    // Cleared first, so that after a failure no texts of the previous language remain.
    texts_.clear();
    // The first folder that has the file wins; the files of several folders are not merged.
    for (auto& d : dirs_) {
        auto file = d / "lang" / (code + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            nlohmann::json j;
            std::string err;
            if (!ParseJsonText(ss.str(), j, err)) throw std::runtime_error(err);
            if (!j.is_object()) throw std::runtime_error("the file does not hold a JSON object");
            // Filled apart from texts_, so a bad value halfway through leaves no partial set of
            // texts.
            std::map<std::string, std::string> t;
            for (auto& [k, v] : j.items()) {
                if (!v.is_string()) throw std::runtime_error("the value of '" + k + "' is not a text");
                t[k] = v.get<std::string>();
            }
            texts_ = std::move(t);
        } catch (const std::exception& e) {
            Log::Error("Language file " + file.string() + " is malformed (" + e.what() + "); it has no texts");
        }
        // Reached after a malformed file too: later folders are not tried as a replacement.
        return;
    }
}

// An unknown code is refused before anything changes, so the current language and its texts stay
// in use.
bool Localization::SetLanguage(const std::string& code) {
    if (!std::binary_search(codes_.begin(), codes_.end(), code)) {
        Log::Error("There is no language file for '" + code + "'");
        return false;
    }
    current_ = code;
    LoadTexts(code);
    // The preference is written only when it differs from the stored one.
    if (prefs_.GetString(kPrefKey) != code) prefs_.SetString(kPrefKey, code);
    return true;
}

void Localization::ChooseStartLanguage(const std::string& deviceCode) {
    auto has = [&](const std::string& c) { return std::binary_search(codes_.begin(), codes_.end(), c); };
    std::string remembered = prefs_.GetString(kPrefKey);
    // A remembered code whose file is gone falls through to the device's code. "EN" is taken
    // unchecked: without its file texts_ stays empty and Get returns marked keys.
    std::string pick = has(remembered) ? remembered : has(deviceCode) ? deviceCode : "EN";
    current_ = pick;
    LoadTexts(pick);  // the start-up choice is not a choice of the player's: not remembered
}

// The first variable that yields a code wins. With LC_ALL=C and LANG=de_AT.UTF-8, the first gives
// "" and the search goes on to "DE".
std::string Localization::DeviceLanguageFromEnvironment() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s = v;
        // "de:en" becomes "de". If the first entry gives no code, the next variable is tried, not
        // the next entry.
        if (std::string_view(var) == "LANGUAGE") s = s.substr(0, s.find(':'));  // a list; the first wins
        std::string code = LocaleToCode(s);
        if (!code.empty()) return code;
    }
    return "";
}

}  // namespace platform
