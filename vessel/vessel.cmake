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
