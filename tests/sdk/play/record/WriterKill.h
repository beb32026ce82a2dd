// A recording process killed with SIGKILL, as a power cut or crash leaves
// it: a child writes an endless stream into a record file at a chosen pace,
// reports each frame whose write returned, and is killed after a given
// number of reports; the file is then repaired and read back. Shared by the
// kill tests and the loss measurement in bench/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecordTestUtil.h"

namespace rectest {

// The h264_cif and g711a_prefixed fixtures looped without end, numbers and
// times running on.
class LoopedSource {
 public:
  LoopedSource();
  bool Ok() const { return !m_loop.empty(); }
  Bytes FrameAt(uint64_t i) const;

 private:
  std::vector<Bytes> m_loop;
  uint64_t m_spanUs = 0;
  uint32_t m_videoPerLoop = 0;
  uint32_t m_audioPerLoop = 0;
};

struct KillOutcome {
  bool ran = false;           // the writer started and was killed by the signal
  uint64_t reported = 0;      // frames whose write returned before the kill
  uint64_t reportedVideo = 0;
  int repairResult = -1;
  uint64_t recoveredVideo = 0;
  bool videoPrefixOk = false;  // the video frames read back are the first ones written, unchanged
  // Media time of the reported video frames that did not come back.
  uint64_t lostUs() const { return recoveredVideo >= reportedVideo ? 0 : (reportedVideo - recoveredVideo) * 40000; }
};

// speed: media seconds written per real second (1 = live).
KillOutcome RecordAndKill(const LoopedSource& source, const std::string& path, uint64_t killAfterReports,
                          double speed);

}  // namespace rectest
