# The library's folders, and the one direction in which they may depend:
#
#   base <- host <- tree <- {mapping, serialize, parser}
#        parser <- xmlparse;  {parser, mapping, serialize} <- transport
#        {transport, xmlparse} <- xmlfile <- entries
#
#   base       the project's own primitives: the allocator, program memory
#              access, UTF-16 and text scans, the growing output buffer
#   host       stand-ins for the platform: host runtime and streams, data
#              conversion, the HTTP client, the parser's last-error query
#   tree       the document tree, record descriptions, tree search
#   mapping    record filling from the tree, tree building from records,
#              the record operations' tree updates
#   serialize  the text writer: documents, the internal DTD, name tables
#   parser     the parse driver and its handlers
#   transport  loading documents and writing them to their sinks
#   xmlparse   the XML PARSE interface
#   xmlfile    the XML file interface
#   entries    the entry table: the registration record and export list,
#              which name every entry of every folder
#
# Each folder of src/ is an object library, cblxml_<folder>, made of the
# folder's *.cpp and *.c files, found by glob: a new file, or a folder of this
# list that comes into being, joins the build without an edit here.
# CBLXML_USES_<folder> names the folders that a folder builds on directly;
# it is the one place where an arrow is stated, and a folder may name only
# folders listed before it.  Two checks make a wrong arrow fail the build:
#
#   includes  a file of a folder includes "<folder>/..." only of its own
#             folder and the folders below it (check_folder_includes.cmake,
#             run before the folder compiles);
#   links     each folder is linked, with the folders below it and nothing
#             else of ours, into a probe shared library with --no-undefined,
#             so a call or a data reference into a higher folder fails the
#             link (not in the sanitizer builds, whose runtimes resolve only
#             at load time).
#
# cblxml_core (the static library that tests link, to reach internal
# entries) and the shared library cblxml hold every folder.

set(CBLXML_FOLDERS base host tree mapping serialize parser transport xmlparse xmlfile entries)
set(CBLXML_USES_base)
set(CBLXML_USES_host base)
set(CBLXML_USES_tree host)
set(CBLXML_USES_mapping tree)
set(CBLXML_USES_serialize tree)
set(CBLXML_USES_parser tree)
set(CBLXML_USES_transport parser mapping serialize)
set(CBLXML_USES_xmlparse parser)
set(CBLXML_USES_xmlfile transport xmlparse)
set(CBLXML_USES_entries xmlfile)

# The folders below each folder (CBLXML_BELOW_<folder>), from the arrows.
set(listed)
foreach(folder IN LISTS CBLXML_FOLDERS)
  set(below)
  foreach(used IN LISTS CBLXML_USES_${folder})
    if(NOT used IN_LIST listed)
      message(FATAL_ERROR "src/${folder} may build only on folders listed before it, not on ${used}")
    endif()
    list(APPEND below ${used} ${CBLXML_BELOW_${used}})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(CBLXML_BELOW_${folder} ${below})
  list(APPEND listed ${folder})
endforeach()

# The folders that exist, each an object library.
set(CBLXML_FOLDER_LIBRARIES)
set(CBLXML_SOURCES)
foreach(folder IN LISTS CBLXML_FOLDERS)
  set(folder_dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB folder_sources CONFIGURE_DEPENDS ${folder_dir}/*.cpp ${folder_dir}/*.c)
  if(NOT folder_sources)
    continue()
  endif()
  set(target cblxml_${folder})
  add_library(${target} OBJECT ${folder_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  foreach(used IN LISTS CBLXML_USES_${folder})
    if(TARGET cblxml_${used})
      target_link_libraries(${target} PUBLIC cblxml_${used})
    endif()
  endforeach()

  # The include check, run whenever a file of the folder changes.
  set(allowed ${folder} ${CBLXML_BELOW_${folder}})
  string(REPLACE ";" "," allowed "${allowed}")
  string(REPLACE ";" "," known "${CBLXML_FOLDERS}")
  file(GLOB folder_files CONFIGURE_DEPENDS
    ${folder_dir}/*.cpp ${folder_dir}/*.c ${folder_dir}/*.h ${folder_dir}/*.hpp ${folder_dir}/*.def)
  set(stamp ${CMAKE_BINARY_DIR}/folder-checks/${folder}.includes)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DFOLDER_DIR=${folder_dir}
            -DALLOWED=${allowed} -DKNOWN=${known} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_folder_includes.cmake
    DEPENDS ${folder_files} ${PROJECT_SOURCE_DIR}/cmake/check_folder_includes.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)

  list(APPEND CBLXML_FOLDER_LIBRARIES ${target})
  list(APPEND CBLXML_SOURCES ${folder_sources})
endforeach()
# CBLXML_SOURCES: every source of the library, for builds that compile it
# whole with flags of their own (the fuzz targets).

# The platform: every folder may use Xerces-C, the threads and dl
# libraries and libcurl, through host.
target_link_libraries(cblxml_host PUBLIC XercesC::XercesC Threads::Threads ${CMAKE_DL_LIBS})
if(CURL_FOUND)
  target_link_libraries(cblxml_host PUBLIC CURL::libcurl)
  target_compile_definitions(cblxml_host PUBLIC CBLXML_HAVE_CURL=1)
endif()

# Tests link the static archive and so reach internal entries.
add_library(cblxml_core STATIC)
target_link_libraries(cblxml_core PUBLIC ${CBLXML_FOLDER_LIBRARIES})

# The module that hosts load: only the entry table is exported.
add_library(cblxml SHARED)
target_link_libraries(cblxml PRIVATE ${CBLXML_FOLDER_LIBRARIES})
target_link_options(cblxml PRIVATE
  "-Wl,--version-script=${PROJECT_SOURCE_DIR}/src/entries/cblxml.map")
set_target_properties(cblxml PROPERTIES
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/entries/cblxml.map)
# Every symbol the module needs must resolve when it is linked, not when a
# host loads it (a row of the entry table naming a missing entry fails
# here).  The sanitizer runtimes are resolved at load time, so not there.
if(NOT CBLXML_SANITIZE)
  target_link_options(cblxml PRIVATE "-Wl,--no-undefined")
endif()

# The link probes: each folder with the folders below it, and no more.
if(NOT CBLXML_SANITIZE)
  set(probe_source ${CMAKE_BINARY_DIR}/folder-checks/link_probe.cpp)
  file(CONFIGURE OUTPUT ${probe_source}
    CONTENT "// A folder's link probe: its objects and those below it, nothing else.\n")
  foreach(folder IN LISTS CBLXML_FOLDERS)
    if(NOT TARGET cblxml_${folder})
      continue()
    endif()
    set(probe cblxml_${folder}_link_check)
    add_library(${probe} SHARED ${probe_source})
    target_link_libraries(${probe} PRIVATE cblxml_${folder})
    foreach(below IN LISTS CBLXML_BELOW_${folder})
      if(TARGET cblxml_${below})
        target_link_libraries(${probe} PRIVATE cblxml_${below})
      endif()
    endforeach()
    target_link_options(${probe} PRIVATE "-Wl,--no-undefined")
    set_target_properties(${probe} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/folder-checks)
  endforeach()
endif()
