// Record search replies as a device could send them, handed over as the
// network SDK does (an array in the first item's stride, never shorter than
// the form, as many items as fit), turned into the search's JSON texts and
// kept for the download size estimate; then the rest of the input as the
// time texts of playback requests.
//
// Input: a form byte (0 outline, 1 the 28-byte items, 2 the 48-byte items),
// u16 length of the reply, the reply, then a time text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/common/RecordItemJson.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/sessions/DownloadSizeEstimate.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

template <class Item>
void Reply(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint32_t stride = RecordItemStride(data);
  if (stride < sizeof(Item)) return;  // the SDK hands such a list over as empty
  const uint32_t count = static_cast<uint32_t>(size / stride);
  std::vector<FileSpan> spans;
  for (uint32_t i = 0; i < count; ++i) {
    const Item item = RecordItemAt<Item>(data, stride, i);
    if constexpr (sizeof(Item) == sizeof(RecordDayOutlineRsp)) {
      gSink += WriteJsonText(MonthDayJson(item)).size();
    } else {
      gSink += WriteJsonText(DayFileJson(static_cast<int32_t>(i), item)).size();
      spans.push_back(FileSpanOf(item));
    }
  }
  if (!spans.empty()) gSink += EstimateDownloadSize(spans, spans.front().begin, spans.back().end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t form = data[0] % 3;
  const size_t length = std::min<size_t>(size - 3, size_t(data[1] | (data[2] << 8)));
  const uint8_t* reply = data + 3;
  if (form == 0) Reply<RecordDayOutlineRsp>(reply, length);
  if (form == 1) Reply<RecordDetailRsp>(reply, length);
  if (form == 2) Reply<NewRecordDetailRsp>(reply, length);
  const std::string text(reinterpret_cast<const char*>(reply + length), size - 3 - length);
  DateTime t{};
  if (ParsePlaybackTime(text, t)) gSink += UtcSecondsOf(t) != 0;
  gSink += ReadDateTimeText(text).day + UtcTextToMicroseconds(text) % 7;
  return 0;
}
