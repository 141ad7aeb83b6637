# Public and private headers, enforced by the build.
#
# A module's public headers are the *.h files of its own folder; its private ones live in its
# detail/ folder. longshot_module(<target>) gives the target an include root that holds only its
# public headers (PUBLIC, so whoever links the target sees them) and one that holds its detail/
# folder (PRIVATE). With no include root of the whole tree, a file can include only the public
# headers of the targets it links, and only its own module's private ones: anything else fails
# to compile.
function(longshot_module target)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(pub ${PROJECT_BINARY_DIR}/include/${target})
  set(priv ${PROJECT_BINARY_DIR}/include-private/${target})
  file(REMOVE_RECURSE ${pub} ${priv})
  file(MAKE_DIRECTORY ${pub}/${rel} ${priv}/${rel})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${pub}/${rel}/${name} SYMBOLIC)
  endforeach()
  file(GLOB private_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.h)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/detail)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/detail ${priv}/${rel}/detail SYMBOLIC)
  endif()
  set_property(TARGET ${target} PROPERTY LONGSHOT_PRIVATE_INCLUDE ${priv})
  set_property(TARGET ${target} PROPERTY LONGSHOT_MODULE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY LONGSHOT_MODULES ${target})
  target_include_directories(${target} PUBLIC ${pub} PRIVATE ${priv})
endfunction()

# Lets a test or benchmark program see the private headers of the module it exercises.
function(longshot_internals target module)
  get_property(priv TARGET ${module} PROPERTY LONGSHOT_PRIVATE_INCLUDE)
  target_include_directories(${target} PRIVATE ${priv})
endfunction()
