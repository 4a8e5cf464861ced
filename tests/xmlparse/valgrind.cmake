# Memcheck runs of the XML PARSE tests (CBLXML_VALGRIND): the GoogleTest
# executable of this folder runs whole under valgrind, which fails the test
# on any invalid access or leak.  Run them with: ctest -L valgrind
if(NOT CBLXML_VALGRIND OR NOT TARGET test_xmlparse)
  return()
endif()
find_program(CBLXML_VALGRIND_PROGRAM valgrind REQUIRED)
add_test(NAME test_xmlparse_memcheck
  COMMAND ${CBLXML_VALGRIND_PROGRAM} --error-exitcode=1 --leak-check=full --num-callers=50
          --errors-for-leak-kinds=definite,indirect,possible
          --suppressions=${CMAKE_CURRENT_LIST_DIR}/valgrind.supp
          $<TARGET_FILE:test_xmlparse>
          # Parses of documents of many megabytes and entity bombs: the
          # sanitizer build runs them; under memcheck they would take most of
          # its time.
          --gtest_filter=-LongText.*:EntityRich.*:EntityBomb.*:BigDocument.*)
set_tests_properties(test_xmlparse_memcheck PROPERTIES LABELS valgrind TIMEOUT 3600)
