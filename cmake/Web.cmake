# The browser build: emcc with the libraries of tools/web/libs.sh in LONGSHOT_WEB_PREFIX. The
# header-only libraries come from the machine's Debian packages, through an include folder of
# their own (the machine's whole /usr/include would shadow emcc's C library).
set(LONGSHOT_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built with emcc")
if(NOT IS_DIRECTORY "${LONGSHOT_WEB_PREFIX}/lib")
  message(FATAL_ERROR "LONGSHOT_WEB_PREFIX (${LONGSHOT_WEB_PREFIX}) holds no built libraries: build with ./run web")
endif()
set(web_root ${PROJECT_BINARY_DIR}/web-headers)
set(web_headers ${web_root}/include)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann rapidjson stb CLI)
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
# What emcc's libc++ 13 lacks of C++20 (cmake/web/), before its own headers.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})

set(ENV{PKG_CONFIG_LIBDIR} ${LONGSHOT_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${LONGSHOT_WEB_PREFIX} ${web_root})

# C++20 as libc++ 13 has it; exceptions on, as the game throws and catches its own errors.
add_compile_options(-fexceptions)
# The C++20 coroutines come through std::experimental (cmake/web/coroutine), which clang 14
# calls deprecated; and clang warns of fields GCC, the desktop's compiler, lets pass.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-private-field)
add_link_options(-fexceptions)
