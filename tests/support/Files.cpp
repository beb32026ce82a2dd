/*
 * Reads a file whole in binary mode, so its line ends stay as written, and cuts text into lines
 * that joined together give the same text again.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace qvtest {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Without a final newline the last byte ends the line: "a\nb" gives "a\n" and "b".
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

}  // namespace qvtest
