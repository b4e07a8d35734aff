// The preference store: one JSON file, every change written at once and atomically.
#include "platform/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>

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
// folder take turns. A lock that can't be had within a short time is given up on: a write
// without it is better than one that never happens.
class FileLock {
public:
    FileLock(const std::filesystem::path& file, const std::atomic<bool>* hurry, std::atomic<bool>* warned) {
        auto lockFile = file;
        lockFile += ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Prefs::kLockPatienceMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until ||
                (hurry && hurry->load())) {
                if (!warned || !warned->exchange(true))
                    Log::Warning("Preferences: " + lockFile.string() +
                                 " is held by another program; writing without the lock");
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Only if no one holds it now.
    static int TryNow(const std::filesystem::path& file) {
        auto lockFile = file;
        lockFile += ".lock";
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            fd = -1;
        }
        return fd;
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The temporary files of writes that were killed before their rename (".prefs.json.XXXXXX", as
// Files::WriteAllText names them). Removed only while the lock is free: a copy that is writing
// holds it.
void RemoveLeftovers(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_directory(file.parent_path(), ec)) return;
    int lock = FileLock::TryNow(file);
    if (lock < 0) return;
    const std::string prefix = "." + file.filename().string().substr(0, 200) + ".";
    int removed = 0;
    for (auto it = std::filesystem::directory_iterator(file.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool random = true;
        for (size_t i = prefix.size(); i < name.size(); ++i) random = random && std::isalnum((unsigned char)name[i]);
        std::error_code e2;
        auto st = it->symlink_status(e2);
        if (!random || e2 || (st.type() != std::filesystem::file_type::regular && st.type() != std::filesystem::file_type::symlink))
            continue;
        if (std::filesystem::remove(it->path(), e2)) ++removed;
    }
    ::close(lock);
    if (removed)
        Log::Info("Preferences: removed " + std::to_string(removed) + " unfinished write" + (removed > 1 ? "s" : "") +
                  " left by a copy that was stopped");
}

}  // namespace

// One thread that writes the store's changes in order. Changes handed over while a write is
// under way wait in next_, later ones merged in, and go out together.
struct Prefs::Writer {
    explicit Writer(std::filesystem::path f, std::atomic<bool>* warned) : file(std::move(f)), warned(warned) {
        thread = std::thread([this] { Run(); });
    }
    ~Writer() {
        {
            std::lock_guard l(m);
            stop = true;
        }
        cv.notify_all();
        thread.join();
    }
    void Hand(Changes c) {
        {
            std::lock_guard l(m);
            if (!next || c.cleared) {
                next = std::move(c);
            } else {
                for (auto& [k, v] : c.keys) next->keys[k] = std::move(v);
                next->serial = c.serial;
            }
        }
        cv.notify_all();
    }
    std::vector<Written> TakeDone() {
        std::lock_guard l(m);
        return std::exchange(done, {});
    }
    // Until every change handed over is written; a wait for the lock ends at once.
    void WaitIdle() {
        hurry = true;
        std::unique_lock l(m);
        cv.wait(l, [&] { return !busy && !next; });
        hurry = false;
    }

    void Run() {
        for (;;) {
            Changes c;
            {
                std::unique_lock l(m);
                cv.wait(l, [&] { return stop || next; });
                if (!next) return;
                c = std::move(*next);
                next.reset();
                busy = true;
            }
            Outcome o = WriteChanges(file, c, {&hurry, warned});
            {
                std::lock_guard l(m);
                done.push_back({std::move(o), std::move(c)});
                busy = false;
            }
            cv.notify_all();
        }
    }

    const std::filesystem::path file;
    std::atomic<bool>* const warned;
    std::atomic<bool> hurry{false};
    std::mutex m;
    std::condition_variable cv;
    std::optional<Changes> next;
    bool busy = false, stop = false;
    std::vector<Written> done;
    std::thread thread;
};

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    RemoveLeftovers(file_);
    values_ = Load(file_, false);
}

std::map<std::string, int> Prefs::PeekInts(const std::filesystem::path& file) {
    std::map<std::string, int> ints;
    for (auto& [k, v] : Load(file, true))
        if (auto* i = std::get_if<int>(&v)) ints[k] = *i;
    return ints;
}

Prefs::~Prefs() {
    Flush();
    writer_.reset();
}

std::map<std::string, Prefs::Value> Prefs::Load(const std::filesystem::path& file, bool quiet) {
    std::map<std::string, Value> v;
    std::string text, err;
    nlohmann::json j;
    if (!ReadPrefsFile(file, text, err)) {
        if (!quiet) Log::Error("Preferences file " + file.string() + " cannot be read (" + err + "); starting with empty preferences");
        return v;
    }
    if (text.empty() && err.empty()) return v;
    if (!ParseJsonText(text, j, err) || !j.is_object()) {
        if (!quiet)
            Log::Error("Preferences file " + file.string() + " is corrupt (" +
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
            Log::Error("Preferences file " + file.string() + ": the value of '" + k + "' (" + JsonForMessage(x, 60) +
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

void Prefs::WriteInBackground() {
#ifndef __EMSCRIPTEN__
    if (writer_) return;
    try {
        writer_ = std::make_unique<Writer>(file_, &warned_);
    } catch (const std::system_error&) {
        // No thread to be had: written in place, as before.
    }
#endif
}

void Prefs::Flush() {
    if (!writer_) return;
    writer_->WaitIdle();
    TakeInDone();
}

void Prefs::TakeInDone() {
    if (!writer_) return;
    for (auto& w : writer_->TakeDone()) TakeIn(w.outcome, w.changes);
}

void Prefs::TakeInFile() {
    TakeInDone();
    if (cleared_ || unsettledClear_) return;  // a DeleteAll not written yet: the file's keys don't count
    auto merged = Load(file_, true);
    for (auto& k : changed_) {
        if (auto it = values_.find(k); it != values_.end()) merged[k] = it->second;
        else merged.erase(k);
    }
    for (auto& [k, serial] : unsettled_) {
        if (auto it = values_.find(k); it != values_.end()) merged[k] = it->second;
        else merged.erase(k);
    }
    values_ = std::move(merged);
}

void Prefs::Write() {
    Changes changes;
    changes.cleared = cleared_;
    for (auto& k : changed_) {
        auto it = values_.find(k);
        changes.keys[k] = it != values_.end() ? std::optional<Value>(it->second) : std::nullopt;
    }
    changes.serial = ++serial_;
    for (auto& [k, v] : changes.keys) unsettled_[k] = changes.serial;
    if (changes.cleared) unsettledClear_ = changes.serial;
    changed_.clear();
    cleared_ = false;
    if (writer_) {
        TakeInDone();
        writer_->Hand(std::move(changes));
        return;
    }
    TakeIn(WriteChanges(file_, changes, {nullptr, &warned_}), changes);
}

void Prefs::TakeIn(const Outcome& outcome, const Changes& written) {
    // Keys whose last change was in this write (or an earlier one) are settled now.
    for (auto it = unsettled_.begin(); it != unsettled_.end();)
        it = it->second <= written.serial ? unsettled_.erase(it) : std::next(it);
    const bool laterClear = unsettledClear_ > written.serial;
    if (!laterClear) unsettledClear_ = 0;
    if (!outcome) {
        // The changes stay pending for the next write; later ones already are.
        for (auto& [k, v] : written.keys) changed_.insert(k);
        cleared_ = cleared_ || written.cleared;
        return;
    }
    ++writes_;
    if (cleared_ || laterClear) return;  // DeleteAll since: nothing of the file's counts any more
    // What another copy of the game wrote meanwhile shows here too, except where this store
    // changed since.
    auto merged = *outcome;
    auto keep = [&](const std::string& k) {
        if (auto it = values_.find(k); it != values_.end()) merged[k] = it->second;
        else merged.erase(k);
    };
    for (auto& k : changed_) keep(k);
    for (auto& [k, serial] : unsettled_) keep(k);
    values_ = std::move(merged);
}

Prefs::Outcome Prefs::WriteChanges(const std::filesystem::path& file, const Changes& changes, LockWait wait) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    FileLock lock(file, wait.hurry, wait.warned);
    // What another copy of the game wrote meanwhile stays, except where this one changed it.
    auto merged = changes.cleared ? std::map<std::string, Value>{} : Load(file, true);
    for (auto& [k, v] : changes.keys) {
        if (v) merged[k] = *v;
        else merged.erase(k);
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : merged) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else j[k] = std::get<std::string>(v);
    }
    try {
        Files::WriteAllText(file, j.dump(2) + "\n");
    } catch (const FileError& e) {
        Log::Error("Preferences could not be written to " + file.string() + " (" + e.what() + ")");
        return std::nullopt;
    }
    return merged;
}

}  // namespace platform
