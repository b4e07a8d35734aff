#include "platform/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Files.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/WebFetch.h"

namespace platform {
namespace {

// The whole file, if it is a regular file of a sane size. Opened without blocking, so that a
// FIFO in its place can't stop the start; a device such as /dev/zero is not read at all.
bool ReadPrefsFile(const std::filesystem::path& file, std::string& out, std::string& err) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // no file yet: no preferences
        err = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) err = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) ok = false, err = "it is not a regular file";
    else if (size_t(st.st_size) > Prefs::kMaxFileBytes) ok = false, err = "it is larger than 1 MiB";
    char buf[8192];
    while (ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false, err = std::strerror(errno);
        else if (n == 0) break;
        else out.append(buf, size_t(n));
        if (out.size() > Prefs::kMaxFileBytes) ok = false, err = "it is larger than 1 MiB";
    }
    ::close(fd);
    return ok;
}

bool IsStorable(const std::string& key, const std::string* text) {
    if (IsValidUtf8(key) && (!text || IsValidUtf8(*text))) return true;
    Log::Error("Preference '" + JsonForMessage(key, 60) + "' is not stored: " +
               (IsValidUtf8(key) ? "its text" : "its key") + " is not valid UTF-8");
    return false;
}

// Held while the file is read and replaced, so that two copies of the game on one data
// folder take turns. A lock that can't be had within a few seconds is given up on: a
// write without it is better than a game that hangs.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file) {
        auto lockFile = file;
        lockFile += ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
                Log::Warning("Preferences: " + lockFile.string() + " could not be locked; writing without the lock");
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { values_ = Load(false); }

std::map<std::string, Prefs::Value> Prefs::Load(bool quiet) const {
    std::map<std::string, Value> v;
    std::string text, err;
    nlohmann::json j;
    if (!ReadPrefsFile(file_, text, err)) {
        if (!quiet) Log::Error("Preferences file " + file_.string() + " cannot be read (" + err + "); starting with empty preferences");
        return v;
    }
    if (text.empty() && err.empty()) return v;
    if (!ParseJsonText(text, j, err) || !j.is_object()) {
        if (!quiet)
            Log::Error("Preferences file " + file_.string() + " is corrupt (" +
                       (err.empty() ? std::string("the file does not hold a JSON object") : err) +
                       "); starting with empty preferences");
        return v;
    }
    for (auto& [k, x] : j.items()) {
        if (x.is_number_integer() && (x.is_number_unsigned() ? x.get<uint64_t>() <= uint64_t(INT_MAX)
                                                              : x.get<int64_t>() >= INT_MIN && x.get<int64_t>() <= INT_MAX))
            v[k] = x.get<int>();
        else if (x.is_string())
            v[k] = x.get<std::string>();
        else if (!quiet)
            Log::Error("Preferences file " + file_.string() + ": the value of '" + k + "' (" + JsonForMessage(x, 60) +
                       ") is neither a whole number nor a text; that key is left out");
    }
    return v;
}

std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

int Prefs::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

// A value set to what it already is writes nothing: screens set their preferences each time
// they load, and each write costs an fsync.
void Prefs::SetInt(const std::string& key, int value) {
    if (!IsStorable(key, nullptr)) return;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == std::variant<int, std::string>(value)) return;
    values_[key] = value;
    changed_.insert(key);
    Write();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    if (!IsStorable(key, &value)) return;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == std::variant<int, std::string>(value)) return;
    values_[key] = value;
    changed_.insert(key);
    Write();
}

void Prefs::DeleteKey(const std::string& key) {
    if (!values_.erase(key)) return;
    changed_.insert(key);
    Write();
}

void Prefs::DeleteAll() {
    values_.clear();
    changed_.clear();
    cleared_ = true;
    Write();
}

void Prefs::Write() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    FileLock lock(file_);
    // What another copy of the game wrote meanwhile stays, except where this one changed it.
    auto merged = cleared_ ? std::map<std::string, Value>{} : Load(true);
    for (auto& k : changed_) {
        if (auto it = values_.find(k); it != values_.end()) merged[k] = it->second;
        else merged.erase(k);
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : merged) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else j[k] = std::get<std::string>(v);
    }
    try {
        Files::WriteAllText(file_, j.dump(2) + "\n");
    } catch (const FileError& e) {
        // The changes stay pending for the next write.
        Log::Error("Preferences could not be written to " + file_.string() + " (" + e.what() + ")");
        return;
    }
    values_ = std::move(merged);
    changed_.clear();
    cleared_ = false;
    ++writes_;
}

}  // namespace platform
