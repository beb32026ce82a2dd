// Fuzzes the AVI reader (header walk, idx1, time stamps, chunk reading,
// seeking, the frame-table accessors) and the repair of unclosed files.
#include <cstdint>

#include "FuzzInput.h"
#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/QVAVIRecordFile.h"

namespace {

// Sends one input through the record reader, then through the avi_t calls, and last through
// AVI_repair, whose success sends the same path through the record reader again. Repair comes last
// so that the earlier passes read the bytes as the fuzzer made them.
void Exercise(const char* path) {
  CQVAVIRecordFile file;
  if (file.Open(path, true) != 0) return;
  ReadFrames(file, 64);
  uint64_t start = 0, end = 0;
  file.GetTimeRange(&start, &end);
  // Halving the difference keeps the midpoint from overflowing, which start + end could do with
  // times taken from the input.
  file.SeekByTime(start + (end - start) / 2);
  ReadFrames(file, 3);
  file.SeekByTime(0);
  ReadFrames(file, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  Exercise(input.path());
  // The input's length picks the flag, so both settings get exercised: 9 bytes give false, 10 give
  // true.
  if (avi_t* avi = AVI_open_input_file(input.path(), size % 3 != 0)) {
    uint8_t buffer[4096];
    long frameSize = 0;
    AVI_set_video_position(avi, 0, &frameSize);
    AVI_read_frame(avi, buffer, sizeof buffer);
    AVI_frame_size(avi, 1);
    AVI_set_audio_position(avi, 100);
    AVI_read_audio(avi, buffer, sizeof buffer);
    AVI_set_audio_frame(avi, 1);
    AVI_read_audio(avi, buffer, 10);
    AVI_close(avi);
  }
  if (AVI_repair(input.path()) == 0) Exercise(input.path());
  return 0;
}
