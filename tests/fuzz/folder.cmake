# Fuzz targets (targets/*.cpp, each with its own LLVMFuzzerTestOneInput over a reader).
# test_fuzz replays every committed corpus file and saved regression input through its target:
# each target's entry is renamed there and registered under the target's name.
file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets/*.cpp)
if(NOT MAREVO_FUZZ_ENGINE) # there the entries keep their name
  foreach(src ${fuzz_targets})
    get_filename_component(target ${src} NAME_WE)
    set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS
      "LLVMFuzzerTestOneInput=FuzzEntry_${target};MAREVO_FUZZ_TARGET_NAME=\"${target}\"")
  endforeach()
  target_sources(test_${name} PRIVATE ${fuzz_targets})
endif()
target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/targets)
target_compile_definitions(test_${name} PRIVATE MAREVO_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(test_${name} PRIVATE marevo_core)

# The seed corpora come from the program's own writers (tools/fuzz-corpus runs this).
add_executable(fuzz_make_corpus EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/make_corpus/make_corpus.cpp)
target_include_directories(fuzz_make_corpus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fuzz_make_corpus PRIVATE marevo_testsupport marevo_core)

# tools/fuzz configures a clang build with MAREVO_FUZZ_ENGINE: one libFuzzer program per target.
if(MAREVO_FUZZ_ENGINE)
  foreach(src ${fuzz_targets})
    get_filename_component(target ${src} NAME_WE)
    add_executable(fuzz_${target} EXCLUDE_FROM_ALL ${src})
    target_include_directories(fuzz_${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/targets)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${target} PRIVATE marevo_core)
  endforeach()
endif()
