# The 8x16 code page 437 glyphs come from Debian's console-data package and
# are embedded into the program, so it runs without the package installed.
set(QN_FONT_FILE "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH
    "PSF1 font of 256 8x16 glyphs in code page 437 order")
if(NOT EXISTS "${QN_FONT_FILE}")
  message(FATAL_ERROR "The font ${QN_FONT_FILE} is missing: install the Debian package console-data (tools/setup does).")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QN_FONT_FILE}")
set(font_psf "${CMAKE_BINARY_DIR}/generated/default8x16.psf")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
execute_process(COMMAND gzip -dc "${QN_FONT_FILE}" OUTPUT_FILE "${font_psf}" RESULT_VARIABLE gz_status)
if(NOT gz_status EQUAL 0)
  message(FATAL_ERROR "Could not decompress ${QN_FONT_FILE}")
endif()
file(READ "${font_psf}" font_header LIMIT 4 HEX)
string(SUBSTRING "${font_header}" 0 4 font_magic)
string(SUBSTRING "${font_header}" 6 2 font_height)
if(NOT font_magic STREQUAL "3604" OR NOT font_height STREQUAL "10")
  message(FATAL_ERROR "${QN_FONT_FILE} is not a PSF1 font with 16-pixel glyphs")
endif()
file(READ "${font_psf}" font_hex OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${font_hex}" font_hex_length)
if(NOT font_hex_length EQUAL 8192)
  message(FATAL_ERROR "${QN_FONT_FILE} holds fewer than 256 glyphs")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," font_bytes "${font_hex}")
set(QN_FONT_SOURCE "${CMAKE_BINARY_DIR}/generated/font_data.cpp")
file(WRITE "${QN_FONT_SOURCE}.tmp"
  "// Generated from ${QN_FONT_FILE} (console-data, GPL-2).\n"
  "#include <array>\n#include <cstdint>\n"
  "namespace qn { extern const std::array<std::uint8_t, 4096> font_glyph_bytes;\n"
  "const std::array<std::uint8_t, 4096> font_glyph_bytes = {${font_bytes}}; }\n")
file(COPY_FILE "${QN_FONT_SOURCE}.tmp" "${QN_FONT_SOURCE}" ONLY_IF_DIFFERENT)
