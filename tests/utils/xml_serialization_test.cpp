// XML serialization.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "SaveRecords.h"
#include "TestEngine.h"
#include "utils/XMLSerialization.h"
#include "platform/TypeFields.h"

using namespace pairs;
using pairs::test::FullSave;
using pairs::test::SaveGame;
using pairs::test::SaveScore;
using pairs::test::TestEngine;

namespace {

// The record behind the exact-text test. Its fields are described in an order that is not
// alphabetical, so the test would notice if they were written as described instead of by name.
struct Progress {
    static constexpr std::string_view kTypeName = "Progress";
    static void Describe(platform::TypeBuilder<Progress>& t) {
        t.Field("level", &Progress::level);
        t.Field("done", &Progress::done);
        t.Field("name", &Progress::name);
        t.Field("found", &Progress::found);
        t.Field("hidden", &Progress::hidden);
        t.Field("best", &Progress::best);
        t.Field("cell", &Progress::cell);
    }
    int32_t level = 0;
    bool done = false;
    std::string name;
    platform::Array<int32_t> found;
    // This array holds nothing, which is a different state from holding no elements: it is written
    // as an element of type null, not as an empty array.
    platform::Array<int32_t> hidden = platform::Array<int32_t>::Nothing();
    SaveScore best;
    // A vector has no element names of its own in the document: it is written as an array of two
    // numbers, x first.
    platform::Vector2 cell;
};

// A field name that XML can't use as an element name.
struct BadName {
    static constexpr std::string_view kTypeName = "BadName";
    // The described name, not the C++ member's name, becomes the element name, and a space is not
    // allowed in one.
    static void Describe(platform::TypeBuilder<BadName>& t) { t.Field("two words", &BadName::value); }
    int32_t value = 0;
};

// A save that names assets and a scene object.
struct Looks {
    static constexpr std::string_view kTypeName = "Looks";
    static void Describe(platform::TypeBuilder<Looks>& t) {
        t.Field("picture", &Looks::picture);
        t.Field("sounds", &Looks::sounds);
        t.Field("holder", &Looks::holder);
    }
    std::shared_ptr<platform::Texture> picture;
    platform::Array<std::shared_ptr<platform::AudioClip>> sounds;
    // A reference to a scene object has no meaning in a file, so it comes back unset even when it
    // was set at saving.
    platform::Ref<platform::GameObject> holder;
};

// Binary mode keeps line ends and a possible byte-order mark as they are on disk, which the checks
// on the first bytes depend on. A file that can't be opened gives an empty string, so those checks
// then fail.
std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The message of the error reading the text throws, or a marker when it reads.
std::string ReadError(const std::string& xml, bool asLooks = false) {
    // Only XmlError is turned into text; another kind of exception leaves this function and fails
    // the calling test. The marker contains none of the expected messages, so a document that
    // reads when it should not is reported as a mismatch.
    try {
        if (asLooks) XMLSerialization::DeserializeObject<Looks>(xml);
        else XMLSerialization::DeserializeObject<SaveGame>(xml);
    } catch (const platform::XmlError& e) {
        return e.what();
    }
    return "<read without an error>";
}

}  // namespace

