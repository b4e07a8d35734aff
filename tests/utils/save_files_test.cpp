// Save files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "SaveRecords.h"
#include "TestEngine.h"
#include "platform/Prefs.h"
#include "utils/IOUtils.h"
#include "utils/PrefsBackup.h"
#include "utils/XMLSerialization.h"

using namespace pairs;
using pairs::test::TestEngine;
namespace fs = std::filesystem;

namespace {

// Writes straight to disk without the code under test. Binary mode keeps the bytes as given, and
// truncation drops any earlier content.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Returns the raw bytes, byte-order mark included. A file that can't be opened gives an empty
// string, the same as an empty file.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Paths relative to dir, subfolders and their contents included. Two listings taken before and
// after a call show whether it added or removed a file, but not whether it changed one.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
    return names;
}

// What the call threw, or "" when it returned.
std::string ErrorOf(const std::function<void()>& call) {
    // Only exceptions derived from std::exception are turned into text; anything else passes
    // through and fails the test.
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

struct SaveFixture {
    TestEngine t;
    // The tests that build file names by hand rely on this default scene, which makes the path
    // save_GameMemoryCards, then the suffix, then .xml.
    explicit SaveFixture(const std::string& scene = "GameMemoryCards") { SetScene(scene); }
    // The save path takes the loaded scene's name; no scene file is needed for that.
    void SetScene(const std::string& name) { t.engine->activeScene().name = name; }
    // Where save and object files go.
    fs::path Dir() const { return platform::Files::PersistentDataPath(); }
};

// Makes writes fail half way for this process, root included: a file may not grow past
// `bytes` while it lives. The signal the kernel sends for it is ignored, so that the write
// fails with an error instead.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because its default action would end the
    // process at the first write that is too long. Only the soft limit changes; the hard limit
    // stays, so the destructor can raise the soft one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &oldAction_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // Undone in reverse order: the limit goes first, so there is no moment at which it still holds
    // while the signal has its old action back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
};

}  // namespace

TEST(SaveFiles, ThePathComesFromTheSceneAndTheSuffix) {
    struct Case {
        const char* scene;
        const char* suffix;
        const char* file;
    } cases[] = {{"StartScreen", "", "save_StartScreen.xml"},
                 {"GameMemoryCards", "_2", "save_GameMemoryCards_2.xml"},
                 {"DifficultySelection", "-backup", "save_DifficultySelection-backup.xml"}};
    SaveFixture f;
    for (auto& c : cases) {
        f.SetScene(c.scene);
        // The scene name is read at the time of the call, since one engine serves all the cases
        // and only the name changes between them.
        EXPECT_EQ(IOUtils::FileSuffixToPath(c.suffix), f.Dir().string() + "/" + c.file);
    }
}

TEST(SaveFiles, SavingReplacesTheWholeTextAndLoadingGivesItBack) {
    SaveFixture f;
    // Holds a CRLF, a lone LF and multi-byte characters, so any conversion of line endings or
    // encoding on the way would change the text.
    const std::string text = "<save>\r\n  Zoë 🐘 & friends\n</save>";
    IOUtils::SaveToFile(std::string(5000, 'x'));
    IOUtils::SaveToFile(text);
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile(""), text) << "a shorter second text fully replaces the first";
    // Reading the raw file as well rules out a change made on saving that loading happens to
    // reverse.
    EXPECT_EQ(ReadBytes(f.Dir() / "save_GameMemoryCards.xml"), text);

    IOUtils::SaveToFile("second", "_2");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_2"), "second");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile(""), text) << "each suffix is its own file";

    // A leading byte-order mark (another program's, or in the saved text) is dropped on reading.
    WriteBytes(f.Dir() / "save_GameMemoryCards_bom.xml", "\xEF\xBB\xBF<a>é</a>");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_bom"), "<a>é</a>");
    IOUtils::SaveToFile("\xEF\xBB\xBF\xEF\xBB\xBFtwo marks", "_bom");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_bom"), "\xEF\xBB\xBFtwo marks") << "only the first mark is a mark";

    auto files = Listing(f.Dir());
    // The preference store lives in the same folder and is no save file, so it is taken out before
    // the comparison. Erasing a name that is not there does nothing.
    files.erase("prefs.json");
    EXPECT_EQ(files, (std::set<std::string>{"save_GameMemoryCards.xml", "save_GameMemoryCards_2.xml",
                                            "save_GameMemoryCards_bom.xml"}))
        << "no temporary file is left behind";
}

