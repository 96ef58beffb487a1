# The public interface is tested through the header and the shared library only.
target_link_libraries(${target} PRIVATE scenovar)
target_compile_definitions(${target} PRIVATE
  SCENOVAR_LIBRARY_FILE="$<TARGET_FILE:scenovar>"
  SCENOVAR_EXPORT_LIST="${PROJECT_SOURCE_DIR}/scenovar/scenovar_exports.txt")

# A C11 program over the header.
if(NOT TARGET scenovar_c11 AND NOT MAREVO_THREAD_TESTS_ONLY)
  add_executable(scenovar_c11 ${CMAKE_CURRENT_LIST_DIR}/c11_program.c)
  set_target_properties(scenovar_c11 PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON
    C_EXTENSIONS OFF)
  target_compile_options(scenovar_c11 PRIVATE -pedantic-errors -Werror)
  target_link_libraries(scenovar_c11 PRIVATE scenovar)
  add_test(NAME scenovar_c11 COMMAND scenovar_c11)
endif()

# Frames are checked against EGL's own view of the current context.
target_link_libraries(${target} PRIVATE PkgConfig::SCENOVAR_GL)
