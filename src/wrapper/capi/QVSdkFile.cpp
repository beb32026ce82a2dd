// The record file calls of the C interface: the time span and the key
// frame count of a local file, each read through a player instance of its
// own that never outlives the call; the repair of a file whose recording
// was never closed.
#include <memory>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/common/RecordFileOpen.h"
#include "wrapper/common/SessionTime.h"

using namespace qvwrapper;

namespace {

struct InstanceCloser {
  void operator()(void* instance) const { QVPlayDestroyPlayInstance(instance); }
};
using PlayInstance = std::unique_ptr<void, InstanceCloser>;

int64_t Milliseconds(uint64_t microseconds) { return static_cast<int64_t>((microseconds + 500) / 1000); }

}  // namespace

extern "C" {

int qv_get_file_time(const char* file, char* buffer, int size) {
  PlayInstance player(QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE));
  if (!player) return -1;
  const int opened = QVPlayOpenPlayFile(player.get(), file);
  if (opened != 0) return RecordFileOpenFailureOf(opened).result;
  uint64_t begin = 0;
  uint64_t end = 0;
  QVPlayGetPlayFileTimeRange(player.get(), &begin, &end);
  QVPlayClosePlayFile(player.get());
  player.reset();

  Json::Value span(Json::objectValue);
  span["begin time"] = FormatPlayTime(begin);
  span["end time"] = FormatPlayTime(end);
  span["begin time millisecond"] = Json::Int64(Milliseconds(begin));
  span["end time millisecond"] = Json::Int64(Milliseconds(end));
  if (size <= 0) return kQvAnswerDoesNotFit;
  return CopyAnswerToBuffer(WriteJsonText(span), buffer, static_cast<size_t>(size));
}

int qv_repair_record_file(const char* file) { return QVPlayRepairRecordFile(file) == 0 ? 0 : -1; }

int qv_get_file_key_frame_count(const char* file) {
  PlayInstance player(QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE));
  if (!player || QVPlayOpenPlayFile(player.get(), file) != 0) return 0;
  const int count = QVPlayGetKeyFrameCount(player.get());
  QVPlayClosePlayFile(player.get());
  return count;
}

}  // extern "C"
