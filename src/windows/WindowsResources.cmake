# The Windows resources of an executable (src/windows/version.rc.in): the version and
# description Explorer shows, the manifest, and the icon when one is given.
#
#   tavrel_windows_resources(TARGET "Description in Portuguese" [ICON])
function(tavrel_windows_resources target description)
  set(TAVREL_RC_NAME ${target})
  set(TAVREL_RC_FILE ${target}.exe)
  set(TAVREL_RC_DESCRIPTION ${description})
  set(TAVREL_RC_MANIFEST ${PROJECT_SOURCE_DIR}/src/windows/tavrel.manifest)
  set(TAVREL_RC_ICON "")
  if(ARGN STREQUAL "ICON")
    set(TAVREL_RC_ICON "1 ICON \"${PROJECT_SOURCE_DIR}/src/windows/tavrel.ico\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/windows/tavrel.manifest ${PROJECT_SOURCE_DIR}/src/windows/tavrel.ico)
endfunction()
