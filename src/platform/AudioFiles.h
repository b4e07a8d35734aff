#pragma once
// What a sound file says about itself, read from its header (and, for Ogg, its last page)
// without decoding or reading the whole file: a 14 MB track costs two small reads.
#include <string>

namespace platform {

enum class AudioFileKind { Unknown, Wav, OggVorbis };

struct AudioFileInfo {
    AudioFileKind kind = AudioFileKind::Unknown;
    float seconds = -1;  // -1 when the file is unreadable, damaged or of an unknown kind
};

AudioFileInfo InspectAudioFile(const std::string& path);

}  // namespace platform
