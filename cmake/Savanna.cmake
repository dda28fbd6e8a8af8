# Shared helpers for Savanna's targets: one place sets warnings, sanitizers and the include
# root, so every module builds the same way.

add_library(savanna_options INTERFACE)
target_compile_options(savanna_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(SAVANNA_WARNINGS_AS_ERRORS)
  target_compile_options(savanna_options INTERFACE -Werror)
endif()
# GCC 12's optimised bounds checks misread inlined std::string copies as out of bounds (a
# known false positive of that release, which precompiled headers bring out everywhere).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(savanna_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                         -Wno-restrict)
endif()
if(SAVANNA_SANITIZE)
  target_compile_options(savanna_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(savanna_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(savanna_options INTERFACE ${PROJECT_SOURCE_DIR})

# Precompiled headers: nearly every source file parses the same heavy headers (the JSON
# library through the designer fields, the engine core's registration header, GLM, and in
# tests the test framework) for seconds before its own first line. Two headers are built,
# one for the modules and one for the tests, and every target of three or more files
# reuses one of them: a header per target cost as much to build as it saved (and 140 MB
# of disk each), and a target of one or two files gains nothing from one.
option(SAVANNA_PCH "Precompile the heavy common headers (one shared header for the modules, one for the tests)" ON)
set(SAVANNA_PCH_HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <functional> <memory>
    <string> <string_view> <unordered_map> <vector> "${PROJECT_SOURCE_DIR}/platform/core/Register.hpp")
set(SAVANNA_PCH_MIN_SOURCES 3)
if(SAVANNA_PCH)
  # A header that does not fit a target's flags would be skipped silently and parsed in
  # full in every file: say so instead (an error with warnings as errors).
  target_compile_options(savanna_options INTERFACE -Winvalid-pch)
  # The owners of the shared headers: an object library of one empty file each, compiled
  # with the flags every target gets from savanna_options, so the headers fit them all.
  add_library(savanna_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(savanna_pch PRIVATE savanna_options nlohmann_json::nlohmann_json glm::glm)
  target_precompile_headers(savanna_pch PRIVATE ${SAVANNA_PCH_HEADERS})
endif()
# `kind`: MODULE or TEST.
function(savanna_precompile target kind)
  if(NOT SAVANNA_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(count LESS SAVANNA_PCH_MIN_SOURCES)
    return()
  endif()
  if(kind STREQUAL "TEST")
    if(NOT TARGET savanna_test_pch)
      add_library(savanna_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
      target_link_libraries(savanna_test_pch PRIVATE savanna_options nlohmann_json::nlohmann_json glm::glm GTest::gtest)
      target_precompile_headers(savanna_test_pch PRIVATE ${SAVANNA_PCH_HEADERS} <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM savanna_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM savanna_pch)
  endif()
endfunction()

# Every module whose components register themselves by a static initializer joins this list;
# executables link it whole so that no registration is dropped by the linker.
set_property(GLOBAL PROPERTY SAVANNA_REGISTERING_MODULES "")

# Modules are static libraries, and every test program links all of them whole (below), so
# under the sanitizers, where code and data swell, twenty test programs of 90 MB each made a
# 2.7 GB build folder. Built as shared libraries the modules exist once.
option(SAVANNA_SHARED_MODULES "Build the engine and game modules as shared libraries" OFF)
if(SAVANNA_SHARED_MODULES)
  # Executables too, so that one precompiled header fits the libraries and the programs.
  target_compile_options(savanna_options INTERFACE -fPIC)
endif()

# savanna_add_module(NAME SOURCES ... [DEPS ...] [REGISTERS])
function(savanna_add_module name)
  cmake_parse_arguments(ARG "REGISTERS" "" "SOURCES;DEPS" ${ARGN})
  if(SAVANNA_SHARED_MODULES)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC savanna_options ${ARG_DEPS})
  savanna_precompile(${name} MODULE)
  if(ARG_REGISTERS)
    set_property(GLOBAL APPEND PROPERTY SAVANNA_REGISTERING_MODULES ${name})
  endif()
endfunction()

# Links every registering module whole into TARGET (call after all modules are added and
# before any other library of TARGET), so
# that components that no code names still register and scene files find them. A library
# that is also reached through ordinary dependencies adds nothing twice: its objects are
# already in.
function(savanna_link_all target)
  get_property(mods GLOBAL PROPERTY SAVANNA_REGISTERING_MODULES)
  foreach(m IN LISTS mods)
    if(SAVANNA_SHARED_MODULES)
      # Loaded even when no symbol of it is named, so its registrations run.
      target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${m} -Wl,--pop-state)
    else()
      target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${m} -Wl,--no-whole-archive)
    endif()
  endforeach()
endfunction()

# savanna_add_test(NAME SOURCES ... [DEPS ...])
function(savanna_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  savanna_link_all(${name})  # first, so that no archive is pulled in piecemeal before it
  target_link_libraries(${name} PRIVATE savanna_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  savanna_precompile(${name} TEST)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SAVANNA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
