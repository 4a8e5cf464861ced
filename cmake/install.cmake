# What `cmake --install` puts in place, so that C and COBOL programs build
# against an installed copy of the library:
#
#   lib/libcblxml.so.0.1             the module (soname libcblxml.so.0),
#   lib/libcblxml.so.0, libcblxml.so    with its soname and link-time links
#   include/cblxml.h                 the public C header
#   include/cblxml_layouts.h         the layouts it includes
#   share/cblxml/copybooks/*.cpy     the interface copybooks of examples/
#   bin/cblxml-describe, bin/xmlparse-events   the command-line tools
#   lib/cmake/cblxml/                cblxmlConfig.cmake, its version file and
#                                    the imported target cblxml::cblxml
#   lib/pkgconfig/cblxml.pc          for pkg-config
#
# (lib stands for CMAKE_INSTALL_LIBDIR.)  The static core and the tests stay
# in the build tree; the tools link the core, so they need no library.  The version script still decides what the
# module exports; the soname adds no symbol version.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CBLXML_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/cblxml
  CACHE STRING "Where cblxmlConfig.cmake is installed, under the prefix")
set(CBLXML_INSTALL_COPYBOOKDIR ${CMAKE_INSTALL_DATADIR}/cblxml/copybooks
  CACHE STRING "Where the COBOL copybooks are installed, under the prefix")

# The soname carries the major version: libcblxml.so.0 for every 0.x.
set_target_properties(cblxml PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})

install(TARGETS cblxml EXPORT cblxmlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/include/cblxml.h
    ${PROJECT_SOURCE_DIR}/include/cblxml_layouts.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The copybooks a program builds on: the XML file's control block, record
# table and item descriptor, the registers, texts, calls and parse loop of
# XML PARSE, and the names of its exception codes.  The demo's helpers and
# sample records stay in examples/.
set(CBLXML_INTERFACE_COPYBOOKS
  xmlfile-control-block.cpy xmlfile-item.cpy xmlfile-record-table.cpy
  xmlparse-calls.cpy xmlparse-exception-codes.cpy xmlparse-parse-loop.cpy
  xmlparse-registers.cpy xmlparse-text.cpy)
list(TRANSFORM CBLXML_INTERFACE_COPYBOOKS PREPEND ${PROJECT_SOURCE_DIR}/examples/
  OUTPUT_VARIABLE CBLXML_COPYBOOK_FILES)
install(FILES ${CBLXML_COPYBOOK_FILES} DESTINATION ${CBLXML_INSTALL_COPYBOOKDIR})
# The tools are installed to bin/ by tools/CMakeLists.txt.

# CMake package: find_package(cblxml) gives cblxml::cblxml (the shared
# library with the include folder) and cblxml_COPYBOOK_DIR.  The paths are
# relative to the installed files, so the prefix may move.
install(EXPORT cblxmlTargets
  NAMESPACE cblxml::
  DESTINATION ${CBLXML_INSTALL_CMAKEDIR})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/cblxmlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/cblxmlConfig.cmake
  INSTALL_DESTINATION ${CBLXML_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CBLXML_INSTALL_COPYBOOKDIR)
# 0.x releases share the soname libcblxml.so.0, so any 0.y satisfies a
# request for 0.x with y >= x.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/cmake/cblxmlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/cmake/cblxmlConfig.cmake
    ${PROJECT_BINARY_DIR}/cmake/cblxmlConfigVersion.cmake
  DESTINATION ${CBLXML_INSTALL_CMAKEDIR})

# pkg-config file.  The prefix is the one the install runs with (also
# `cmake --install BUILD --prefix DIR`), so it is written at install time.
set(CBLXML_PC_TEMPLATE ${PROJECT_SOURCE_DIR}/cmake/cblxml.pc.in)
set(CBLXML_PC_STAGED ${PROJECT_BINARY_DIR}/cmake/pkgconfig/cblxml.pc)
install(CODE "
  set(CBLXML_PC_TEMPLATE [[${CBLXML_PC_TEMPLATE}]])
  set(CBLXML_PC_STAGED [[${CBLXML_PC_STAGED}]])
  set(CBLXML_PC_VERSION [[${PROJECT_VERSION}]])
  set(CBLXML_PC_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
  set(CBLXML_PC_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
  set(CBLXML_PC_COPYBOOKDIR [[${CBLXML_INSTALL_COPYBOOKDIR}]])")
install(CODE [[
  # Folders under the prefix are written relative to ${prefix}.
  function(cblxml_pc_path variable folder)
    if(IS_ABSOLUTE "${folder}")
      set(${variable} "${folder}" PARENT_SCOPE)
    else()
      set(${variable} "\${prefix}/${folder}" PARENT_SCOPE)
    endif()
  endfunction()
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  cblxml_pc_path(libdir "${CBLXML_PC_LIBDIR}")
  cblxml_pc_path(includedir "${CBLXML_PC_INCLUDEDIR}")
  cblxml_pc_path(copybookdir "${CBLXML_PC_COPYBOOKDIR}")
  set(version "${CBLXML_PC_VERSION}")
  configure_file("${CBLXML_PC_TEMPLATE}" "${CBLXML_PC_STAGED}" @ONLY)
  if(IS_ABSOLUTE "${CBLXML_PC_LIBDIR}")
    set(pc_destination "${CBLXML_PC_LIBDIR}/pkgconfig")
  else()
    set(pc_destination "${CMAKE_INSTALL_PREFIX}/${CBLXML_PC_LIBDIR}/pkgconfig")
  endif()
  file(INSTALL DESTINATION "${pc_destination}" TYPE FILE FILES "${CBLXML_PC_STAGED}")
]])
