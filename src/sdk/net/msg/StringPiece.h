// A pointer and a length: the text arguments of the SRP client.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvnet {

struct string_piece {
  const char* data = nullptr;
  size_t size = 0;

  string_piece() = default;
  string_piece(const char* d, size_t n) : data(d), size(n) {}
  string_piece(const std::string& s) : data(s.data()), size(s.size()) {}  // NOLINT: implicit by design
  string_piece(const char* s) : data(s), size(s ? std::char_traits<char>::length(s) : 0) {}  // NOLINT

  std::string_view view() const { return data ? std::string_view(data, size) : std::string_view(); }
};

}  // namespace qvnet
