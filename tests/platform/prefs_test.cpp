// The preference store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

using namespace platform;
using pairs::test::Errors;

// The single error is the failed read. It must still be the only one after the file is written and
// read again, which shows that the replacement is valid.
TEST(Prefs, ACorruptFileIsLoggedReadAsEmptyAndReplacedByTheNextWrite) {
    auto dir = pairs::test::MakeTempDir("prefs");
    {
        std::ofstream(dir / "prefs.json") << "{ this is not json";
    }
    Log::SetStderr(false);
    Log::ClearCapture();
    Prefs p(dir / "prefs.json");
    EXPECT_EQ(Errors(), 1);
    // The default passed in comes back, so the corrupt file left no value behind.
    EXPECT_EQ(p.GetInt("music", 7), 7);
    p.SetInt("music", 0);
    p.SetString("language", "DE");
    Prefs again(dir / "prefs.json");
    EXPECT_EQ(again.GetInt("music", 7), 0);
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    std::filesystem::remove_all(dir);
}

TEST(Prefs, OnlyAChangeIsWritten) {
    auto dir = pairs::test::MakeTempDir("prefs");
    Prefs p(dir / "prefs.json");
    struct Step {
        const char* name;
        std::function<void()> act;
        bool writes;
    };
    // The steps share one store and run in order, each starting from what the one before left.
    // Number 0 and text "0" are different values, so changing between them writes in both
    // directions, while setting the same kind and value again does not.
    const Step steps[] = {
        {"a new key", [&] { p.SetInt("music", 1); }, true},
        {"the same value", [&] { p.SetInt("music", 1); }, false},
        {"another value", [&] { p.SetInt("music", 0); }, true},
        {"the same number as text", [&] { p.SetString("music", "0"); }, true},
        {"the same text", [&] { p.SetString("music", "0"); }, false},
        {"a number again", [&] { p.SetInt("music", 0); }, true},
        {"deleting a key that is not there", [&] { p.DeleteKey("language"); }, false},
        {"deleting one that is", [&] { p.DeleteKey("music"); }, true},
    };
    for (const auto& s : steps) {
        int before = p.writeCount();
        s.act();
        // Exactly one write for a change, so a setter that wrote twice would fail as well.
        EXPECT_EQ(p.writeCount() - before, s.writes ? 1 : 0) << s.name;
    }
    p.SetString("language", "DE");
    Prefs again(dir / "prefs.json");
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_FALSE(again.HasKey("music"));
    std::filesystem::remove_all(dir);
}