TEST(SaveFiles, ASaveFileBelongsToTheSceneItWasWrittenIn) {
    SaveFixture f("GameMemoryCards");
    EXPECT_FALSE(IOUtils::SaveFileExists());
    IOUtils::SaveToFile("round 3");
    EXPECT_TRUE(IOUtils::SaveFileExists());
    EXPECT_FALSE(IOUtils::SaveFileExists("_2"));
    f.SetScene("StartScreen");
    EXPECT_FALSE(IOUtils::SaveFileExists());
    // Loading looks for save_StartScreen.xml, which was never written, and so throws although the
    // other scene's save is still there.
    EXPECT_NE(ErrorOf([] { IOUtils::LoadXMLDataFromFile(""); }), "");
    f.SetScene("GameMemoryCards");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile(""), "round 3");
}

TEST(SaveFiles, RenameMovesAnExistingFileAndNeverOverwrites) {
    SaveFixture f;
    IOUtils::SaveToFile("old", "_a");
    IOUtils::RenameSaveFile("_a", "_b");
    EXPECT_FALSE(IOUtils::SaveFileExists("_a"));
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_b"), "old");

    // A missing old file: nothing changes and nothing is reported.
    auto before = Listing(f.Dir());
    platform::Log::ClearCapture();
    // The target _b exists here, so the missing source has to end the call before the target
    // matters; otherwise this would fail like the rename onto an existing file below.
    EXPECT_EQ(ErrorOf([] { IOUtils::RenameSaveFile("_missing", "_b"); }), "");
    EXPECT_EQ(Listing(f.Dir()), before);
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_b"), "old");
    EXPECT_TRUE(platform::Log::Captured().empty());

    // Moving onto an existing file fails to the caller and keeps both.
    IOUtils::SaveToFile("other", "_c");
    std::string err = ErrorOf([] { IOUtils::RenameSaveFile("_c", "_b"); });
    // A plain POSIX rename would silently replace the target. This is the system's message for
    // refusing to do so.
    EXPECT_NE(err.find("File exists"), std::string::npos) << err;
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_b"), "old");
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("_c"), "other");
}

TEST(SaveFiles, DeleteSaveFileLogsItsFailuresInsteadOfThrowing) {
    SaveFixture f;
    IOUtils::SaveToFile("x");
    IOUtils::DeleteSaveFile();
    EXPECT_FALSE(IOUtils::SaveFileExists());

    platform::Log::ClearCapture();
    IOUtils::DeleteSaveFile("_never_written");
    EXPECT_TRUE(platform::Log::Captured().empty()) << "deleting a missing file is not an error";

    // A folder where the save file should be can't be deleted as a file, root or not.
    fs::create_directory(f.Dir() / "save_GameMemoryCards_dir.xml");
    EXPECT_NO_THROW(IOUtils::DeleteSaveFile("_dir"));
    // The capture was cleared above and the missing file logged nothing, so the single line comes
    // from the folder.
    ASSERT_EQ(platform::Log::Captured().size(), 1u);
    auto& line = platform::Log::Captured()[0];
    EXPECT_EQ(line.level, platform::LogLevel::Info);
    // The file system's message alone, as the same failure reaches a caller of the file layer.
    EXPECT_EQ(line.text, ErrorOf([&] { platform::Files::Delete(f.Dir() / "save_GameMemoryCards_dir.xml"); }));
    EXPECT_NE(line.text.find((f.Dir() / "save_GameMemoryCards_dir.xml").string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("Is a directory"), std::string::npos) << line.text;
    EXPECT_TRUE(fs::is_directory(f.Dir() / "save_GameMemoryCards_dir.xml"));
}

TEST(SaveFiles, FileAndXmlFaultsReachTheCaller) {
    SaveFixture f;
    // Tests run as root, for whom a folder without write permission is still writable; a
    // "folder" that is a regular file can't be written by anyone.
    WriteBytes(f.Dir() / "not_a_folder", "plain file");
    // The SaveScore element is never closed, which makes the XML malformed.
    WriteBytes(f.Dir() / "broken.xml", "<SaveScore><points type=\"number\">1</points>");
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;  // parts of the error's message
        // The part of the path the message must contain. An empty string is found in any text, so
        // the rows that leave it empty check the message alone.
        std::string path;
    } cases[] = {
        {"reading a missing save file", [] { IOUtils::LoadXMLDataFromFile("_missing"); }, "No such file or directory",
         "save_GameMemoryCards_missing.xml"},
        {"loading a missing object file", [] { XMLSerialization::LoadObjectFromCacheFile<pairs::test::SaveScore>("none"); },
         "No such file or directory", (platform::Files::TemporaryCachePath() / "none").string()},
        {"writing into a folder that can't be written",
         [&] { XMLSerialization::CreateXML((f.Dir() / "not_a_folder" / "x.xml").string(), "data"); }, "Not a directory",
         "not_a_folder/x.xml"},
        {"writing where a folder is", [&] { XMLSerialization::CreateXML(f.Dir().string(), "data"); }, "cannot write", ""},
        {"reading a folder as a file", [&] { XMLSerialization::LoadXML(f.Dir().string()); }, "Is a directory", ""},
        {"loading malformed XML", [] { XMLSerialization::LoadObjectFromPersistentFile<pairs::test::SaveScore>("broken.xml"); },
         "malformed XML", ""},
    };
    for (auto& c : cases) {
        std::string err = ErrorOf(c.call);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.path), std::string::npos) << c.what << ": the error names the file: " << err;
    }
    // The write that used this file as a folder must leave its content as it was.
    EXPECT_EQ(ReadBytes(f.Dir() / "not_a_folder"), "plain file");
}

