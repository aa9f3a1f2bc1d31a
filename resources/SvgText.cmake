# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the words of an SVG picture as plain text, one line per paragraph, so that the picture can tell
# an assistive technology what it says. Run as: cmake -DSVG=in.svg -DOUTPUT=out.txt -P SvgText.cmake
#
# Each <text> element is one line of the picture (its <tspan>s are runs within the line). Lines at the
# same height join with a space; a line that continues a paragraph (same left edge and type size, less
# than two lines below) joins with a space too; anything else starts a new paragraph. Elements marked
# aria-hidden="true" (decoration such as the "Q" badges) are left out. A paragraph whose first line is
# bold is a heading: its line starts with "# ".
cmake_minimum_required(VERSION 3.25)

file(READ "${SVG}" svg)
# Semicolons would split CMake lists: they stand as a unit separator until the end.
string(ASCII 31 semicolon)
string(REPLACE ";" "${semicolon}" svg "${svg}")
string(REGEX MATCHALL "<text[^>]*>[^\n]*</text>" elements "${svg}")

set(text "")
set(prev_y "")
set(prev_x "")
set(prev_size "")
foreach(element IN LISTS elements)
  if(element MATCHES "^<text[^>]*aria-hidden=\"true\"")
    continue()
  endif()
  string(REGEX MATCH "^<text[^>]*>" open "${element}")
  set(x "")
  set(y "")
  set(size "")
  if(open MATCHES " x=\"([-0-9.]+)\"")
    set(x "${CMAKE_MATCH_1}")
  endif()
  if(open MATCHES " y=\"([-0-9]+)")
    set(y "${CMAKE_MATCH_1}")
  endif()
  if(open MATCHES " font-size=\"([0-9.]+)\"")
    set(size "${CMAKE_MATCH_1}")
  endif()

  string(REGEX REPLACE "<[^>]*>" "" words "${element}")
  string(REPLACE "&lt${semicolon}" "<" words "${words}")
  string(REPLACE "&gt${semicolon}" ">" words "${words}")
  string(REPLACE "&quot${semicolon}" "\"" words "${words}")
  string(REPLACE "&apos${semicolon}" "'" words "${words}")
  string(REPLACE "&amp${semicolon}" "&" words "${words}")
  string(REGEX REPLACE "[ \t\r\n]+" " " words "${words}")
  string(STRIP "${words}" words)
  if(words STREQUAL "")
    continue()
  endif()

  set(bold FALSE)
  if(open MATCHES " font-weight=\"bold\"")
    set(bold TRUE)
  endif()
  set(join "\n")
  if(text STREQUAL "")
    set(join "")
  elseif(NOT y STREQUAL "" AND y STREQUAL prev_y)
    set(join " ")
  elseif(NOT size STREQUAL "" AND size STREQUAL prev_size AND x STREQUAL prev_x AND NOT y STREQUAL "" AND NOT prev_y STREQUAL "")
    string(REGEX REPLACE "\\..*" "" whole_size "${size}")
    math(EXPR gap "${y} - ${prev_y}")
    math(EXPR limit "2 * ${whole_size}")
    if(gap GREATER 0 AND gap LESS limit)
      set(join " ")
    endif()
  endif()
  if(NOT join STREQUAL " " AND bold)
    string(PREPEND words "# ")
  endif()
  string(APPEND text "${join}${words}")
  set(prev_y "${y}")
  set(prev_x "${x}")
  set(prev_size "${size}")
endforeach()

string(REPLACE "${semicolon}" ";" text "${text}")
file(WRITE "${OUTPUT}" "${text}\n")
