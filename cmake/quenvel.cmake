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
  if(sources)
    add_library(${Q_NAME} STATIC ${sources})
    target_include_directories(${Q_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS})
    if(NOT Q_DISPLAY)
      target_compile_definitions(${Q_NAME} PRIVATE wxUSE_GUI=0)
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
    if(Q_DISPLAY)
      target_link_libraries(${Q_NAME}_tests PRIVATE quenvel_testsupport_window)
    else()
      target_link_libraries(${Q_NAME}_tests PRIVATE quenvel_testsupport)
      target_compile_definitions(${Q_NAME}_tests PRIVATE wxUSE_GUI=0)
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
