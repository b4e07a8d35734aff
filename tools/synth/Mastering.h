#pragma once
// pairs_synth's mastering and output: levels, the end of an effect, 16-bit samples, and the
// WAV and Ogg Vorbis files.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Dsp.h"

namespace synth {

namespace fs = std::filesystem;

double peakOf(const Buffer& x);
void normalise(Buffer& x, double peakDb);
void fadeTail(Buffer& x, double seconds);
std::vector<std::int16_t> toPcm(const Buffer& x);
void writeWav(const fs::path& path, const std::vector<std::int16_t>& pcm);
void writeOgg(const fs::path& path, const std::vector<std::int16_t>& pcm);

}  // namespace synth
