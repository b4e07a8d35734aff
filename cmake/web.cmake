# The browser build: the same engine and game compiled to WebAssembly with emscripten, over the
# libraries that scripts/web-libs.sh builds (PAIRS_WEB_LIBS). The game's files are packed apart
# from the program by tools/web/build.sh, so that changing one does not rebuild the other.
set(PAIRS_WEB_LIBS "$ENV{HOME}/.cache/castle-pairs-web/prefix" CACHE PATH "the browser libraries")
if(NOT EXISTS "${PAIRS_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${PAIRS_WEB_LIBS}: run scripts/web-libs.sh")
endif()

# Catching exceptions is off by default in emscripten; save files and number parsing need it.
set(PAIRS_WEB_FLAGS -fexceptions)
# Built for size: every byte is a wait on a phone's first visit, and -Oz costs a steady frame a
# tenth of a millisecond (docs/architecture.md, "The first visit", has the figures).
set(PAIRS_WEB_OPT "-Oz" CACHE STRING "the browser build's optimisation level")
set(CMAKE_CXX_FLAGS_RELEASE "${PAIRS_WEB_OPT} -DNDEBUG")
add_compile_options(${PAIRS_WEB_FLAGS} -Wall -Wextra -Wno-deprecated-experimental-coroutine)
add_link_options(${PAIRS_WEB_FLAGS})

set(W ${PAIRS_WEB_LIBS})
add_library(web_libs INTERFACE)
target_include_directories(web_libs SYSTEM INTERFACE ${W}/include ${W}/include/SDL2 ${W}/include/fribidi)
target_link_libraries(web_libs INTERFACE
  ${W}/lib/libSDL2_ttf.a ${W}/lib/libharfbuzz.a ${W}/lib/libfreetype.a ${W}/lib/libfribidi.a
  ${W}/lib/libSDL2_image.a ${W}/lib/libSDL2_mixer.a ${W}/lib/libSDL2.a ${W}/lib/libpugixml.a ${W}/lib/libz.a)

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/backends/headless/*.cpp
  src/platform/backends/web/*.cpp)
add_library(platform STATIC ${PLATFORM_SOURCES})
target_include_directories(platform PUBLIC src)
target_include_directories(platform SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web-include)
target_link_libraries(platform PUBLIC web_libs)
# SDL2_image's SVG parser and rasteriser, for pictures rasterised a band at a time
# (tools/web/build.sh puts the two headers there).
target_include_directories(platform SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/nanosvg)

file(GLOB PLATFORM_SDL_SOURCES CONFIGURE_DEPENDS src/platform/backends/sdl/*.cpp)
list(FILTER PLATFORM_SDL_SOURCES EXCLUDE REGEX "/SdlHttp\\.cpp$")  # libcurl: the browser fetches instead
add_library(platform_sdl STATIC ${PLATFORM_SDL_SOURCES})
target_link_libraries(platform_sdl PUBLIC platform)

file(GLOB_RECURSE PAIRS_SOURCES CONFIGURE_DEPENDS
  src/framework/*.cpp src/game/*.cpp src/input/*.cpp src/gui/*.cpp src/menus/*.cpp
  src/audio/*.cpp src/localization/*.cpp src/services/*.cpp src/effects/*.cpp src/utils/*.cpp)
add_library(pairs STATIC ${PAIRS_SOURCES})
target_link_libraries(pairs PUBLIC platform)
# In the browser the data is packed into the virtual file system at these folders.
target_compile_definitions(pairs PUBLIC PAIRS_VERSION="${PROJECT_VERSION}" PAIRS_ASSETS_DIR="/assets"
  PAIRS_GENERATED_DIR="/generated")

file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
add_executable(castle-pairs ${APP_SOURCES})
set_target_properties(castle-pairs PROPERTIES SUFFIX ".js")
target_link_libraries(castle-pairs PRIVATE -Wl,--whole-archive pairs platform -Wl,--no-whole-archive
  pairs platform_sdl)
target_link_options(castle-pairs PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sDISABLE_EXCEPTION_CATCHING=0
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # Without these, SDL's audio set-up throws. A file, because the names start with '$'.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\",\"UTF8ToString\"]")