TEST(SaveFiles, AnUnwritablePersistentFolderFailsEverySave) {
    // A data folder whose parent is a regular file can't be made or written, root or not.
    auto base = pairs::test::MakeTempDir("unwritable");
    WriteBytes(base / "file", "x");
    {
        TestEngine t(base / "file" / "data");
        t.engine->activeScene().name = "StartScreen";
        std::string err = ErrorOf([] { IOUtils::SaveToFile("data"); });
        EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
        // The cache folder lies under the same data folder, so object files fail for the same
        // reason as saves.
        err = ErrorOf([] { XMLSerialization::SaveObjectToCacheFile(pairs::test::SaveScore{1, "a"}, "score"); });
        EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
        // The existence test answers false here, where the writes above throw.
        EXPECT_FALSE(IOUtils::SaveFileExists());
    }
    fs::remove_all(base);
}

TEST(SaveFiles, AFailedSaveLeavesTheOldFileAndNoPartialFile) {
    SaveFixture f;
    IOUtils::SaveToFile("the old save");
    auto before = Listing(f.Dir());
    // At 256 KiB against a limit of 4096 bytes, the write fails after part of the text could
    // already be on disk.
    std::string big(256 * 1024, 'y');
    std::string err;
    {
        FileSizeLimit limit(4096);  // nothing may print in here: a redirected log would fail too
        err = ErrorOf([&] { IOUtils::SaveToFile(big); });
    }
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_NE(err.find("save_GameMemoryCards.xml"), std::string::npos) << err;
    // The old text survives because the new one goes to a temporary file first and takes the save
    // file's place only once it is complete.
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile(""), "the old save");
    EXPECT_EQ(Listing(f.Dir()), before) << "the temporary file was removed";

    // And the same write succeeds without the limit.
    IOUtils::SaveToFile(big);
    EXPECT_EQ(IOUtils::LoadXMLDataFromFile("").size(), big.size());
}

