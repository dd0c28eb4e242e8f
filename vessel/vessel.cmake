# Build-time data of the vessel: the records of its script table.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VESSMOD_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(script_records_dir ${VESSMOD_GENERATED_DIR}/vessel)
add_custom_command(
  OUTPUT ${script_records_dir}/script_record_lines.inc ${script_records_dir}/script_record_entries.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${script_records_dir}
  # The records' slots in the line table start after "PreCheck" (lines 0-13) and the
  # library package's entry (14-15).
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_script_records.py
          ${CMAKE_CURRENT_LIST_DIR}/script_records.txt
          ${script_records_dir}/script_record_lines.inc ${script_records_dir}/script_record_entries.inc 16
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_script_records.py ${CMAKE_CURRENT_LIST_DIR}/script_records.txt
  COMMENT "Generating the vessel's script records"
  VERBATIM)
target_sources(vessmod PRIVATE
  ${script_records_dir}/script_record_lines.inc ${script_records_dir}/script_record_entries.inc)
target_include_directories(vessmod PRIVATE ${VESSMOD_GENERATED_DIR})

# The payloads of the Windows library's resources. Native builds make them too, so the tests
# check their bytes; only the Windows library carries them.
set(VESSMOD_PAYLOAD_DIR ${VESSMOD_GENERATED_DIR}/resources)
set(VESSMOD_PAYLOADS
  ${VESSMOD_PAYLOAD_DIR}/manifest.xml ${VESSMOD_PAYLOAD_DIR}/stylesheet.xml ${VESSMOD_PAYLOAD_DIR}/vessmod.hpk)
add_custom_command(
  OUTPUT ${VESSMOD_PAYLOADS}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/resources/make_payloads.py ${VESSMOD_PAYLOAD_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/resources/make_payloads.py
  COMMENT "Generating the resource payloads"
  VERBATIM)
add_custom_target(vessmod_payloads ALL DEPENDS ${VESSMOD_PAYLOADS})

if(WIN32)
  # The Windows library carries the resources, and its file names carry no "lib".
  enable_language(RC)
  target_sources(vessmod PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resources/vessmod.rc)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/resources/vessmod.rc PROPERTIES
    OBJECT_DEPENDS "${VESSMOD_PAYLOADS}" INCLUDE_DIRECTORIES ${VESSMOD_PAYLOAD_DIR})
  add_dependencies(vessmod vessmod_payloads)
  set_target_properties(eqxcore vessmod PROPERTIES PREFIX "")
  # The host reaches the library only through its entry points; the classes that tests reach
  # by name stay unexported, so the DLL exports exactly those entry points.
  target_compile_definitions(vessmod PRIVATE VESSMOD_API=)
endif()
