# Fuzz targets (targets/*.cpp, each with its own LLVMFuzzerTestOneInput over a reader).
# test_fuzz replays every committed corpus file and saved regression input through its target:
# each target's entry is renamed there and registered under the target's name.
file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets/*.cpp)
if(target STREQUAL "test_fuzz")
  if(NOT MAREVO_FUZZ_ENGINE) # there the entries keep their name
    foreach(src ${fuzz_targets})
      get_filename_component(fuzz_name ${src} NAME_WE)
      set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS
        "LLVMFuzzerTestOneInput=FuzzEntry_${fuzz_name};MAREVO_FUZZ_TARGET_NAME=\"${fuzz_name}\"")
    endforeach()
    target_sources(${target} PRIVATE ${fuzz_targets})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/targets)
  target_compile_definitions(${target} PRIVATE MAREVO_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
  # The renderer's readers are reached through its static build (its C interface and the
  # internal entries a caller of the tile files uses).
  target_link_libraries(${target} PRIVATE marevo_model scenovar_static)

  # The seed corpora come from the program's own writers (tools/fuzz-corpus runs this).
  add_executable(fuzz_make_corpus EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/make_corpus/make_corpus.cpp)
  target_include_directories(fuzz_make_corpus PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_make_corpus PRIVATE marevo_testsupport marevo_model scenovar_static
    synthetic_survey)

  # tools/fuzz configures a clang build with MAREVO_FUZZ_ENGINE: one libFuzzer program per target.
  if(MAREVO_FUZZ_ENGINE)
    foreach(src ${fuzz_targets})
      get_filename_component(fuzz_name ${src} NAME_WE)
      add_executable(fuzz_${fuzz_name} EXCLUDE_FROM_ALL ${src})
      target_include_directories(fuzz_${fuzz_name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/targets)
      target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(fuzz_${fuzz_name} PRIVATE marevo_model synthetic_survey)
      target_link_libraries(fuzz_${fuzz_name} PRIVATE scenovar_static marevo_testsupport)
    endforeach()
  endif()
endif()
