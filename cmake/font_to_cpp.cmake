# Turns a gzip-compressed PSF1 font of 256 8x16 glyphs into a C++ source holding the glyph rows.
# Run as: cmake -DIN=font.psf.gz -DOUT=font8x16.cpp -P font_to_cpp.cmake
if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "font not found: ${IN} (install Debian's console-data package)")
endif()
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(raw "${out_dir}/font8x16.psf")
execute_process(COMMAND gzip -dc "${IN}" OUTPUT_FILE "${raw}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not decompress ${IN}")
endif()
file(READ "${raw}" hex HEX)
string(SUBSTRING "${hex}" 0 4 magic)
string(SUBSTRING "${hex}" 6 2 height)
if(NOT magic STREQUAL "3604" OR NOT height STREQUAL "10")
  message(FATAL_ERROR "${IN} is not a PSF1 font with 16-pixel glyphs")
endif()
# 256 glyphs x 16 rows follow the 4-byte header.
string(SUBSTRING "${hex}" 8 8192 glyphs)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${glyphs}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE "${OUT}" "// Generated at build time from ${IN}; do not edit.\n"
  "#include \"screen/font8x16.hpp\"\n\nnamespace screen {\n"
  "const std::uint8_t kFont8x16[256 * 16] = {\n${body}};\n}  // namespace screen\n")
file(REMOVE "${raw}")
