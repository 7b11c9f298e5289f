# The shipped standard potentiometer series, made into the binary table the
# program searches (little-endian doubles, ascending) by the program's own
# `table write`, the one way a table is made.
set(QN_TABLE_FILE "${CMAKE_BINARY_DIR}/data/POTARRAY.DAT")
add_custom_command(
  OUTPUT "${QN_TABLE_FILE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/data"
  COMMAND quarnelis table write --pot-table "${QN_TABLE_FILE}" "${CMAKE_SOURCE_DIR}/data/potentiometer_series.txt"
  DEPENDS quarnelis "${CMAKE_SOURCE_DIR}/data/potentiometer_series.txt"
  COMMENT "Building the standard potentiometer table")
add_custom_target(potentiometer_table ALL DEPENDS "${QN_TABLE_FILE}")
