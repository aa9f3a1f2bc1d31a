#pragma once
// The program's one command-line option: `--export-list FILE.csv` writes the saved list with its
// remembered prices and ends, without a window.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

// Runs what the arguments (those after the program name) ask for without a window, and gives its exit
// code: 0 written, 1 not written or written without the remembered prices, 2 not understood. Nothing when
// they ask for no such thing: the window runs (with whatever options the window toolkit takes).
std::optional<int> RunCommandLine(
    const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace folioquest
