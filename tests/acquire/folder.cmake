# The acquire tests also write recordings and logs of the synthetic survey.
target_link_libraries(${target} PRIVATE synthetic_survey)
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The number fields are tried with the interface in each language the build translates into.
target_compile_definitions(${target} PRIVATE MAREVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} marevo_translations)
