// Lengths of sound files from their headers: the build's own tracks and damaged copies of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestEngine.h"
#include "platform/AudioFiles.h"

namespace pairs::test {
namespace {

namespace fs = std::filesystem;
using platform::AudioFileKind;
using platform::InspectAudioFile;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads from the stream to its end, which the empty iterator stands for. A file that cannot be
    // opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before it
// is inspected.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class AudioFilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir("audio-files"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AudioFilesTest, LengthsOfWholeAndDamagedFiles) {
    const std::string track = Read(PAIRS_GENERATED_DIR "/music/menu_theme.ogg");
    const std::string effect = Read(PAIRS_GENERATED_DIR "/sounds/flip.wav");
    // Catches missing or tiny files before the cases below cut and index them at fixed offsets.
    ASSERT_GT(track.size(), 100000u);
    ASSERT_GT(effect.size(), 1000u);
    auto flipped = [](std::string s, size_t at) {
        // The XOR turns over one bit of one byte, so the damaged copy keeps its length. The string
        // is taken by value, which leaves the caller's track whole.
        s[at] = char(s[at] ^ 0x20);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        AudioFileKind kind;
        // Both ends belong to the range. Half the bytes need not hold half the seconds, so the cut
        // track of about 64 seconds may give anything from 20 to 44.
        float minSeconds, maxSeconds;  // both -1: unreadable
    };
    const Case cases[] = {
        {"the menu track", track, AudioFileKind::OggVorbis, 63.99f, 64.01f},
        {"an effect", effect, AudioFileKind::Wav, 0.119f, 0.121f},
        // A copy cut short plays up to its last whole page, and says so.
        {"the track cut in half", track.substr(0, track.size() / 2), AudioFileKind::OggVorbis, 20, 44},
        // A damaged last page does not count; the one before it does.
        {"the track with its last page damaged", flipped(track, track.size() - 10), AudioFileKind::OggVorbis, 60, 63.99f},
        {"the track with its first page damaged", flipped(track, 40), AudioFileKind::OggVorbis, -1, -1},
        {"an Ogg stream that is not Vorbis", track.substr(0, 28) + "\x01opus" + track.substr(34), AudioFileKind::OggVorbis, -1, -1},
        {"a WAV without its data chunk", effect.substr(0, 36), AudioFileKind::Wav, -1, -1},
        {"text", "hello, this is not a sound", AudioFileKind::Unknown, -1, -1},
        {"empty", "", AudioFileKind::Unknown, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is written under this one name, which has no extension, so the kind can only
        // be told from the bytes.
        fs::path p = dir / "clip";
        Write(p, c.bytes);
        auto info = InspectAudioFile(p.string());
        EXPECT_EQ(info.kind, c.kind);
        if (c.minSeconds < 0) {
            EXPECT_EQ(info.seconds, -1);
        } else {
            EXPECT_GE(info.seconds, c.minSeconds);
            EXPECT_LE(info.seconds, c.maxSeconds);
        }
    }
    // A file that does not exist gives the same -1 as one that cannot be read.
    EXPECT_EQ(InspectAudioFile((dir / "absent.ogg").string()).seconds, -1);
}

}  // namespace
}  // namespace pairs::test
