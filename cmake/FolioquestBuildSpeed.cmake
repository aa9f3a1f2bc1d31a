# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Unity builds of our own targets: each target's sources are compiled a few at a time as one file, so the
# Qt, GoogleTest and standard headers they share are read, and their inline code compiled, once per batch
# instead of once per source. The tree is built five times by the test command, so this is most of its
# time. Sources that cannot share a file with their neighbours say so with SKIP_UNITY_BUILD_INCLUSION.
option(FOLIOQUEST_UNITY_BUILD "Compile our sources in batches (unity build)" ON)
set(FOLIOQUEST_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of the unity build")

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

# Applies the unity build to every target of ours (those that link folioquest_flags). Called once, after
# every subdirectory, so targets added anywhere later get it without a line of their own.
function(folioquest_speed_up_build)
  if(NOT FOLIOQUEST_UNITY_BUILD)
    return()
  endif()
  folioquest_targets_in(${PROJECT_SOURCE_DIR} targets)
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
