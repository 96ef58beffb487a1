# The sonar-lab windows open channel files written ping by ping.
target_link_libraries(${target} PRIVATE synthetic_survey)
# The start script's helpers are run from the source tree.
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
