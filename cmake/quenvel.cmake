# Precompiled headers. Every translation unit of the libraries and their test
# programs parses the same 100,000-odd lines of the standard library, the
# toolkit and googletest before a line of its own; parsed once into a header
# that four donor targets build (headless or GUI, library or test program)
# and the other targets reuse, a clean build takes about half the time.
# QUENVEL_PCH=OFF builds without them.
option(QUENVEL_PCH "Precompiled headers for the libraries and test programs" ON)
set(quenvel_pch_std
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
  <mutex> <optional> <set> <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# Test programs are compiled for debugging (-Og) in the default build
# (RelWithDebInfo): their code is mostly googletest's macros, which take twice
# as long to compile at -O2, and what they test, the libraries, stays at -O2.
set(quenvel_test_options $<$<CONFIG:RelWithDebInfo>:-Og>)

# The donor target of one kind ("base", "gui", "base_tests", "gui_tests"),
# made at its first use; its name in the parent's variable `out`.
function(quenvel_pch_donor kind out)
  set(donor quenvel_pch_${kind})
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/quenvel_pch_donor.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// The translation unit of a precompiled-header donor target.\n")
    endif()
    add_library(${donor} OBJECT ${source})
    set(headers ${quenvel_pch_std} <wx/wx.h>)
    if(kind MATCHES "^base")
      target_link_libraries(${donor} PRIVATE wx::base)
      target_compile_definitions(${donor} PRIVATE wxUSE_GUI=0)
    else()
      target_link_libraries(${donor} PRIVATE wx::gui)
    endif()
    if(kind MATCHES "_tests$")
      target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
      target_compile_options(${donor} PRIVATE ${quenvel_test_options})
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# Makes `target` reuse the precompiled header of its kind.
function(quenvel_use_pch target kind)
  if(QUENVEL_PCH)
    quenvel_pch_donor(${kind} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# A build for a few tests only (build.sh's AddressSanitizer window tests)
# names the *_test.cpp files that hold them: a test program with one of them
# is built from those alone, the others stay whole (and are only built when
# asked for). Empty: every program from every *_test.cpp of its folder.
set(QUENVEL_TEST_SOURCES "" CACHE STRING "The only *_test.cpp files (by name) the test programs are built from")

# quenvel_library(NAME <target> [DEPS <targets>...])
#
# One library per source folder: every *.cpp of the folder except *_test.cpp.
# Every *_test.cpp of the folder builds into one test executable <target>_tests,
# registered with CTest test by test. A folder whose tests need a display sets
# DISPLAY, and its tests run on a private Xvfb display
# (tests/run_on_private_display.sh). Every test program links the test
# support (src/testsupport), a DISPLAY one its window part as well. A folder
# whose tests drive WebKit sets WEBKIT_MAIN: its program gets the test main of
# src/testsupport/window/webkitmain.cpp (an application object whose event
# loop runs the tests) in place of gtest_main. A folder without DISPLAY is
# built against the toolkit's base library alone (wxUSE_GUI=0), so a GUI header
# there fails to compile.
function(quenvel_library)
  cmake_parse_arguments(Q "DISPLAY;WEBKIT_MAIN" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(QUENVEL_TEST_SOURCES)
    set(chosen "")
    foreach(test IN LISTS tests)
      get_filename_component(name ${test} NAME)
      if(name IN_LIST QUENVEL_TEST_SOURCES)
        list(APPEND chosen ${test})
      endif()
    endforeach()
    if(chosen)
      set(tests ${chosen})
    endif()
  endif()
  if(sources)
    add_library(${Q_NAME} STATIC ${sources})
    target_include_directories(${Q_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS})
    if(NOT Q_DISPLAY)
      target_compile_definitions(${Q_NAME} PRIVATE wxUSE_GUI=0)
      quenvel_use_pch(${Q_NAME} base)
    else()
      quenvel_use_pch(${Q_NAME} gui)
    endif()
  else()
    # A folder whose first source is still to come.
    add_library(${Q_NAME} INTERFACE)
    target_include_directories(${Q_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${Q_NAME} INTERFACE ${Q_DEPS})
  endif()
  if(tests)
    add_executable(${Q_NAME}_tests ${tests})
    target_link_libraries(${Q_NAME}_tests PRIVATE ${Q_NAME} ${Q_TEST_DEPS} GTest::gtest GTest::gmock)
    target_compile_options(${Q_NAME}_tests PRIVATE ${quenvel_test_options})
    if(Q_DISPLAY)
      target_link_libraries(${Q_NAME}_tests PRIVATE quenvel_testsupport_window)
      quenvel_use_pch(${Q_NAME}_tests gui_tests)
    else()
      target_link_libraries(${Q_NAME}_tests PRIVATE quenvel_testsupport)
      target_compile_definitions(${Q_NAME}_tests PRIVATE wxUSE_GUI=0)
      quenvel_use_pch(${Q_NAME}_tests base_tests)
    endif()
    if(Q_WEBKIT_MAIN)
      target_sources(${Q_NAME}_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/testsupport/window/webkitmain.cpp)
    else()
      target_link_libraries(${Q_NAME}_tests PRIVATE GTest::gtest_main)
    endif()
    add_dependencies(${Q_NAME}_tests quenvel_data)
    target_compile_definitions(${Q_NAME}_tests PRIVATE
      QUENVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUENVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(Q_DISPLAY)
      # Discovery and every test run get an X server of their own.
      set_target_properties(${Q_NAME}_tests PROPERTIES
        CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/run_on_private_display.sh")
    endif()
    # Window tests drive a real engine, one of them through a 2 GiB download:
    # on a loaded machine they take minutes where a quiet one takes seconds.
    set(test_timeout 300)
    if(Q_DISPLAY)
      set(test_timeout 900)
    endif()
    gtest_discover_tests(${Q_NAME}_tests
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${Q_NAME}."
      PROPERTIES TIMEOUT ${test_timeout})
  endif()
endfunction()
