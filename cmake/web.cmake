# The browser build (emcmake, Debian's emscripten): the libraries come from build/Web/deps,
# built from Debian's source packages by scripts/browser/build-deps, under the names the desktop
# build gets from pkg-config and CMake's find modules.
set(SARAVENTO_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Libraries built for the browser")
set(deps "${SARAVENTO_WEB_DEPS}")
foreach(lib BulletDynamics BulletCollision LinearMath sqlite3 crypto SDL2 SDL2_ttf harfbuzz
            freetype SDL2_image SDL2_mixer)
  if(NOT EXISTS "${deps}/lib/lib${lib}.a")
    message(FATAL_ERROR "${deps}/lib/lib${lib}.a is missing: run scripts/browser/build-deps")
  endif()
endforeach()

function(web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE;LINK")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDE})
  target_link_libraries(${name} INTERFACE ${arg_LINK})
endfunction()
web_library(PkgConfig::BULLET INCLUDE "${deps}/include/bullet"
  LINK "${deps}/lib/libBulletDynamics.a" "${deps}/lib/libBulletCollision.a" "${deps}/lib/libLinearMath.a")
set(BULLET_INCLUDE_DIRS "${deps}/include/bullet")
web_library(SQLite::SQLite3 INCLUDE "${deps}/include" LINK "${deps}/lib/libsqlite3.a")
web_library(OpenSSL::Crypto INCLUDE "${deps}/include" LINK "${deps}/lib/libcrypto.a")
web_library(PkgConfig::SDL2 INCLUDE "${deps}/include/SDL2"
  LINK "${deps}/lib/libSDL2_ttf.a" "${deps}/lib/libharfbuzz.a" "${deps}/lib/libfreetype.a"
       "${deps}/lib/libSDL2_image.a"
       "${deps}/lib/libSDL2_mixer.a" "${deps}/lib/libSDL2.a")
web_library(Threads::Threads)
# The command line is the desktop program's alone.
web_library(CLI11::CLI11)

# nlohmann's JSON is headers only: Debian's package serves both builds. Its folder is linked
# alone into the deps, so the host's other headers stay out of the browser build.
file(MAKE_DIRECTORY "${deps}/host-include")
if(NOT EXISTS "${deps}/host-include/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${deps}/host-include/nlohmann" SYMBOLIC)
endif()
web_library(nlohmann_json::nlohmann_json INCLUDE "${deps}/host-include")
# The runtime includes it as the desktop build finds it: among the system's headers.
include_directories(SYSTEM "${deps}/host-include")

# What that toolchain's libc++ lacks: <coroutine> under its standard name, and the
# floating-point from_chars/to_chars and bit_cast.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web_compat")
# (clang 14 warns that it will drop the TS's names in its next version, which this build
# does not use.)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web_compat/missing_std.h")
# Four lanes at a time where the compiler sees them (the frame's copy into the canvas's order);
# every browser of the last years runs wasm SIMD. Lanes change no result: no fast-math.
add_compile_options(-msimd128)
add_link_options(-msimd128)
# The game's code reports damaged files by catching what the JSON reader throws.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
