# The sonar tests draw recordings and logs of the synthetic survey, and read the shipped sample
# recording.
target_link_libraries(${target} PRIVATE synthetic_survey)
target_compile_definitions(${target} PRIVATE MAREVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