// Both folders go through the same steps by way of a table of functions, so they are held to one
// contract. The engine is built before the table because the table asks for its folders.
TEST(XmlSerialization, ARecordRoundTripsThroughThePersistentAndTheCacheFolder) {
    TestEngine t;
    struct Folder {
        const char* name;
        std::filesystem::path dir;
        std::function<void(const SaveGame&, const std::string&)> save;
        std::function<SaveGame(const std::string&)> load;
        std::function<bool(const std::string&)> exists;
        std::function<void(const std::string&)> remove;
    } folders[] = {
        {"persistent", platform::Files::PersistentDataPath(), XMLSerialization::SaveObjectToPersistentFile<SaveGame>,
         XMLSerialization::LoadObjectFromPersistentFile<SaveGame>, XMLSerialization::FileExistsInPersistentStorage,
         XMLSerialization::DeleteFileFromPersistentStorage},
        {"cache", t.dataDir() / "cache", XMLSerialization::SaveObjectToCacheFile<SaveGame>,
         XMLSerialization::LoadObjectFromCacheFile<SaveGame>, XMLSerialization::FileExistsInCache,
         XMLSerialization::DeleteFileFromCache},
    };
    const SaveGame saved = FullSave();
    for (auto& f : folders) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.exists("progress"));
        f.save(saved, "progress");  // the name is used as it is: no extension added
        EXPECT_TRUE(f.exists("progress"));
        // Looking for the file directly on disk shows that it went to the right folder: save, load
        // and exists could agree with each other while all using a wrong one.
        ASSERT_TRUE(std::filesystem::is_regular_file(f.dir / "progress"));
        EXPECT_EQ(f.load("progress"), saved);

        // Written as UTF-8 without a byte-order mark; the text is not escaped into entities.
        std::string bytes = ReadFileBytes(f.dir / "progress");
        // rfind with position 0 asks whether the text starts with the declaration; a byte-order
        // mark in front of it would move it to byte 3 and fail here.
        EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
        // The ë must appear as its raw UTF-8 bytes, while &, < and > have to become entities.
        EXPECT_NE(bytes.find("Zoë &amp; &lt;Max&gt;"), std::string::npos) << bytes;

        f.remove("progress");
        EXPECT_FALSE(f.exists("progress"));
        // The file is already gone after the first call, so this second one meets a missing file.
        EXPECT_NO_THROW(f.remove("progress")) << "deleting a missing file is not an error";
    }
    EXPECT_FALSE(XMLSerialization::FileExistsInCache("cache")) << "a folder is not a file";
}

