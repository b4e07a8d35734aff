// The sounds that start together in play (a wrong pair and the flip; the victory tune, a
// found pair and the flip) add up below full scale at the effects' mixing volume, as the
// mixer sums them, so nothing clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backends/sdl/MixerVolume.h"

namespace {

// 16-bit PCM samples of one of the generated sounds, as -1..1.
std::vector<float> Samples(const std::string& name) {
    std::ifstream in(std::string(PAIRS_GENERATED_DIR) + "/sounds/" + name + ".wav", std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out;
    for (size_t o = 12; o + 8 <= d.size();) {
        auto le32 = [&](size_t at) {
            return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
                   uint32_t(uint8_t(d[at + 3])) << 24;
        };
        uint32_t size = le32(o + 4);
        if (d.compare(o, 4, "data") == 0) {
            for (size_t i = o + 8; i + 1 < o + 8 + size && i + 1 < d.size(); i += 2)
                out.push_back(float(int16_t(uint16_t(uint8_t(d[i])) | uint16_t(uint8_t(d[i + 1])) << 8)) / 32768.f);
            break;
        }
        o += 8 + size + (size & 1);
    }
    return out;
}

TEST(SoundHeadroom, SoundsThatStartTogetherDoNotClip) {
    const std::vector<std::vector<std::string>> together = {
        {"wrong_pair", "flip"},
        {"victory", "correct_1", "flip"},
        {"victory", "correct_2", "flip"},
        {"victory", "correct_3", "flip"},
        {"victory", "correct_4", "flip"},
        {"button", "wrong_tap", "flip"},
    };
    // The mixer's volume as the effects get it, at full source volume.
    const float gain = float(platform::sdl::EffectsMixerVolume(1.f)) / 128.f;
    for (const auto& names : together) {
        std::string what;
        for (auto& n : names) what += n + " ";
        SCOPED_TRACE(what);
        std::vector<std::vector<float>> clips;
        size_t longest = 0;
        for (auto& n : names) {
            clips.push_back(Samples(n));
            ASSERT_FALSE(clips.back().empty()) << n;
            longest = std::max(longest, clips.back().size());
        }
        float peakAlone = 0, peak = 0;
        for (auto& c : clips)
            for (float v : c) peakAlone = std::max(peakAlone, std::fabs(v));
        // Started in the same frame, or a few milliseconds apart (stereo frames of 2 samples).
        for (size_t lag = 0; lag <= 4000; lag += 200) {
            std::vector<float> sum(longest + lag * clips.size(), 0.f);
            for (size_t k = 0; k < clips.size(); ++k)
                for (size_t i = 0; i < clips[k].size(); ++i) sum[i + lag * k] += clips[k][i] * gain;
            for (float v : sum) peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(peak, 1.0f) << "peak " << peak;
        EXPECT_GT(peak, peakAlone * gain) << "they do overlap";
    }
}

}  // namespace
