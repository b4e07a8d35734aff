#pragma once
// Which backend a run plays on: the headless one for checks, else an SDL window (or the
// browser's canvas), with the raster cache in its folder.
#include <memory>
#include <string>

#include "app/GameRun.h"

namespace pairs::app {

// The backend for these options; sdl points at it when it is the SDL one. Empty, with the
// reason in error, when the window cannot be opened. windowChosen: the size came from the
// command line, so the window is not shrunk to fit the display.
std::unique_ptr<platform::Backend> MakeBackend(const Options& o, bool windowChosen, platform::SdlBackend*& sdl,
                                               std::string& error);

}  // namespace pairs::app
