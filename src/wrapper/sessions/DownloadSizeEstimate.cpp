/*
 * Estimates a download's size by adding up the found files that touch the span from r to t,
 * scaling a file's size by time where the span cuts it.
 */
#include "wrapper/sessions/DownloadSizeEstimate.h"

#include "wrapper/common/SessionTime.h"

namespace qvwrapper {

namespace {

uint64_t PartOf(uint32_t size, int64_t part, int64_t whole) {
  if (whole <= 0) return size;
  // A device's item may end before it begins: no negative or oversized part.
  if (part <= 0) return 0;
  if (part >= whole) return size;
  // A float keeps 24 significant bits, so parts of files above 16 MiB are approximate.
  const float fraction = static_cast<float>(part) / static_cast<float>(whole);
  return static_cast<uint64_t>(static_cast<float>(size) * fraction);
}

}  // namespace

// A 1000-byte file from 100 to 200 with a span from 150 to 300 adds 50/100 of its size, 500.
uint64_t EstimateDownloadSize(const std::vector<FileSpan>& files, int64_t r, int64_t t) {
  uint64_t sum = 0;
  for (const FileSpan& f : files) {
    const int64_t F = f.begin;
    const int64_t K = f.end;
    if (t < F || K < r) continue;
    if ((F >= r && K <= t) || F == r)
      sum += f.size;
    else if (F < r && K <= t)
      sum += PartOf(f.size, K - r, K - F);
    else if (F > r && t < K)
      sum += PartOf(f.size, t - F, K - F);
    else if (F < r && t < K)
      sum += PartOf(f.size, t - r, K - F);
  }
  return sum;
}

template <class Item>
FileSpan FileSpanOf(const Item& item) {
  return FileSpan{UtcSecondsOf(item.begin), UtcSecondsOf(item.end), item.fileSize};
}

// The template body is only visible in this file, so each item type needs its own instantiation
// here.
template FileSpan FileSpanOf<RecordDetailRsp>(const RecordDetailRsp&);
template FileSpan FileSpanOf<NewRecordDetailRsp>(const NewRecordDetailRsp&);

}  // namespace qvwrapper
