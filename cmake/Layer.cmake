# Includes are written from the source root ("engine/core/Log.h"). So that a target sees only
# its own folder and the folders of what it links, each folder gets an include root of its own
# in the build tree, holding nothing but a link to that folder under its source-root path:
#   build/include/engine/engine -> <source>/engine
#   build/include/platform-headless/platform/headless -> <source>/platform/headless
# The target exports its root, so dependants inherit the roots of the layers they link and an
# include of a layer above fails to compile.
function(marrowfen_include_root target path)
  string(REPLACE "/" "-" key "${path}")
  set(root ${CMAKE_BINARY_DIR}/include/${key})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  set(link ${root}/${path})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} old)
    if(NOT old STREQUAL "${CMAKE_SOURCE_DIR}/${path}")
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# One static library per layer folder, from every .cpp below it; an empty layer is an
# interface library so dependants can link it all the same. PRIVATE lists what only the
# layer's own sources use.
function(marrowfen_layer name)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE" ${ARGN})
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  marrowfen_include_root(${name} ${dir})
endfunction()

# A CTest check that `target`, with the include folders its sources compile with, resolves
# `header` (expect ok) or cannot see it (expect refused). `header` is a path from the source
# root, or <name> for a library header.
function(marrowfen_include_check target expect header)
  set(dirs ${CMAKE_BINARY_DIR}/include-check/${target}.dirs)
  get_property(done GLOBAL PROPERTY marrowfen_include_dirs_${target})
  if(NOT done)
    file(GENERATE OUTPUT ${dirs} CONTENT "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\n>\n")
    set_property(GLOBAL PROPERTY marrowfen_include_dirs_${target} TRUE)
  endif()
  string(MAKE_C_IDENTIFIER "${header}" id)
  string(REGEX REPLACE "^_+|_+$" "" id "${id}")
  set(name layers.${target}.${expect}.${id})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DDIRS=${dirs} -DHEADER=${header}
                   -DEXPECT=${expect} -DSOURCE=${CMAKE_SOURCE_DIR}
                   -DWORK=${CMAKE_BINARY_DIR}/include-check/${name}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckInclude.cmake)
endfunction()
