# wxWidgets through wx-config, as imported targets:
#   wx::base    the base library only (strings, files, streams, threads, ...)
#   wx::gui     core, adv, aui, html and webview on GTK 3
find_program(WX_CONFIG NAMES wx-config REQUIRED)

function(_quenvel_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --toolkit=gtk3 --version=3.2 --cxxflags ${libs}
    OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --toolkit=gtk3 --version=3.2 --libs ${libs}
    OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(defs "")
  set(incs "")
  set(opts "")
  foreach(f IN LISTS cxxflags)
    if(f STREQUAL "-DwxUSE_GUI=0")
      # Kept out of the interface: a GUI target that also links a headless
      # library must not inherit it. quenvel_library sets it, privately, on
      # every library built without DISPLAY.
    elseif(f MATCHES "^-D(.*)")
      list(APPEND defs "${CMAKE_MATCH_1}")
    elseif(f MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${f}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${defs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_COMPILE_OPTIONS "${opts}"
    INTERFACE_LINK_LIBRARIES "${ldflags}")
endfunction()

_quenvel_wx_target(wx::base base)
_quenvel_wx_target(wx::gui "std,aui,webview")
