#pragma once
// Paths of the fixtures under tests/data/service.
#include <cstdlib>
#include <string>

inline std::string ServiceTestFile(const std::string& name)
{
    const char* root = std::getenv("FOLIOQUEST_TEST_DATA");
    return std::string(root && *root ? root : FOLIOQUEST_SOURCE_TEST_DATA) + "/service/" + name;
}
