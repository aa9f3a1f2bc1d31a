// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths of the fixtures under tests/data: the folder CTest names, else the one the test was built from.
#include <cstdlib>
#include <string>
#include <string_view>

inline std::string TestDataPath(std::string_view area, std::string_view name)
{
    const char* root = std::getenv("FOLIOQUEST_TEST_DATA");
    std::string path = root && *root ? root : FOLIOQUEST_TEST_DATA_DIR;
    path.append("/").append(area).append("/").append(name);
    return path;
}