namespace {
// Gives an empty string for a file that cannot be opened.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The game's store: a setter returns before the file is written, and the file still ends up
// with every change, merged with what another copy wrote meanwhile.
TEST(Prefs, WrittenInTheBackgroundASetterDoesNotWaitForTheFile) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto file = dir / "prefs.json";
    {
        // This store writes in place, so the file is complete before the background store opens
        // it.
        Prefs first(file);
        first.SetInt("music", 0);
    }
    Prefs p(file);
    p.WriteInBackground();
    // Another copy of the game holds the file while it writes.
    int lock = ::open((dir / "prefs.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    // flock ties the lock to this one opening of the file, so it also shuts out the store's own
    // opening within the same process. That lets the test play the other copy.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    p.SetInt("launches", 5);  // with the lock taken, a write in place would wait here
    EXPECT_EQ(p.GetInt("launches"), 5) << "the value changes at once";
    EXPECT_EQ(FileText(file).find("launches"), std::string::npos) << "not written yet: the lock is held";
    EXPECT_EQ(p.writeCount(), 0);
    // Written past the store while the lock is held, as the other copy would do. It has no
    // launches, so the store must read the file again under the lock and add its change, not write
    // back what it read at the start.
    std::ofstream(file) << R"({"music": 0, "other": 3})";
    ::close(lock);
    // Closing the descriptor released the lock, so the waiting write can go ahead. Flush returns
    // only when it is done, and the checks below depend on that.
    p.Flush();
    EXPECT_EQ(p.writeCount(), 1);
    EXPECT_EQ(p.GetInt("other"), 3) << "what the other copy wrote is taken in";
    Prefs again(file);
    EXPECT_EQ(again.GetInt("launches"), 5);
    EXPECT_EQ(again.GetInt("other"), 3);
    EXPECT_EQ(again.GetInt("music", 1), 0);
    std::filesystem::remove_all(dir);
}

// A lock another copy holds for good: each setter returns at once (one waited for the write
// before it, seconds each), and quitting writes everything without the lock, saying so once.
TEST(Prefs, AHeldLockNeverHoldsUpASetterAndQuittingSaysSoOnce) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto file = dir / "prefs.json";
    Log::SetStderr(false);
    Log::ClearCapture();
    int lock = ::open((dir / "prefs.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    // Taken before the store is made and kept until after the last check, so neither its start nor
    // its end ever gets the lock.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    auto start = std::chrono::steady_clock::now();
    {
        // The inner block makes the store end while the lock is still held. Its destructor has to
        // bring out all three changes before the file is read again.
        Prefs p(file);
        p.WriteInBackground();
        p.SetInt("sound", 0);
        p.SetInt("music", 0);
        p.SetInt("launches", 3);
        // The time is only for the message. The proof is that no file exists yet, so a slow
        // machine cannot fail the check.
        auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first write waits for the lock on its own thread, the others wait their turn.
        EXPECT_FALSE(std::filesystem::exists(file)) << "three setters took " << took << " s: they waited for the writes";
        EXPECT_EQ(p.GetInt("launches"), 3);
    }
    Prefs after(file);
    EXPECT_EQ(after.GetInt("sound", 1), 0);
    EXPECT_EQ(after.GetInt("music", 1), 0);
    EXPECT_EQ(after.GetInt("launches"), 3);
    // Three changes were pending, but giving up on the lock is reported once and not for each of
    // them.
    EXPECT_EQ(Log::CountContaining("writing without the lock", LogLevel::Warning), 1);
    ::close(lock);
    Log::SetStderr(true);
    std::filesystem::remove_all(dir);
}

// Writes killed before their rename leave hidden temporary files; the next start removes them,
// but not while another copy holds the lock (it may be writing one), and nothing else.
TEST(Prefs, TheNextStartRemovesTheLeftoversOfKilledWrites) {
    for (bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere ? "the lock held by another copy" : "the lock free");
        auto dir = pairs::test::MakeTempDir("prefs");
        auto file = dir / "prefs.json";
        std::ofstream(file) << R"({"music": 0})";
        // Leftovers have the store's file name with a dot in front and exactly six letters or
        // digits behind. The names in the next list just miss that: four characters, seven, or
        // another file's name.
        const std::vector<std::string> leftovers = {".prefs.json.a1B2c3", ".prefs.json.XXXXXX", ".prefs.json.000000"};
        const std::vector<std::string> others = {"prefs.json", ".prefs.json.keep", ".prefs.json.a1B2c3d", ".other.json.a1B2c3",
                                                 "notes.txt"};
        // Cut off in the middle and holding music as 1, so a store that took its values from a
        // leftover would not give the 0 expected below.
        for (auto& n : leftovers) std::ofstream(dir / n) << R"({"music": 1, "half": )";
        for (auto& n : others) {
            if (n != "prefs.json") std::ofstream(dir / n) << "mine";
        }
        // Stays -1 when no lock is taken, which tells the end of the loop that there is nothing to
        // close.
        int lock = -1;
        if (heldElsewhere) {
            lock = ::open((dir / "prefs.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        }
        Prefs p(file);
        EXPECT_EQ(p.GetInt("music", 1), 0);
        // Leftovers must survive exactly when the lock is held elsewhere, so one comparison covers
        // both rounds.
        for (auto& n : leftovers) EXPECT_EQ(std::filesystem::exists(dir / n), heldElsewhere) << n;
        for (auto& n : others) EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
        if (lock >= 0) ::close(lock);
        std::filesystem::remove_all(dir);
    }
}

// The order shows in the result: if the deletion of language landed before its setter, the key
// would come back, and if the counter's writes were mixed up, it could end below 20.
TEST(Prefs, BackgroundWritesLandInOrderAndTheLastGoesOutBeforeTheStoreDoes) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto file = dir / "prefs.json";
    {
        Prefs p(file);
        p.WriteInBackground();
        p.SetString("language", "DE");
        for (int i = 1; i <= 20; ++i) p.SetInt("launches", i);
        p.DeleteKey("language");
        p.SetInt("music", 0);
    }
    Prefs after(file);
    EXPECT_EQ(after.Keys(), (std::vector<std::string>{"launches", "music"}));
    EXPECT_EQ(after.GetInt("launches"), 20);
    {
        Prefs p(file);
        p.WriteInBackground();
        p.SetInt("launches", 21);
        // Stands between two setters: it must remove both the 20 in the file and the 21 that may
        // not be written yet, but not music, which is set after it.
        p.DeleteAll();
        p.SetInt("music", 1);
        EXPECT_EQ(p.Keys(), (std::vector<std::string>{"music"}));
    }
    EXPECT_EQ(Prefs(file).Keys(), (std::vector<std::string>{"music"}));
    std::filesystem::remove_all(dir);
}

TEST(Prefs, AFailedBackgroundWriteKeepsItsChangeForTheNextWrite) {
    auto dir = pairs::test::MakeTempDir("prefs");
    // A plain file under the folder's name, so neither the folder nor anything in it can be
    // created until it is removed.
    auto blocker = dir / "data";
    std::ofstream(blocker) << "a file where the data folder should be";
    Log::SetStderr(false);
    Prefs p(blocker / "prefs.json");
    Log::ClearCapture();  // the read was refused too
    p.WriteInBackground();
    p.SetInt("launches", 2);
    p.Flush();
    EXPECT_EQ(Errors(), 1) << "the failed write is logged";
    // Only successful writes are counted. The value stays in memory all the same, as the next
    // check shows.
    EXPECT_EQ(p.writeCount(), 0);
    EXPECT_EQ(p.GetInt("launches"), 2);
    std::filesystem::remove(blocker);
    // Only music is set here. launches can reach the file only if the store still remembers that
    // its change was never written.
    p.SetInt("music", 0);
    p.Flush();
    Prefs again(blocker / "prefs.json");
    EXPECT_EQ(again.GetInt("launches"), 2) << "the change of the failed write came along";
    EXPECT_EQ(again.GetInt("music", 1), 0);
    Log::SetStderr(true);
    std::filesystem::remove_all(dir);
}
