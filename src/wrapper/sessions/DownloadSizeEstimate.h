// The expected size of a download by time: what the found record files
// hold of the span, each file counted by the part of its time that lies in
// the span (in single precision, as devices' clients have always done it).
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

// One file: its begin and end as UTC seconds and its size in bytes.
struct FileSpan {
  int64_t begin = 0;
  int64_t end = 0;
  uint32_t size = 0;
};

uint64_t EstimateDownloadSize(const std::vector<FileSpan>& files, int64_t spanBegin, int64_t spanEnd);

template <class Item>
FileSpan FileSpanOf(const Item& item);

}  // namespace qvwrapper
