# The SPICE device models live in one readable library file and are built
# into the program, so a netlist it writes needs nothing else installed.
set(QN_DEVICE_MODELS_FILE "${CMAKE_SOURCE_DIR}/src/netlist/device_models.lib")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QN_DEVICE_MODELS_FILE}")
file(READ "${QN_DEVICE_MODELS_FILE}" device_models_text)
string(FIND "${device_models_text}" ")qn_models\"" delimiter_at)
if(NOT delimiter_at EQUAL -1)
  message(FATAL_ERROR "${QN_DEVICE_MODELS_FILE} contains the text that ends its embedding")
endif()
set(QN_DEVICE_MODELS_SOURCE "${CMAKE_BINARY_DIR}/generated/device_models_text.cpp")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
file(WRITE "${QN_DEVICE_MODELS_SOURCE}.tmp"
  "// Generated from src/netlist/device_models.lib.\n"
  "#include \"netlist/device_models.h\"\n"
  "namespace qn {\n"
  "std::string_view device_models_text() {\n"
  "  static constexpr char text[] = R\"qn_models(${device_models_text})qn_models\";\n"
  "  return {text, sizeof text - 1};\n"
  "}\n"
  "}  // namespace qn\n")
file(COPY_FILE "${QN_DEVICE_MODELS_SOURCE}.tmp" "${QN_DEVICE_MODELS_SOURCE}" ONLY_IF_DIFFERENT)
