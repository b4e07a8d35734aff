#pragma once
// The localization package: texts by key, the current language.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Prefs;

// Texts by key in the current language. Language files are lang/CODE.json in the asset
// folders: one JSON object of keys to texts, in UTF-8.
class Localization {
public:
    Localization(std::vector<std::filesystem::path> assetDirs, Prefs& prefs);

    // Codes that have a file, sorted.
    const std::vector<std::string>& AvailableCodes() const { return codes_; }
    // A missing key comes back as "#!#" + key + "#!#".
    std::string Get(const std::string& key) const;
    const std::string& CurrentCode() const { return current_; }
    // Switches and remembers the choice; false if there is no file for the code.
    bool SetLanguage(const std::string& code);
    // Start-up choice: remembered, else the device's, else "EN".
    void ChooseStartLanguage(const std::string& deviceCode);
    // The device language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as one of our codes.
    static std::string DeviceLanguageFromEnvironment();

    static constexpr const char* kPrefKey = "language";

private:
    void LoadTexts(const std::string& code);
    std::vector<std::filesystem::path> dirs_;
    Prefs& prefs_;
    std::vector<std::string> codes_;
    std::string current_;
    std::map<std::string, std::string> texts_;
};

}  // namespace platform
