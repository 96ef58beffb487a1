# Installs the desktop files into a temporary prefix and checks them: the desktop file passes
# desktop-file-validate and the MIME cache maps *.mvd to the chart data type.
find_program(VALIDATE desktop-file-validate)
find_program(UPDATE_MIME update-mime-database)
if(NOT VALIDATE OR NOT UPDATE_MIME)
  message("desktop-file-validate or update-mime-database missing: skipped")
  cmake_language(EXIT 77)
endif()

string(RANDOM LENGTH 8 suffix)
set(prefix ${BUILD_DIR}/install-check-${suffix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component desktop
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()

execute_process(COMMAND ${VALIDATE} ${prefix}/share/applications/marevo.desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc} ${out}${err}")
endif()

file(STRINGS ${prefix}/share/mime/globs2 globs REGEX "\\*\\.mvd")
if(NOT globs MATCHES "application/x-marevo-chart:\\*\\.mvd")
  message(FATAL_ERROR "MIME cache does not map *.mvd: '${globs}'")
endif()
file(REMOVE_RECURSE ${prefix})
message("desktop file valid, *.mvd -> application/x-marevo-chart")
