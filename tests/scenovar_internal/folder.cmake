# Internal tests reach the library's own functions through its static build.
target_link_libraries(test_scenovar_internal PRIVATE scenovar_static)
