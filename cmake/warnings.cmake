# The warnings every target is built with, the same with g++, clang++ and emscripten's em++.
# DRELVANOMIRA_WERROR (on by default) makes each of them an error. Sign conversions are left
# out: the pixel and sample arithmetic mixes sizes and indices throughout, and casting each one
# would hide the conversions that matter.
option(DRELVANOMIRA_WERROR "Treat compiler warnings as errors" ON)

add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wdouble-promotion
  -Wold-style-cast -Wcast-align -Wcast-qual -Wformat=2 -Wimplicit-fallthrough
  -Wnon-virtual-dtor -Woverloaded-virtual)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wduplicated-cond -Wduplicated-branches -Wlogical-op)
else()
  # g++ 12 reports null dereferences inside its own <streambuf> at -O2; clang's check is exact.
  add_compile_options(-Wnull-dereference)
endif()
if(DRELVANOMIRA_WERROR)
  add_compile_options(-Werror)
endif()
