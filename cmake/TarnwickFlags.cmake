# Compiler flags shared by every target.
#
# The lockstep simulation needs bit-identical floating point on every machine:
# no fast-math, no fused multiply-add contraction, SSE2 arithmetic only.
add_compile_options(
  -Wall -Wextra -Wno-unused-parameter
  -fno-fast-math -ffp-contract=off -msse2 -mfpmath=sse
)

# The test build stops at the first warning, so none slips in unseen; GCC and
# clang both build the tree clean with these flags.
if(TARNWICK_TESTS)
  add_compile_options(-Werror)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

if(TARNWICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments our libraries too, so coverage guides the fuzzer
# through the parsers and the sanitizer sees their faults.
if(TARNWICK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()
