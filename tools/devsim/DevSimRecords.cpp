/*
 * Expands the configured schedule into a sorted catalogue and computes the frames of each
 * recording on demand from the channel's encoded loop. A request first asks RecordStore for the
 * recordings that overlap its span, then RecordFrames::Plan for the frame runs, and then builds
 * each frame. The catalogue stays unchanged after construction, so pointers into it hold for the
 * life of the store; the mutex guards just the armed cut.
 */
#include "devsim/DevSimRecords.h"

#include <algorithm>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimFrames.h"

namespace devsim {

std::vector<Recording> BuildCatalogue(const DevSimConfig& cfg) {
  std::vector<Recording> all;
  const uint32_t channels = static_cast<uint32_t>(cfg.channels.size());
  for (int64_t day : cfg.records.days)
    for (const RecordSlot& s : cfg.records.schedule)
      for (uint32_t c = 0; c < channels; ++c) all.push_back({0, c, day + s.startS, s.seconds, s.type});
  for (const RecordingRule& x : cfg.records.extra) all.push_back({0, x.channel, x.beginS, x.seconds, x.type});
  // Ids are handed out after the sort, so the same configuration gives the same ids on each start,
  // and ById can use id - 1 as an index.
  std::sort(all.begin(), all.end(), [](const Recording& a, const Recording& b) {
    return a.channel != b.channel ? a.channel < b.channel : a.beginS < b.beginS;
  });
  for (size_t i = 0; i < all.size(); ++i) all[i].id = static_cast<uint32_t>(i + 1);
  return all;
}

bool RecordTypeMatches(uint32_t type, uint32_t filter) {
  return filter == 0 || filter == 0xFFFFFFFFu || (type & filter) != 0;
}

RecordFrames::RecordFrames(std::shared_ptr<const EncodedLoop> loop, const StreamProfile& profile, uint32_t channel)
    : m_loop(std::move(loop)), m_profile(profile), m_channel(channel) {}

uint32_t RecordFrames::FrameCount(const Recording& r) const { return r.seconds * m_profile.fps; }

uint64_t RecordFrames::TimeUs(const Recording& r, uint32_t k) const {
  // Multiplies before dividing, so rounding does not add up: at 30 fps frame 1 is at 33333 us, yet
  // frame 30 is at exactly 1000000 us.
  return r.BeginUs() + uint64_t(k) * 1000000u / m_profile.fps;
}

bool RecordFrames::IsKey(uint32_t k) const { return m_loop->frames[k % m_loop->frames.size()].key; }

// A fisheye channel's recordings carry the fisheye flag as its live frames do.
std::vector<uint8_t> RecordFrames::Frame(const Recording& r, uint32_t k) const {
  // The picture repeats with the loop, but the frame number and time run on through the whole
  // recording.
  return BuildVideoFrame(m_loop->frames[k % m_loop->frames.size()], m_profile, m_channel, k + 1, TimeUs(r, k),
                         m_loop->key.fisheye);
}

uint64_t RecordFrames::Bytes(const Recording& r) const {
  const size_t loop = m_loop->frames.size();
  uint64_t loopBytes = 0;
  for (const EncodedFrame& f : m_loop->frames) loopBytes += kQVFrameHeadSize + f.data.size();
  const uint32_t n = FrameCount(r);
  // Whole loops are multiplied and the rest is added singly: 120 frames of a 50-frame loop are two
  // loops plus its first 20 frames. No frame has to be built for this.
  uint64_t bytes = uint64_t(n / loop) * loopBytes;
  for (uint32_t k = 0; k < n % loop; ++k) bytes += kQVFrameHeadSize + m_loop->frames[k].data.size();
  return bytes;
}

std::vector<FrameRun> RecordFrames::Plan(const std::vector<const Recording*>& recordings, uint64_t fromUs,
                                         uint64_t toUs) const {
  std::vector<FrameRun> runs;
  const uint64_t fps = m_profile.fps;
  for (const Recording* r : recordings) {
    const uint32_t count = FrameCount(*r);
    const uint64_t from = std::max(fromUs, r->BeginUs());
    const uint64_t to = std::min(toUs, r->EndUs());
    if (from >= to) continue;
    // The first frame at or after `from`, then back to its key frame.
    uint32_t first = static_cast<uint32_t>(((from - r->BeginUs()) * fps + 999999u) / 1000000u);
    while (first > 0 && !IsKey(first)) --first;
    // The same rounding makes the end exclusive: at 25 fps a span ending 2000000 us in gives 50,
    // so frame 49 is the last one sent.
    const uint32_t end = std::min<uint32_t>(count, static_cast<uint32_t>(((to - r->BeginUs()) * fps + 999999u) / 1000000u));
    if (first < end) runs.push_back({r, first, end});
  }
  return runs;
}

RecordStore::RecordStore(const DevSimConfig& cfg) : m_all(BuildCatalogue(cfg)) {}

std::vector<const Recording*> RecordStore::Overlapping(uint32_t channel, int64_t fromS, int64_t toS,
                                                       uint32_t filter) const {
  std::vector<const Recording*> out;
  for (const Recording& r : m_all)
    if (r.channel == channel && r.beginS < toS && r.EndS() > fromS && RecordTypeMatches(r.type, filter))
      out.push_back(&r);
  return out;
}

const Recording* RecordStore::ById(uint32_t id) const {
  return id >= 1 && id <= m_all.size() ? &m_all[id - 1] : nullptr;
}

void RecordStore::ArmCut(uint32_t frames, uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_cutFrames = frames;
  m_cutCount = count;
}

bool RecordStore::TakeCut(uint32_t& frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Checks and decrements under one lock, so two streams starting together cannot both take the
  // last cut.
  if (m_cutCount == 0) return false;
  --m_cutCount;
  frames = m_cutFrames;
  return true;
}

std::vector<std::vector<uint8_t>> RecordedFrames(DevSimCore& core, uint32_t channel, uint8_t streamType,
                                                 uint64_t fromUs, uint64_t toUs, uint32_t filter) {
  std::vector<std::vector<uint8_t>> out;
  if (channel >= core.Config().channels.size()) return out;
  const RecordFrames frames(core.Video(channel, streamType), core.Profile(channel, streamType), channel);
  // The catalogue works in whole seconds, so the span is widened, down at its start and up at its
  // end; Plan then cuts it back to the exact microseconds.
  const auto recordings = core.Records().Overlapping(channel, static_cast<int64_t>(fromUs / 1000000u),
                                                     static_cast<int64_t>((toUs + 999999u) / 1000000u), filter);
  for (const FrameRun& run : frames.Plan(recordings, fromUs, toUs))
    for (uint32_t k = run.first; k < run.end; ++k) out.push_back(frames.Frame(*run.recording, k));
  return out;
}

}  // namespace devsim
