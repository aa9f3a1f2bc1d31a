# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# folioquest_add_test(NAME SOURCES a.cpp ... LIBS lib ... [QT] [FONT_DPI n] [SCALE_FACTOR f])
# Builds a GoogleTest program and registers each of its tests with CTest.
# QT: the program runs a QApplication on the offscreen platform (tests/support/QtTestMain.cpp), at 96 DPI,
# or with FONT_DPI at that DPI (device pixels, as the program itself runs), or with SCALE_FACTOR at 96 DPI
# on a screen scaled by that factor.
function(folioquest_add_test name)
  cmake_parse_arguments(ARG "QT" "FONT_DPI;SCALE_FACTOR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE folioquest_flags GTest::gtest GTest::gmock folioquest_test_support ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE FOLIOQUEST_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_QT)
    if(ARG_FONT_DPI)
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
      target_compile_definitions(${name} PRIVATE FOLIOQUEST_TEST_FONT_DPI=${ARG_FONT_DPI})
      target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
    elseif(ARG_SCALE_FACTOR)
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
      target_compile_definitions(${name} PRIVATE FOLIOQUEST_TEST_SCALE_FACTOR="${ARG_SCALE_FACTOR}")
      target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
    else()
      target_link_libraries(${name} PRIVATE folioquest_qt_test_main)
    endif()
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
