# The app tests write sonar channel files with the synthetic survey's byte writers.
target_link_libraries(${target} PRIVATE synthetic_survey)
# The number fields are tried with the interface in each language the build translates into.
target_compile_definitions(${target} PRIVATE MAREVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} marevo_translations)
