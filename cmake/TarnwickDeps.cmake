# Third-party libraries, all from Debian. Only platform/ includes SDL2, OpenAL,
# libsndfile and ENet headers; the engine uses Lua and libpng. Which layer links
# which is set where the layers are made.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2    REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL  REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ENET    REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(LUA     REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(PNG     REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

