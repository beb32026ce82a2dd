// Whole files and their lines, for tests that check what was written.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Lines with their line ends; a last line without one is kept as it is.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace qvtest
