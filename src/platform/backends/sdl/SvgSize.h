#pragma once
// The size an SVG file says it has, read from its <svg> tag without parsing the picture.
#include <string_view>
#include "platform/Backend.h"

namespace platform::sdl {

// The intrinsic size an SVG file declares on its <svg> tag: width and height, else viewBox.
// {0, 0} when it declares none.
Resolution SvgIntrinsicSize(std::string_view fileText);

}  // namespace platform::sdl
