// Reading a sound file's format and length from its header.
#include "platform/AudioFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t Le64(const unsigned char* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }

// The byte rate from "fmt " and the size of "data", walking the chunks by seeking.
float WavSeconds(std::ifstream& in) {
    uint32_t byteRate = 0;
    for (;;) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return -1;
        uint32_t size = Le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            byteRate = Le32(fmt + 8);
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            return byteRate ? float(size) / float(byteRate) : -1;
        } else {
            in.seekg(std::streamoff(size) + std::streamoff(size & 1), std::ios::cur);
        }
    }
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, no reflection, computed with the
// checksum field taken as zero.
uint32_t OggCrc(const unsigned char* page, size_t len) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < len; ++i) {
        unsigned char b = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// The length of a whole page starting at p (len bytes available), or 0 when it is not one.
size_t OggPageLength(const unsigned char* p, size_t len) {
    if (len < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    size_t segments = p[26];
    if (len < 27 + segments) return 0;
    size_t total = 27 + segments;
    for (size_t i = 0; i < segments; ++i) total += p[27 + i];
    if (len < total || OggCrc(p, total) != Le32(p + 22)) return 0;
    return total;
}

// Sample rate from the identification header on the first page; the sample count from the
// granule position of the last whole page of the same stream.
float OggVorbisSeconds(std::ifstream& in, std::streamoff fileSize) {
    std::vector<unsigned char> head(size_t(std::min<std::streamoff>(fileSize, 4096)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()))) return -1;
    if (!OggPageLength(head.data(), head.size())) return -1;
    const unsigned char* id = head.data() + 27 + head[26];
    if (size_t(id - head.data()) + 16 > head.size() || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return -1;
    uint32_t serial = Le32(head.data() + 14);
    uint32_t rate = Le32(id + 12);
    if (rate == 0) return -1;

    // A page is at most 65307 bytes, so the last whole one starts within this tail.
    std::streamoff tailSize = std::min<std::streamoff>(fileSize, 2 * 65307);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    in.seekg(fileSize - tailSize);
    if (!in.read(reinterpret_cast<char*>(tail.data()), tailSize)) return -1;
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0;; --at) {
        if (tail[at] == 'O' && OggPageLength(&tail[at], tail.size() - at) && Le32(&tail[at] + 14) == serial) {
            uint64_t granule = Le64(&tail[at] + 6);
            if (granule != ~uint64_t(0)) return float(double(granule) / double(rate));  // -1: no packet ends here
        }
        if (at == 0) return -1;
    }
}

}  // namespace

AudioFileInfo InspectAudioFile(const std::string& path) {
    AudioFileInfo info;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return info;
    std::streamoff size = in.tellg();
    in.seekg(0);
    char magic[12];
    if (size < 12 || !in.read(magic, 12)) return info;
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        info.kind = AudioFileKind::Wav;
        info.seconds = WavSeconds(in);
    } else if (std::memcmp(magic, "OggS", 4) == 0) {
        info.kind = AudioFileKind::OggVorbis;
        info.seconds = OggVorbisSeconds(in, size);
    }
    return info;
}

}  // namespace platform
