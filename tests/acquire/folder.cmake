# The acquire tests also write recordings and logs of the synthetic survey.
target_link_libraries(test_${name} PRIVATE marevo_core synthetic_survey)
target_compile_definitions(test_${name} PRIVATE MAREVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
