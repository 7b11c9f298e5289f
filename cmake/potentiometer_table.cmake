# The shipped standard potentiometer series, turned into the binary table
# the program searches (little-endian doubles, ascending).
add_executable(make_potentiometer_table ${CMAKE_SOURCE_DIR}/tools/make_potentiometer_table.cpp)
set(QN_TABLE_FILE "${CMAKE_BINARY_DIR}/data/POTARRAY.DAT")
add_custom_command(
  OUTPUT "${QN_TABLE_FILE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/data"
  COMMAND make_potentiometer_table "${CMAKE_SOURCE_DIR}/data/potentiometer_series.txt" "${QN_TABLE_FILE}"
  DEPENDS make_potentiometer_table "${CMAKE_SOURCE_DIR}/data/potentiometer_series.txt"
  COMMENT "Building the standard potentiometer table")
add_custom_target(potentiometer_table ALL DEPENDS "${QN_TABLE_FILE}")
