# Checks that the files of one folder of src/ include only their own folder
# and the folders below it.  Run by the build (folders.cmake) as
#
#   cmake -DFOLDER=parser -DFOLDER_DIR=.../src/parser -DALLOWED=parser,tree,host
#         -DKNOWN=host,tree,... -DSTAMP=file -P check_folder_includes.cmake
#
# An include of the form "<folder>/..." names a folder of the library when
# <folder> is one of KNOWN; any other include (the public headers, the
# platform's) is not this check's business.  On success STAMP is touched.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" known "${KNOWN}")
file(GLOB files ${FOLDER_DIR}/*.cpp ${FOLDER_DIR}/*.c ${FOLDER_DIR}/*.h ${FOLDER_DIR}/*.hpp
     ${FOLDER_DIR}/*.def)
set(problems)
foreach(path IN LISTS files)
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*$" "\\1" included "${line}")
    if(included IN_LIST known AND NOT included IN_LIST allowed)
      get_filename_component(name ${path} NAME)
      string(STRIP "${line}" line)
      list(APPEND problems "  src/${FOLDER}/${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  string(REPLACE ";" ", " allowed_text "${allowed}")
  message(FATAL_ERROR "src/${FOLDER} includes a folder above it (it may include only ${allowed_text}):\n${problems}\n"
          "The arrows between the folders are in cmake/folders.cmake.")
endif()
file(TOUCH ${STAMP})
