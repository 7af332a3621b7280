# The browser build (emcmake): engine, framework, game and scenes as on the desktop, with the
# back end in platform/web/ and a page of our own. Included from the top-level CMakeLists.txt.
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/version/marrowfen/Version.h @ONLY)
if(MARROWFEN_DEV_BUILD)
  add_compile_definitions(MARROWFEN_DEV_BUILD=1)
endif()
include(cmake/Layer.cmake)

# nlohmann-json is header-only: link just its folder, since the host's /usr/include would bring
# glibc's headers in front of the browser's C library.
find_path(MARROWFEN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_root ${CMAKE_BINARY_DIR}/include/nlohmann-json)
file(MAKE_DIRECTORY ${json_root})
if(NOT IS_SYMLINK ${json_root}/nlohmann)
  file(CREATE_LINK ${MARROWFEN_JSON_DIR}/nlohmann ${json_root}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_root})

# <coroutine> for a C++ library that has it only as <experimental/coroutine>.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# No threads: browser threads need shared memory, which a page gets only when served with
# special headers. The page says so (eng::Platform::SetWorkerThreads) and the services do their
# slow work in place, so any static file server will do.

add_subdirectory(engine)
add_subdirectory(sdk)
add_subdirectory(framework)
add_subdirectory(game)
add_subdirectory(scenes)
add_subdirectory(platform/web)
add_subdirectory(app/web)
