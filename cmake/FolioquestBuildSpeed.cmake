# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Unity builds of our own targets: each target's sources are compiled a few at a time as one file, so the
# Qt, GoogleTest and standard headers they share are read, and their inline code compiled, once per batch
# instead of once per source. The test command builds the tree six ways, so compiling is most of its
# time. Helpers in an anonymous namespace need names of their own across the target's sources; a source
# that cannot share a file with its neighbours says so with SKIP_UNITY_BUILD_INCLUSION.
# The default preset leaves it off, so that an edit recompiles one source, and so does noqt, so that the
# test command still compiles the service library's sources and tests one by one (a source that leans on a
# neighbour's helper compiles only in a batch). The tests with widgets share one precompiled header.
option(FOLIOQUEST_UNITY_BUILD "Compile our sources in batches (unity build)" ON)
set(FOLIOQUEST_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of the unity build")
option(FOLIOQUEST_PRECOMPILED_HEADERS "One precompiled header for the tests with widgets" ON)

# GoogleTest, Qt Core, Gui and Widgets and the standard library. GCC takes a precompiled header only where
# every macro it was made with is defined the same way, so it is made by a target of its own that has only
# the macros every widget test has (not QtTest's, which name each test's folder).
set(folioquest_widget_test_headers
  <gtest/gtest.h> <gmock/gmock.h>
  <QAccessible> <QApplication> <QColor> <QDialog> <QDialogButtonBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit>
  <QMenu> <QPainter> <QPushButton> <QScrollBar> <QString> <QTimer> <QWidget>
  <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <string>
  <string_view> <thread> <vector>)

# The targets TARGET links, directly or through other targets, into OUT.
function(folioquest_linked_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(direct)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct interface)
      if(lib AND NOT lib MATCHES "^\\$<" AND TARGET ${lib})
        get_target_property(aliased ${lib} ALIASED_TARGET)
        if(aliased)
          set(lib ${aliased})
        endif()
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every target defined in DIR and below.
function(folioquest_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    folioquest_targets_in(${subdir} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Applies the unity build and the shared header to every target of ours (those that link folioquest_flags).
# Called once, after every subdirectory, so targets added anywhere later get them without a line of their own.
function(folioquest_speed_up_build)
  folioquest_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(pch_users)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(FOLIOQUEST_PRECOMPILED_HEADERS AND type STREQUAL "EXECUTABLE" AND "folioquest_flags" IN_LIST libs
       AND "GTest::gtest" IN_LIST libs)
      folioquest_linked_closure(${target} closure)
      if("Qt6::Widgets" IN_LIST closure)
        list(APPEND pch_users ${target})
      endif()
    endif()
  endforeach()
  if(pch_users)
    set(pch_source ${PROJECT_BINARY_DIR}/folioquest_widget_test_pch.cpp)
    file(CONFIGURE OUTPUT ${pch_source} CONTENT "// The translation unit of the widget tests' precompiled header.\n")
    add_library(folioquest_widget_test_pch OBJECT ${pch_source})
    target_link_libraries(folioquest_widget_test_pch PRIVATE folioquest_flags GTest::gtest GTest::gmock Qt6::Widgets)
    set_target_properties(folioquest_widget_test_pch PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_precompile_headers(folioquest_widget_test_pch PRIVATE ${folioquest_widget_test_headers})
    foreach(target IN LISTS pch_users)
      target_precompile_headers(${target} REUSE_FROM folioquest_widget_test_pch)
    endforeach()
  endif()
  if(NOT FOLIOQUEST_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT "folioquest_flags" IN_LIST libs)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FOLIOQUEST_UNITY_BATCH_SIZE})
    # In a batch every source is an included file, and GCC takes a class of one source that uses a type of
    # its own anonymous namespace for a header's class that could clash across files; here it cannot.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
endfunction()