// Each case goes to XML text and back in memory, without a file. The values are ones that a text
// format easily loses: white space that a parser may trim or rewrite, bytes XML can't hold, and
// numbers at the ends of their ranges.
TEST(XmlSerialization, EveryValueComesBackExactly) {
    struct Case {
        const char* what;
        // Changes just the fields under test, so the others keep what the starting save had. The
        // case with a NUL passes the length, 3 + 1 + 6 = 10, because a string made from the plain
        // literal would end at the NUL.
        std::function<void(SaveGame&)> set;
    } cases[] = {
        {"markup characters", [](SaveGame& g) { g.name = "<b>Tom & \"Jerry\"</b> ]]> 'x'"; }},
        {"only spaces", [](SaveGame& g) { g.name = "   "; }},
        {"line ends of both kinds and a tab", [](SaveGame& g) { g.name = "\r\nline\ttwo\n\r"; }},
        {"padded text", [](SaveGame& g) { g.name = "  padded  "; }},
        {"many scripts and an emoji", [](SaveGame& g) { g.name = "Zoë 🐘 城堡 ελέφαντας كلب"; }},
        {"a text that looks like a number", [](SaveGame& g) { g.name = "12"; }},
        {"a text that looks like a boolean", [](SaveGame& g) { g.name = "true"; }},
        {"a NUL inside", [](SaveGame& g) { g.name = std::string("nul\0inside", 10); }},
        {"control characters", [](SaveGame& g) { g.name = "\x01\x1f bell\a"; }},
        {"broken UTF-8", [](SaveGame& g) { g.name = "\xff\xfe broken \xc3"; }},
        {"a UTF-8 byte-order mark first", [](SaveGame& g) { g.name = "\xEF\xBB\xBFtext"; }},
        {"smallest and largest int", [](SaveGame& g) { g.level = INT32_MIN; g.best.points = INT32_MAX; }},
        {"largest and smallest 64-bit", [](SaveGame& g) { g.coins = INT64_MAX; g.best.points = -1; }},
        {"smallest 64-bit", [](SaveGame& g) { g.coins = INT64_MIN; }},
        {"float that has no short decimal", [](SaveGame& g) { g.speed = 0.1f; g.cell = {1.f / 3, -2.f / 3}; }},
        {"float extremes", [](SaveGame& g) { g.speed = FLT_MAX; g.cell = {FLT_TRUE_MIN, -FLT_MIN}; }},
        {"infinite float", [](SaveGame& g) { g.speed = -std::numeric_limits<float>::infinity(); }},
        {"whole-valued double", [](SaveGame& g) { g.elapsed = 2.0; }},
        {"double extremes", [](SaveGame& g) { g.elapsed = DBL_TRUE_MIN; g.tint = {0, 0, 0, 0}; }},
        {"negative enumeration", [](SaveGame& g) { g.mood = pairs::test::Mood::Sleepy; }},
        {"empty arrays", [](SaveGame& g) {
             // Assign({}) gives arrays that are there but have no elements, unlike those of a
             // default save, which hold nothing.
             g.pairsFound.Assign({});
             g.words.Assign({});
             g.scores.Assign({});
         }},
        {"one element each", [](SaveGame& g) {
             g.pairsFound = {9};
             // One empty text is still one element: it must not come back as an array without
             // elements.
             g.words = {""};
             g.scores = {SaveScore{1, ""}};
         }},
        {"texts in an array", [](SaveGame& g) { g.words = {" ", "a & b", "\n", std::string(1, '\0')}; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts both from the defaults (arrays hold nothing) and from a full save.
        for (SaveGame g : {SaveGame{}, FullSave()}) {
            // g is a copy made for this round, so the change does not reach the next case.
            c.set(g);
            std::string xml = XMLSerialization::SerializeObject(g);
            // Reading goes into a new record that takes nothing from g, so a field that was not
            // written shows up as a difference, unless g held the default there. The full save
            // covers that gap.
            SaveGame back;
            ASSERT_NO_THROW(back = XMLSerialization::DeserializeObject<SaveGame>(xml)) << xml;
            EXPECT_EQ(back, g) << xml;
        }
    }
}

// The whole text is compared, so indentation, line ends and the order of the fields are part of
// the format. A change here also changes what saved files look like.
TEST(XmlSerialization, TheDocumentHasTheDocumentedShape) {
    Progress p;
    p.level = 4;
    p.done = true;
    p.name = "Tom & Jerry";
    p.found = {3};
    p.best = {12, "Ann"};
    // Floats keep a decimal part even when whole, so -2 is written as -2.0, while the integers 4,
    // 3 and 12 have none. The field hidden is left unset on purpose, to give the null element.
    p.cell = {1.5f, -2};
    // The example of docs/formats.md: fields in name order, texts without a type.
    EXPECT_EQ(XMLSerialization::SerializeObject(p),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Progress>\n"
              "  <best type=\"object\">\n"
              "    <player>Ann</player>\n"
              "    <points type=\"number\">12</points>\n"
              "  </best>\n"
              "  <cell type=\"array\">\n"
              "    <item type=\"number\">1.5</item>\n"
              "    <item type=\"number\">-2.0</item>\n"
              "  </cell>\n"
              "  <done type=\"boolean\">true</done>\n"
              "  <found type=\"array\">\n"
              "    <item type=\"number\">3</item>\n"
              "  </found>\n"
              "  <hidden type=\"null\" />\n"
              "  <level type=\"number\">4</level>\n"
              "  <name>Tom &amp; Jerry</name>\n"
              "</Progress>\n");
}

TEST(XmlSerialization, HandWrittenAndOlderDocumentsRead) {
    // An older save without the fields added since keeps their defaults.
    SaveGame older = XMLSerialization::DeserializeObject<SaveGame>("<SaveGame><level type=\"number\">4</level></SaveGame>");
    // The expected record starts from the defaults and sets the one field the document has, so the
    // comparison also covers the fields the document leaves out.
    SaveGame expected;
    expected.level = 4;
    EXPECT_EQ(older, expected);

    // Comments, CDATA, spaces around numbers, another order, and no declaration.
    SaveGame edited = XMLSerialization::DeserializeObject<SaveGame>(
        "<!-- edited by hand -->\n<SaveGame>\n"
        "  <name><![CDATA[<Ann>]]> &amp; Bo</name>\n"
        "  <words type=\"array\"><item>x</item>\n  <!-- one more -->\n  <item /></words>\n"
        "  <speed type=\"number\"> 2.5 </speed>\n"
        "  <finished type=\"boolean\">\n    true\n  </finished>\n"
        "</SaveGame>\n");
    // Starts again from the defaults; otherwise the level of 4 from the check above would stay in
    // the expected record.
    expected = SaveGame{};
    // The CDATA part and the escaped text after it join into one value: <Ann> from the first, then
    // a space, & and Bo from the second.
    expected.name = "<Ann> & Bo";
    // The comment and the line end between the items are not elements of the array, and the bare
    // item counts as an empty text.
    expected.words = {"x", ""};
    expected.speed = 2.5f;
    expected.finished = true;
    EXPECT_EQ(edited, expected);
}

// Each document has one thing wrong, and the message must tell where and what: the line for broken
// XML, the path of the element for a value that doesn't fit. Indexes in paths count from 0, so the
// second item of words is words[1].
TEST(XmlSerialization, MalformedOrMismatchedDocumentsFailClearly) {
    // Puts the fragment inside a valid root, so that the error comes from the fragment.
    auto doc = [](const std::string& inner) { return "<SaveGame>" + inner + "</SaveGame>"; };
    auto Repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string xml;
        // It is searched for as a substring, so words around it may change, but the quoted part is
        // fixed.
        const char* message;  // a part of the error's message
    } cases[] = {
        {"", "malformed XML at line 1: No document element found"},
        {"just some words", "malformed XML"},
        {"<SaveGame><level type=\"number\">4</level>", "malformed XML at line 1"},
        {"<SaveGame>\n  <level type=\"number\">4</level>\n  <name>x</nam>\n</SaveGame>", "malformed XML at line 3"},
        {"<SaveGame/><SaveGame/>", "more than one root element"},
        {"<SaveScore><points type=\"number\">1</points></SaveScore>", "expected a <SaveGame> document, found <SaveScore>"},
        {doc("<lives type=\"number\">3</lives>"), "SaveGame has no field 'lives'"},
        {doc("<level type=\"number\">four</level>"), "at /SaveGame/level: expected a number, found 'four'"},
        {doc("<level type=\"number\"></level>"), "expected a number"},
        {doc("<level>4</level>"), "level: expected a number, found a text"},
        {doc("<level type=\"number\">4.5</level>"), "level: expected a whole number"},
        {doc("<level type=\"number\">99999999999</level>"), "level: the number 99999999999 is out of range"},
        {doc("<finished type=\"boolean\">yes</finished>"), "expected true or false, found 'yes'"},
        {doc("<name type=\"number\">4</name>"), "name: expected a text, found a number"},
        {doc("<name><b>bold</b></name>"), "at /SaveGame/name: expected a text, found the element <b>"},
        {doc("<name type=\"secret\">x</name>"), "unknown type 'secret'"},
        {doc("<name type=\"base64\">@@@@</name>"), "malformed base64 text"},
        {doc("<words type=\"array\"><item>a</item><word>b</word></words>"), "at /SaveGame/words[1]: expected <item>, found <word>"},
        {doc("<words type=\"array\">a</words>"), "text 'a' inside an array"},
        {doc("<level type=\"number\">1</level><level type=\"number\">2</level>"), "at /SaveGame/level: the element appears twice"},
        {doc("<best type=\"object\">stray<points type=\"number\">1</points></best>"), "text 'stray' inside a record"},
        {doc("<best type=\"object\"><points type=\"number\">x</points></best>"), "at /SaveGame/best/points: expected a number"},
        {doc("<scores type=\"array\"><item type=\"object\"><bonus type=\"number\">1</bonus></item></scores>"),
         "scores: [0]: SaveScore has no field 'bonus'"},
        {doc("<cell type=\"array\"><item type=\"number\">1</item></cell>"), "cell: expected a vector [x, y]"},
        {doc("<pairsFound type=\"null\">3</pairsFound>"), "inside an empty value"},
        // A damaged or hostile file must not exhaust the stack.
        {doc(Repeat("<best type=\"object\">", 100000) + Repeat("</best>", 100000)), "nested too deeply"},
    };
    // The nested document has 100000 opening tags of 20 characters and as many closing ones of 7,
    // about 2.7 million in all; the cut at 300 keeps a failure readable.
    for (auto& c : cases) {
        std::string err = ReadError(c.xml);
        EXPECT_NE(err.find(c.message), std::string::npos) << "document: " << c.xml.substr(0, 300) << "\nerror: " << err;
    }
}

TEST(XmlSerialization, AssetsAreSavedByPathAndSceneObjectsAsNothing) {
    // The engine has to exist first and live through the test, since it loads the assets both here
    // and while the document is read.
    TestEngine t;
    Looks looks;
    looks.picture = t.engine->LoadTexture("textures/background.svg");
    // The empty second place checks that a missing asset keeps its position in the array instead
    // of being dropped.
    looks.sounds = {t.engine->LoadAudio("sounds/button.wav"), nullptr};
    looks.holder = t.engine->CreateObject("holder");
    // Without this check a failed load would leave null pointers, and comparing null with null
    // further down would pass.
    ASSERT_TRUE(looks.picture && looks.sounds[0]);

    std::string xml = XMLSerialization::SerializeObject(looks);
    EXPECT_NE(xml.find("<asset>textures/background.svg</asset>"), std::string::npos) << xml;
    Looks back = XMLSerialization::DeserializeObject<Looks>(xml);
    // Shared pointers compare by address, so this asks for the very same texture object, not for a
    // second one with equal contents.
    EXPECT_EQ(back.picture, looks.picture) << "the same asset, loaded through the engine";
    ASSERT_EQ(back.sounds.size(), 2u);
    EXPECT_EQ(back.sounds[0], looks.sounds[0]);
    EXPECT_EQ(back.sounds[1], nullptr);
    EXPECT_FALSE(back.holder.IsSet());

    std::string missing = xml;
    // 14 is the length of background.svg, so the folder in front and the closing tag behind stay
    // whole, and the document differs from the good one in nothing but the file name.
    missing.replace(missing.find("background.svg"), 14, "no_such_picture.svg");
    std::string err = ReadError(missing, /*asLooks=*/true);
    EXPECT_NE(err.find("picture: asset 'textures/no_such_picture.svg' could not be loaded"), std::string::npos) << err;
}

// The refusal has to come while saving: written out as it is, the name would give a document that
// no XML reader accepts, and the loss would be noticed only at loading.
TEST(XmlSerialization, ARecordXmlCannotNameIsRefusedWhenSaved) {
    try {
        XMLSerialization::SerializeObject(BadName{});
        // Reached only when nothing was thrown; without it the test would pass if the bad name
        // were accepted.
        ADD_FAILURE() << "a field named 'two words' was written";
    } catch (const platform::XmlError& e) {
        EXPECT_NE(std::string(e.what()).find("'two words' cannot be an XML element name"), std::string::npos) << e.what();
    }
}

TEST(XmlSerialization, ByteConversionsKeepUtf8AsItIs) {
    std::string text = "Zoë 🐘";
    std::vector<uint8_t> bytes = XMLSerialization::StringToUTF8ByteArray(text);
    // Five characters become nine bytes: Z, o and the space take one each, ë takes two and the
    // elephant four.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'Z', 'o', 0xC3, 0xAB, ' ', 0xF0, 0x9F, 0x90, 0x98})) << "no byte-order mark added";
    EXPECT_EQ(XMLSerialization::UTF8ByteArrayToString(bytes), text);
}
