// The backend of a scripted run passes everything through to the real one, and says in the log
// what it played, with the script's frame, so that a run can be checked by what was heard.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "TestEngine.h"
#include "platform/Log.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "utils/InputScript.h"

namespace pairs::test {
namespace {

// A tenth of a second of silence: 16-bit mono at 8 kHz.
void WriteWav(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t samples = 800;
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
}

TEST(ScriptedBackend, LogsEachSoundWithItsFrameAndPassesStopsThrough) {
    const auto dir = MakeTempDir("scripted");
    const std::string path = (dir / "voices/RU/STR_PICTURE_CAT.wav").string();
    WriteWav(path);
    platform::HeadlessBackend inner;
    InputScript script;
    std::string err;
    ASSERT_TRUE(script.Parse("2 tap 10 10\n", err)) << err;
    ScriptedBackend scripted(inner, script);
    const platform::ClipInfo clip = scripted.LoadAudio(path);
    ASSERT_GE(clip.id, 0);
    std::vector<platform::InputEvent> events;
    scripted.PollEvents(events);
    scripted.PollEvents(events);
    platform::Log::ClearCapture();
    scripted.PlayOneShot(3, clip.id, 1);
    scripted.PlayClip(4, clip.id, false, 1);
    ASSERT_EQ(inner.sounds().size(), 2u) << "both reach the real backend";
    EXPECT_EQ(platform::Log::CountContaining("Sound at frame 2: " + path + " on source 3", platform::LogLevel::Info), 1);
    EXPECT_EQ(platform::Log::CountContaining("Sound at frame 2: " + path + " on source 4", platform::LogLevel::Info), 1);
    // A stop that does not reach the real backend leaves a cutscene's earlier voice talking
    // under the next one.
    scripted.StopOneShots(3);
    ASSERT_EQ(inner.oneShotStops().size(), 1u);
    EXPECT_EQ(inner.oneShotStops()[0].second, 3);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace pairs::test
