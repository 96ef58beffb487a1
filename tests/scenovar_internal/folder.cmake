# Internal tests reach the library's own functions through its static build.
target_link_libraries(${target} PRIVATE scenovar_static)
