# Third-party libraries, all from Debian. Only platform/ includes SDL2, OpenAL,
# libsndfile, ENet and libircclient headers; the engine uses Lua and libpng. Which layer links
# which is set where the layers are made.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2    REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL  REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ENET    REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(LUA     REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(PNG     REQUIRED IMPORTED_TARGET libpng)
find_package(Threads REQUIRED)

# libircclient carries no pkg-config file on Debian.
find_path(IRCCLIENT_INCLUDE_DIR libircclient.h REQUIRED)
find_library(IRCCLIENT_LIBRARY ircclient REQUIRED)
add_library(IrcClient::IrcClient UNKNOWN IMPORTED)
set_target_properties(IrcClient::IrcClient PROPERTIES
  IMPORTED_LOCATION ${IRCCLIENT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${IRCCLIENT_INCLUDE_DIR})

