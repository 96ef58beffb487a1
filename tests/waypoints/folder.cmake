# The manager's number fields are tried with the interface in each language the build
# translates into.
target_compile_definitions(${target} PRIVATE MAREVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} marevo_translations)
