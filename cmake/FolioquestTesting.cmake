# folioquest_add_test(NAME SOURCES a.cpp ... LIBS lib ... [QT])
# Builds a GoogleTest program and registers each of its tests with CTest.
# QT: the program runs a QApplication on the offscreen platform (tests/support/QtTestMain.cpp).
function(folioquest_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE folioquest_flags GTest::gtest GTest::gmock folioquest_test_support ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE FOLIOQUEST_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE folioquest_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # One variable only: this CMake loses the separator of a list-valued property on the way to CTest.
    # Programs with a QApplication choose the offscreen platform themselves (QtTestMain.cpp).
    PROPERTIES ENVIRONMENT "FOLIOQUEST_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TEST_PREFIX "${name}.")
endfunction()
