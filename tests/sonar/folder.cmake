# The sonar tests draw recordings and logs of the synthetic survey.
target_link_libraries(${target} PRIVATE synthetic_survey)
