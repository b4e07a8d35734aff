#pragma once
// The preference store.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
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
//
// The game's store writes on a thread of its own (WriteInBackground): a write's fsync can take
// tens of milliseconds on a busy disk, and the launch counter changes on every start, before
// the first frame. The values change at once; the writes follow one after another, each as
// safe as ever (changes made while one is under way go out together in the next), and Flush
// (or the destructor) waits for the last. A setter never waits: not for the disk, not for the
// lock another copy holds.
//
// A write killed half-way leaves its temporary file behind; the next store made on the file
// removes such leftovers, when no other copy is writing.
class Prefs {
public:
    // A larger file is not a preference file (the real one is well under a kilobyte).
    static constexpr size_t kMaxFileBytes = 1 << 20;

    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The whole numbers in a file, read without a word in the log and without touching the
    // file: a look before the store itself is opened (which reports what is wrong with it).
    static std::map<std::string, int> PeekInts(const std::filesystem::path& file);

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
    // Writes done (in the background: done and taken in by Flush or the next write).
    int writeCount() const { return writes_; }

    // From now on each write runs on a thread of its own (in the browser build, which has
    // no threads, writes stay as they are).
    void WriteInBackground();
    // Waits for the background writes to end; a write waiting for the lock stops waiting and
    // goes ahead without it. One that failed leaves its changes pending, as a failed write
    // always does.
    void Flush();

    // Takes in what the file holds now (written by another copy or, in the browser, for another
    // tab), except the keys this store changed and has not written yet.
    void TakeInFile();

    // How long a write waits for the lock another copy holds before it goes ahead without it
    // (with one line in the log per store).
    static constexpr int kLockPatienceMs = 2000;

private:
    using Value = std::variant<int, std::string>;
    // What one write puts in the file: the keys changed (a key without a value is deleted)
    // over what the file holds then, or over nothing after DeleteAll.
    struct Changes {
        std::map<std::string, std::optional<Value>> keys;
        bool cleared = false;
        uint64_t serial = 0;  // of the last change in it
    };
    // The file's keys afterwards, or nothing when it could not be written.
    using Outcome = std::optional<std::map<std::string, Value>>;
    struct Written {
        Outcome outcome;
        Changes changes;
    };
    // The thread that writes in the background (Prefs.cpp).
    struct Writer;
    // How a write takes the lock: whether to stop waiting (set by Flush), and whether the
    // store has said once already that it wrote without the lock.
    struct LockWait {
        const std::atomic<bool>* hurry = nullptr;
        std::atomic<bool>* warned = nullptr;
    };
    static std::map<std::string, Value> Load(const std::filesystem::path& file, bool quiet);
    static Outcome WriteChanges(const std::filesystem::path& file, const Changes& changes, LockWait wait);
    void Write();
    // Takes in the background writes that have ended, without waiting.
    void TakeInDone();
    // Takes in what a write found in the file, except where this store changed since.
    void TakeIn(const Outcome& outcome, const Changes& written);
    std::filesystem::path file_;
    std::unique_ptr<Writer> writer_;
    std::atomic<bool> warned_{false};
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;  // set or deleted since the last write was handed out
    bool cleared_ = false;           // DeleteAll since then
    uint64_t serial_ = 0;            // of the last write handed out
    // Keys (and DeleteAll) handed to writes not taken in yet, by the serial of the last write
    // that holds them: what the file says of them is older than what this store holds.
    std::map<std::string, uint64_t> unsettled_;
    uint64_t unsettledClear_ = 0;
    int writes_ = 0;
};

}  // namespace platform
