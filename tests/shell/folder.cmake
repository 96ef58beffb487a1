# The sonar-lab windows open channel files written ping by ping.
target_link_libraries(${target} PRIVATE synthetic_survey)
# The start script's helpers are run from the source tree.
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The shell's tests check what the build puts beside the program: the translation, the guides.
target_compile_definitions(${target} PRIVATE MAREVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} marevo_translations marevo_guides)
# The guides' tool is run on sources of the tests' own, with the build's list of dialog titles.
target_compile_definitions(${target} PRIVATE
  MAREVO_MAKE_GUIDE_SOURCE="$<TARGET_FILE:make_guide_source>")
# The guides' printer is run on a guide of the tests' own.
target_compile_definitions(${target} PRIVATE MAREVO_MAKE_GUIDE="$<TARGET_FILE:make_guide>")
