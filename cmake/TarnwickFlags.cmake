# Compiler flags shared by every target.
#
# The lockstep simulation needs bit-identical floating point on every machine:
# no fast-math, no fused multiply-add contraction, SSE2 arithmetic only.
add_compile_options(
  -Wall -Wextra -Wno-unused-parameter
  -fno-fast-math -ffp-contract=off -msse2 -mfpmath=sse
)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

if(TARNWICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
