#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace platform {

// The preference store: integers and texts by key, in one small JSON file. Every change
// is written at once, atomically (temp file, fsync, rename). A corrupt file is logged and
// read as empty; the next write replaces it.
class Prefs {
public:
    explicit Prefs(std::filesystem::path file);

    int GetInt(const std::string& key, int def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Written through already; kept for callers that want to say so.
    void Save() { Write(); }
    const std::filesystem::path& path() const { return file_; }
    int writeCount() const { return writes_; }

private:
    void Read();
    void Write();
    std::filesystem::path file_;
    std::map<std::string, std::variant<int, std::string>> values_;
    int writes_ = 0;
};

}  // namespace platform
