# The map image's passes draw a lake of the synthetic survey.
target_link_libraries(${target} PRIVATE synthetic_survey)
