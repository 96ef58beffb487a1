# The fuzz programs: one per target (targets/*.cpp, each with its own LLVMFuzzerTestOneInput over
# a reader), built by tools/fuzz in a clang build configured with MAREVO_FUZZ_ENGINE and linked
# with libFuzzer. `tools/fuzz replay` (run by tools/test) builds them all and runs every seed
# (corpus/<target>/) and kept finding (regressions/<target>/) through its program.
file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets/*.cpp)

# The seed corpora come from the program's own writers (tools/fuzz-corpus runs this).
add_executable(fuzz_make_corpus EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/make_corpus/make_corpus.cpp)
target_include_directories(fuzz_make_corpus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fuzz_make_corpus PRIVATE marevo_testsupport marevo_model scenovar_static
  synthetic_survey)

if(MAREVO_FUZZ_ENGINE)
  add_custom_target(fuzz_programs)
  foreach(src ${fuzz_targets})
    get_filename_component(fuzz_name ${src} NAME_WE)
    add_executable(fuzz_${fuzz_name} EXCLUDE_FROM_ALL ${src})
    target_include_directories(fuzz_${fuzz_name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/targets)
    target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${fuzz_name} PRIVATE marevo_model synthetic_survey)
    target_link_libraries(fuzz_${fuzz_name} PRIVATE scenovar_static marevo_testsupport)
    add_dependencies(fuzz_programs fuzz_${fuzz_name})
  endforeach()
endif()
