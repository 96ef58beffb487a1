# The acquire tests also write recordings and logs of the synthetic survey.
target_link_libraries(test_${name} PRIVATE marevo_core synthetic_survey)
