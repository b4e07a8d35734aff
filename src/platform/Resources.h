#pragma once
// Textures and audio clips as assets.
#include <string>

namespace platform {

// An image asset. Backends rasterise SVG files at the size they are shown.
class Texture {
public:
    std::string path;  // as named in data files, relative to an asset folder
    int width = 0, height = 0;  // intrinsic size in pixels
    int backendId = -1;
};

// A sound asset.
class AudioClip {
public:
    std::string path;
    std::string name;  // file name without folder and extension
    float length = 0;  // seconds; 0 until read for a clip read on its first play
    int backendId = -1;
    // A clip read on its first play (see Engine::LoadAudio), and its file once found: a voice
    // may arrive after its scene has loaded (the browser fetches a language's voices).
    bool readOnFirstPlay = false;
    std::string fileToReadOnFirstPlay;
    bool reportedMissing = false;  // a missing voice is reported once
};

}  // namespace platform
