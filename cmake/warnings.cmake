# The warnings every target is built with, the same with g++, clang++ and emscripten's em++.
# DRELVANOMIRA_WERROR (on by default) makes each of them an error. Sign conversions are left
# out: the pixel and sample arithmetic mixes sizes and indices throughout, and casting each one
# would hide the conversions that matter.
option(DRELVANOMIRA_WERROR "Treat compiler warnings as errors" ON)

add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wdouble-promotion
  -Wold-style-cast -Wcast-align -Wcast-qual -Wformat=2 -Wimplicit-fallthrough
  -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wduplicated-cond -Wduplicated-branches -Wlogical-op)
endif()
if(DRELVANOMIRA_WERROR)
  add_compile_options(-Werror)
endif()
