# Third-party libraries, all from Debian. Only platform/ includes SDL2, OpenAL,
# libsndfile and ENet headers; Lua, libpng and zlib are used where the game needs them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2    REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL  REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ENET    REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(LUA     REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(PNG     REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB    REQUIRED IMPORTED_TARGET zlib)
find_package(Threads REQUIRED)

add_library(tw_deps INTERFACE)
target_link_libraries(tw_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::ENET
  PkgConfig::LUA PkgConfig::PNG PkgConfig::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
