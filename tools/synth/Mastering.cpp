// pairs_synth's mastering and output files.
#include "Mastering.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include <vorbis/vorbisenc.h>

namespace synth {


// Takes a rendered buffer to a finished file: the tail is faded, the level set from the measured
// peak, the samples rounded to 16 bits and the mono result written as stereo WAV or mono Ogg
// Vorbis. Fading comes before normalising, so the gain is worked out from the peak that is left,
// and normalising before the conversion, which clips whatever lies beyond full scale. The
// functions share no state, and failures reach the caller as exceptions.
double peakOf(const Buffer& x) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

// One gain for the whole buffer moves its largest magnitude to peakDb. An empty or all-zero buffer
// has peak 0 and throws, as there is nothing to divide by.
void normalise(Buffer& x, double peakDb) {
  const double peak = peakOf(x);
  if (peak <= 0) throw std::runtime_error("rendered silence");
  const double gain = dbToGain(peakDb) / peak;
  for (double& v : x) v *= gain;
}

// Guarantees an effect ends on silence even if a tail was cut by its length.
void fadeTail(Buffer& x, double seconds) {
  // A buffer shorter than the fade is faded over its whole length, so the index below cannot run
  // past its start.
  const std::size_t n = std::min(x.size(), samplesFor(seconds));
  for (std::size_t i = 0; i < n; ++i) x[x.size() - 1 - i] *= smoothRamp(static_cast<double>(i) / n);
}

std::vector<std::int16_t> toPcm(const Buffer& x) {
  std::vector<std::int16_t> pcm(x.size());
  // Rounding gives 0.5 as 16384. Clamping before the cast matters: 1.2 would be 39320, which does
  // not fit 16 bits, and becomes 32767.
  for (std::size_t i = 0; i < x.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::clamp<long>(std::lround(x[i] * 32767.0), -32768, 32767));
  return pcm;
}

void writeWav(const fs::path& path, const std::vector<std::int16_t>& pcm) {
  // Each mono sample takes four bytes, two for either channel: 1000 samples make 4000 data bytes
  // and a 4044-byte file.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(4 * pcm.size());
  std::vector<unsigned char> bytes(44 + dataBytes);
  std::size_t at = 0;
  auto tag = [&](const char* t) {
    for (int k = 0; k < 4; ++k) bytes[at++] = static_cast<unsigned char>(t[k]);
  };
  // WAV is little-endian whatever the host is.
  auto put16 = [&](std::uint16_t v) {
    bytes[at++] = static_cast<unsigned char>(v & 0xff);
    bytes[at++] = static_cast<unsigned char>(v >> 8);
  };
  auto put32 = [&](std::uint32_t v) {
    // Low half first, so 44100 (0xAC44) comes out as 44 AC 00 00.
    put16(static_cast<std::uint16_t>(v & 0xffff));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);         // fmt chunk size
  put16(1);          // PCM
  put16(2);          // stereo
  put32(kRate);
  put32(kRate * 4);  // bytes per second
  put16(4);          // bytes per frame
  put16(16);         // bits per sample
  tag("data");
  put32(dataBytes);
  // The same sample goes to left and right.
  for (std::int16_t s : pcm) {
    put16(static_cast<std::uint16_t>(s));
    put16(static_cast<std::uint16_t>(s));
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing: " + std::strerror(errno));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check after it also catches a disk that filled
  // up late.
  file.close();
  if (!file) throw std::runtime_error("failed writing " + path.string());
}

// Mono Ogg Vorbis at a modest quality: the music sits quietly under the effects.
void writeOgg(const fs::path& path, const std::vector<std::int16_t>& pcm) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing: " + std::strerror(errno));
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) throw std::runtime_error("the Vorbis encoder refused its settings");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "pairs_synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50414952);  // a fixed serial keeps the output the same on every run
  ogg_page og;
  ogg_packet op;
  auto writePage = [&] {
    file.write(reinterpret_cast<const char*>(og.header), og.header_len);
    file.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  ogg_packet header, comments, codebooks;
  // A Vorbis stream must open with these three packets in this order, or a decoder cannot set
  // itself up.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og) != 0) writePage();  // audio starts on a page of its own

  auto drain = [&] {
    // Takes out every block the encoder has ready. Pages are written only once libogg deems them
    // full; the remainder waits for a later call or the final flush.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) writePage();
      }
    }
  };
  constexpr std::size_t kChunk = 4096;
  // Feeds the encoder piece by piece, draining after each: 10000 samples go in as 4096, 4096 and
  // 1808.
  for (std::size_t at = 0; at < pcm.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, pcm.size() - at);
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) buf[0][i] = static_cast<float>(pcm[at + i]) / 32768.0f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // The encoder holds samples back until it learns that no more will come, so a second drain must
  // follow to get the last blocks.
  vorbis_analysis_wrote(&vd, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&os, &og) != 0) writePage();

  // Torn down in reverse order of set-up, with vi last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  file.close();
  if (!file) throw std::runtime_error("failed writing " + path.string());
}

}  // namespace synth
