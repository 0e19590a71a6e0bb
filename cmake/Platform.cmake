# The one place that chooses the platform and its third-party libraries.
#
#   desktop  SDL2 window, GL 3.3 core through libepoxy, SQLite stores, cpp-httplib uploads, oneTBB jobs
#   web      Emscripten: html5 window and WebGL2, browser storage, fetch uploads, inline jobs (its
#            threads variant, TRADESFOLK_WEB_THREADS, the thread pool on web workers)
#
# The engine's CMakeLists adds the platform's folder (engine/platform/desktop or engine/platform/web)
# from TRADESFOLK_PLATFORM; nothing else in the build (or in the code) asks which platform it is on.

if(EMSCRIPTEN)
  set(TRADESFOLK_PLATFORM web)
else()
  set(TRADESFOLK_PLATFORM desktop)
endif()
message(STATUS "Tradesfolk platform: ${TRADESFOLK_PLATFORM}")

# The job systems the platform can run, and the one the executables use: tbb (shipped), threads (a
# std::thread pool, clean under ThreadSanitizer, which Debian's oneTBB is not built for) or inline
# (one thread, for debugging). The page runs the inline one; its threads variant, for a cross-origin
# isolated page, the thread pool.
option(TRADESFOLK_WEB_THREADS "Build the page's threads variant (pthreads)" OFF)
if(TRADESFOLK_PLATFORM STREQUAL "web" AND TRADESFOLK_WEB_THREADS)
  set(TRADESFOLK_JOB_BACKENDS threads inline)
  set(TRADESFOLK_JOBS_DEFAULT threads)
elseif(TRADESFOLK_PLATFORM STREQUAL "web")
  set(TRADESFOLK_JOB_BACKENDS inline)
  set(TRADESFOLK_JOBS_DEFAULT inline)
else()
  set(TRADESFOLK_JOB_BACKENDS tbb threads inline)
  if(CMAKE_BUILD_TYPE STREQUAL "Tsan")
    set(TRADESFOLK_JOBS_DEFAULT threads)
  else()
    set(TRADESFOLK_JOBS_DEFAULT tbb)
  endif()
endif()
set(TRADESFOLK_JOBS ${TRADESFOLK_JOBS_DEFAULT} CACHE STRING "Job system backend: tbb, threads or inline")
set_property(CACHE TRADESFOLK_JOBS PROPERTY STRINGS ${TRADESFOLK_JOB_BACKENDS})
if(NOT TRADESFOLK_JOBS IN_LIST TRADESFOLK_JOB_BACKENDS)
  message(FATAL_ERROR "TRADESFOLK_JOBS is '${TRADESFOLK_JOBS}', but the ${TRADESFOLK_PLATFORM} build has only "
                      "these job systems: ${TRADESFOLK_JOB_BACKENDS}")
endif()

if(TRADESFOLK_PLATFORM STREQUAL "desktop")
  find_package(Threads REQUIRED)
  find_package(TBB REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(glm REQUIRED)
  find_package(fmt REQUIRED)
  find_package(spdlog REQUIRED)
  find_package(CLI11 REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  return()
endif()

# The web build: only header-only libraries, under the same target names as the desktop's packages.
# Emscripten must not see /usr/include as a whole (the host's libc headers would shadow its own), so
# each library is reached through a symlink to its own folder there.
set(TRADESFOLK_HOST_INCLUDE /usr/include CACHE PATH "Where the header-only libraries are installed")
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(library glm nlohmann fmt spdlog stb)
  if(NOT EXISTS ${TRADESFOLK_HOST_INCLUDE}/${library})
    message(FATAL_ERROR "The web build needs the header-only library ${library} in ${TRADESFOLK_HOST_INCLUDE} "
                        "(scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK ${TRADESFOLK_HOST_INCLUDE}/${library} ${WEB_INCLUDE}/${library} SYMBOLIC)
endforeach()

# What Emscripten's libc++ lacks of C++20, filled in (see the folder's headers).
set(WEB_COMPAT_INCLUDE ${PROJECT_SOURCE_DIR}/engine/platform/web/compat)

function(tradesfolk_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${WEB_INCLUDE})
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
tradesfolk_header_library(glm::glm)
tradesfolk_header_library(nlohmann_json::nlohmann_json)
tradesfolk_header_library(fmt::fmt FMT_HEADER_ONLY)
# spdlog without SPDLOG_COMPILED_LIB is header-only; Debian's tweakme.h points it at the external fmt.
tradesfolk_header_library(spdlog::spdlog FMT_HEADER_ONLY)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Components register themselves from static initialisers, so the engine and the game are linked as
# whole archives; CMake knows how to ask that of wasm-ld only when told.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Debian's Emscripten runs its JavaScript tools with the system's node modules (node-acorn), also
# when the build is started without scripts/build_web.sh.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Native WebAssembly exceptions (every browser that runs WebGL2 and is still updated, phones' from 2022
# on, Chromium here) throw and unwind inside the module; Emscripten's JavaScript form instead wraps every
# call that may need a cleanup in a call out to JavaScript and back.
option(TRADESFOLK_WEB_WASM_EXCEPTIONS "Build the page with native WebAssembly exceptions" ON)
if(TRADESFOLK_WEB_WASM_EXCEPTIONS)
  set(WEB_EXCEPTIONS -fwasm-exceptions)
else()
  set(WEB_EXCEPTIONS -fexceptions)
endif()
# The whole program, every target: exceptions are caught at the loading boundary (JSON parsing), and
# the coroutine header comes from the compatibility folder.
add_compile_options(${WEB_EXCEPTIONS} "SHELL:-isystem ${WEB_COMPAT_INCLUDE}" -Wno-deprecated-experimental-coroutine)
# WebAssembly SIMD (every browser that has WebGL2 and is still updated runs it): what the compiler
# vectorises uses it, as SSE2 on the desktop. Off only to measure what it buys.
option(TRADESFOLK_WEB_SIMD "Build the page with WebAssembly SIMD" ON)
if(TRADESFOLK_WEB_SIMD)
  add_compile_options(-msimd128)
endif()
# The page's threads variant: Emscripten's pthreads (web workers over one shared memory), which a
# browser runs only on a cross-origin isolated page. scripts/build_web.sh builds it beside the
# one-thread page, which loads it when the page is isolated.
if(TRADESFOLK_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=4)
endif()
add_link_options(${WEB_EXCEPTIONS})
