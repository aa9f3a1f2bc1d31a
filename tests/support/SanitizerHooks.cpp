// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Linked as an object into each program that uses cpp-httplib, the tests' HTTP client and scripted
// servers (never through a static library, whose linker would drop a function nothing calls). Under
// ThreadSanitizer, that library (a shared library not built with it) synchronises its threads in code the
// sanitizer cannot see.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n"
           "race:libcpp-httplib.so\n";
}