TEST(SaveFiles, NamesThatWouldLeaveTheFolderAreRefused) {
    SaveFixture f;
    fs::path outside = f.Dir().parent_path();
    auto before = Listing(f.Dir());
    // A parent folder, a subfolder, the two dot names, an empty name and an absolute path: each is
    // refused with the same message before anything is written.
    for (std::string name : {"../escape.xml", "sub/x.xml", "..", ".", "", "/tmp/abs.xml"}) {
        std::string err = ErrorOf([&] { XMLSerialization::SaveObjectToPersistentFile(pairs::test::SaveScore{}, name); });
        EXPECT_NE(err.find("is not a file name inside the folder"), std::string::npos) << "'" << name << "': " << err;
    }
    // The suffix becomes part of the file name, so this asks for
    // save_GameMemoryCards/../../escape.xml, which would resolve to escape.xml beside the data
    // folder. The first name in the loop aims at the same place, and the check below covers both.
    std::string err = ErrorOf([] { IOUtils::SaveToFile("x", "/../../escape"); });
    EXPECT_NE(err.find("is not a file name inside the folder"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(outside / "escape.xml"));
    EXPECT_EQ(Listing(f.Dir()), before);
}

TEST(SaveFiles, PrefsBackupHooksChangeNothing) {
    SaveFixture f;
    f.t.engine->prefs().SetInt("music", 0);
    // The write count also catches a store that is rewritten with identical bytes, which comparing
    // the file's content would miss.
    int writes = f.t.engine->prefs().writeCount();
    auto before = Listing(f.Dir());
    std::string prefsFile = ReadBytes(f.t.engine->prefs().path());
    platform::Log::ClearCapture();

    PrefsBackup::ImportPrefs();
    PrefsBackup::ExportPrefs();

    // The default of 1 differs from the stored 0, so a lost key would show.
    EXPECT_EQ(f.t.engine->prefs().GetInt("music", 1), 0);
    EXPECT_EQ(f.t.engine->prefs().writeCount(), writes);
    EXPECT_EQ(ReadBytes(f.t.engine->prefs().path()), prefsFile);
    EXPECT_EQ(Listing(f.Dir()), before);
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST(SaveFiles, ExistenceTestsAnswerFalseForNamesOutsideTheFolder) {
    SaveFixture f;
    // Even where such a name does lead to a file.
    fs::create_directories(f.Dir() / "a");
    // The file really exists, so a false answer for "a/b" can only come from the name being
    // refused. The file x in the cache folder does the same for "../cache/x".
    WriteBytes(f.Dir() / "a" / "b", "x");
    WriteBytes(platform::Files::TemporaryCachePath() / "x", "x");
    struct Case {
        const char* call;
        std::function<bool()> exists;
    } cases[] = {
        {"SaveFileExists(\"/x\")", [] { return IOUtils::SaveFileExists("/x"); }},
        {"SaveFileExists(\"/../../etc/passwd\")", [] { return IOUtils::SaveFileExists("/../../etc/passwd"); }},
        {"FileExistsInPersistentStorage(\"a/b\")", [] { return XMLSerialization::FileExistsInPersistentStorage("a/b"); }},
        {"FileExistsInPersistentStorage(\"..\")", [] { return XMLSerialization::FileExistsInPersistentStorage(".."); }},
        {"FileExistsInCache(\"\")", [] { return XMLSerialization::FileExistsInCache(""); }},
        {"FileExistsInCache(\"../cache/x\")", [] { return XMLSerialization::FileExistsInCache("../cache/x"); }},
    };
    for (auto& c : cases) {
        // Starts as true so that a call which throws before assigning fails the second check as
        // well as the first.
        bool exists = true;
        EXPECT_EQ(ErrorOf([&] { exists = c.exists(); }), "") << c.call;
        EXPECT_FALSE(exists) << c.call;
    }
}

TEST(SaveFiles, NoSaveOrObjectFileReachesThePreferenceStore) {
    SaveFixture f;
    platform::Prefs& prefs = f.t.engine->prefs();
    prefs.SetInt("music", 0);
    prefs.SetString("language", "DE");
    const std::string stored = ReadBytes(prefs.path());
    // The store's own file name is used for the object files, the one name that could make them
    // collide with it.
    const std::string storeName = prefs.path().filename().string();

    XMLSerialization::SaveObjectToPersistentFile(pairs::test::SaveScore{7, "x"}, storeName);
    XMLSerialization::SaveObjectToCacheFile(pairs::test::SaveScore{8, "y"}, storeName);
    EXPECT_EQ(ReadBytes(prefs.path()), stored) << "an object file replaced the preferences";
    // Reading 7 back while the store's bytes are unchanged shows that both files exist side by
    // side.
    EXPECT_EQ(XMLSerialization::LoadObjectFromPersistentFile<pairs::test::SaveScore>(storeName).points, 7)
        << "the object file is a file of its own";
    XMLSerialization::DeleteFileFromPersistentStorage(storeName);
    EXPECT_TRUE(fs::is_regular_file(prefs.path())) << "deleting the object file deleted the preferences";

    platform::Log::ClearCapture();
    // A second store opened on the same path has to read the file, so these values come from disk
    // and not from the memory of the engine's own store.
    platform::Prefs again(prefs.path());
    EXPECT_EQ(again.GetInt("music", 1), 0);
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_EQ(pairs::test::Errors(), 0);
}
