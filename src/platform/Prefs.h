#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The preference store: integers and texts by key, in one small JSON file. Every change
// is written at once, atomically (a fresh temporary file, fsync, rename). A value that does
// not read well is logged and left out; the other keys are kept. Two copies of the game may
// share the file: a write takes a lock, reads the file again and changes only the keys this
// store changed since its last write. Setting a value to what it already is writes nothing.
class Prefs {
public:
    // A larger file is not a preference file (the real one is well under a kilobyte).
    static constexpr size_t kMaxFileBytes = 1 << 20;

    explicit Prefs(std::filesystem::path file);

    int GetInt(const std::string& key, int def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    std::vector<std::string> Keys() const;
    // A key or text that is not valid UTF-8 can't be stored in the file: it is logged and
    // not stored at all.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Written through already; kept for callers that want to say so.
    void Save() { Write(); }
    const std::filesystem::path& path() const { return file_; }
    int writeCount() const { return writes_; }

private:
    using Value = std::variant<int, std::string>;
    // The file's keys; faults are logged unless quiet.
    std::map<std::string, Value> Load(bool quiet) const;
    void Write();
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;  // set or deleted since the last write
    bool cleared_ = false;           // DeleteAll since the last write
    int writes_ = 0;
};

}  // namespace platform
