# The browser build: emcc with the libraries of tools/web/libs.sh in LONGSHOT_WEB_PREFIX. The
# header-only libraries come from the machine's Debian packages, through an include folder of
# their own (the machine's whole /usr/include would shadow emcc's C library).
set(LONGSHOT_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built with emcc")
if(NOT IS_DIRECTORY "${LONGSHOT_WEB_PREFIX}/lib")
  message(FATAL_ERROR "LONGSHOT_WEB_PREFIX (${LONGSHOT_WEB_PREFIX}) holds no built libraries: build with ./run web")
endif()
set(web_headers ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})

set(ENV{PKG_CONFIG_LIBDIR} ${LONGSHOT_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${LONGSHOT_WEB_PREFIX} ${web_headers})

# C++20 as libc++ 13 has it; exceptions on, as the game throws and catches its own errors.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
