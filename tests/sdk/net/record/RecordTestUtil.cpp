/*
 * Builds the simulated device's settings, converts UTC times, and reduces frames to summaries that
 * can be compared. Expected frames come from the simulator through RecordSimTest::Recorded and
 * actual ones from a written file through ReadRecordFile; both end as FrameInfo, which SameFrames
 * compares. DownloadEvents is handed to a download as its user pointer: the callbacks append under
 * its mutex, and WaitFor sleeps on its condition until a code is in the list. StartRecordSim has
 * to run before Recorded, which reads from the simulator it creates.
 */
#include "RecordTestUtil.h"

#include <cstring>
#include <ctime>
#include <sstream>

#include "support/ChildProcess.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace recordtest {

// The extra text lands after the viewer's keys, so it has to open its own section unless its keys
// are meant for that user.
std::string RecordSimConfig(const std::string& extra) {
  return "[device]\nname = RecordTest\nchannels = 2\n"
         "[login]\nprofile = srp\nmax_users = 32\n"
         "[main]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 256\n"
         "[sub]\nwidth = 96\nheight = 64\nfps = 25\ngop = 25\nbitrate_kbps = 64\n"
         "[records]\n"
         "days = 2024-05-01..2024-05-02, 2024-05-04\n"
         "schedule = 08:00:00+4/1, 08:00:10+6/2, 23:59:58+4/4\n"
         "recording = 1 2024-05-05 12:00:00 10 8\n"
         "recording = 1 2024-05-07 10:00:00 150 1\n"
         "play_paced = 0\n"
         "play_window_frames = 20\n"
         "[user admin]\npassword = secret1\nadmin = 1\n"
         "[user viewer]\npassword = view2\nplayback = 0\nbackup = none\n" +
         extra;
}

// timegm reads the fields as UTC, so the result does not depend on the time zone of the machine.
// The struct counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
  struct tm cal {};
  cal.tm_year = year - 1900;
  cal.tm_mon = month - 1;
  cal.tm_mday = day;
  cal.tm_hour = hour;
  cal.tm_min = minute;
  cal.tm_sec = second;
  return static_cast<int64_t>(timegm(&cal));
}

DateTime Dt(int64_t s) { return qvnettest::DateTimeOfUtc(s); }

QVNetTimeSpan Span(int64_t fromS, int64_t toS) {
  QVNetTimeSpan span{};
  span.begin = Dt(fromS);
  span.end = Dt(toS);
  return span;
}

std::vector<devsim::LogEntry> Logged(devsim::DevSimServer& sim, uint16_t msgType, int msgSubType) {
  std::vector<devsim::LogEntry> out;
  for (devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == msgType && (msgSubType < 0 || e.head.MsgSubType == msgSubType)) out.push_back(std::move(e));
  return out;
}

bool WaitLogged(devsim::DevSimServer& sim, uint16_t msgType, int msgSubType, size_t count, uint32_t timeoutMs) {
  // Each check filters a new snapshot of the log, and count is a lower bound, so further messages
  // do not make the wait fail.
  return WaitUntil([&] { return Logged(sim, msgType, msgSubType).size() >= count; }, timeoutMs);
}

FrameInfo InfoOf(const uint8_t* frame) {
  QVFrameHead head;
  // Copied rather than cast, because the bytes of a frame need not be aligned for the head. The
  // caller must pass a whole frame: the digest below reads FrameSize bytes past the head.
  std::memcpy(&head, frame, sizeof head);
  FrameInfo f;
  f.type = head.FrameType;
  // Kept for information: FrameInfo's comparison leaves the number out, so a file may number its
  // frames differently.
  f.frameNo = head.FrameNo;
  f.timeUs = head.Time;
  f.frameSize = head.FrameSize;
  f.payload = previewtest::Sha256Of(frame + kQVFrameHeadSize, head.FrameSize);
  return f;
}

std::vector<FrameInfo> InfoOf(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<FrameInfo> out;
  for (const auto& f : frames) out.push_back(InfoOf(f.data()));
  return out;
}

std::vector<FrameInfo> ReadRecordFile(const std::string& path) {
  std::vector<FrameInfo> out;
  auto file = CreateRecordFileForName(path.c_str());
  // A file that cannot be opened looks like one without frames, which SameFrames reports as a
  // wrong count when frames were expected.
  if (!file || file->Open(path.c_str(), true) != 0) return out;
  std::vector<uint8_t> buffer;
  uint32_t size = 0;
  // Any nonzero result ends the loop, the end of the file as well as a read error, so a file cut
  // short gives the frames before the damage.
  while (file->ReadNextFrame(buffer, &size) == 0) {
    const FrameInfo f = InfoOf(buffer.data());
    if (f.type == kQVFrameI || f.type == kQVFrameP || f.type == kQVFrameV) out.push_back(f);
  }
  file->Close();
  return out;
}

Probe ProbeFile(const std::string& path) {
  Probe p;
  std::string text;
  // Counting frames makes ffprobe decode the whole video stream instead of trusting the
  // container's index. The output is plain key=value lines, such as nb_read_frames=150.
  const int rc = qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                     "-show_entries", "format=format_name:stream=nb_read_frames,duration", "-of",
                                     "default=noprint_wrappers=1", path},
                                    &text);
  if (rc != 0) return p;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "format_name") p.format = value;
    // ffprobe prints N/A for a value it does not know, on which stol and stod would throw; the
    // field then keeps its -1.
    if (key == "nb_read_frames" && value != "N/A") p.frames = std::stol(value);
    if (key == "duration" && value != "N/A") p.durationS = std::stod(value);
  }
  p.ok = true;
  return p;
}

::testing::AssertionResult SameFrames(const std::vector<FrameInfo>& got, const std::vector<FrameInfo>& want) {
  // The common part is compared before the lengths, so a lost frame is reported where it is
  // missing: without frame 60 of 150 the message names frame 60, not just 149 against 150.
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (!(got[i] == want[i]))
      return ::testing::AssertionFailure() << "frame " << i << ": time " << got[i].timeUs << " type "
                                           << got[i].type << ", expected time " << want[i].timeUs << " type "
                                           << want[i].type << " (or its payload differs)";
  }
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " frames, expected " << want.size();
  return ::testing::AssertionSuccess();
}

void RecordSimTest::StartRecordSim(const std::string& extra) {
  sim = previewtest::StartSim(RecordSimConfig(extra));
  ASSERT_TRUE(sim);
  conn = std::make_unique<Connection>(*sim);
  ASSERT_TRUE(conn->LoggedIn(kWaitMs));
}

std::vector<FrameInfo> RecordSimTest::Recorded(uint32_t channel, int64_t fromS, int64_t toS) {
  return InfoOf(sim->RecordedFrames(channel, 0, Us(fromS), Us(toS)));
}

void DownloadEvents::OnStatus(uint32_t code, uint32_t value, uint32_t index, void* user) {
  auto* self = static_cast<DownloadEvents*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_events.push_back({code, value, index});
  }
  // Notified after the lock is released, so a woken waiter does not at once block on it.
  self->m_cond.notify_all();
}

void DownloadEvents::OnSingleStatus(uint32_t code, uint32_t value, void* user) { OnStatus(code, value, 0, user); }

std::vector<DownloadEvents::Event> DownloadEvents::Events() const {
  // The caller gets a copy made under the lock and can walk it while the download still reports.
  std::lock_guard<std::mutex> lock(m_lock);
  return m_events;
}

std::vector<uint32_t> DownloadEvents::Codes() const {
  std::vector<uint32_t> codes;
  for (const Event& e : Events()) codes.push_back(e.code);
  return codes;
}

bool DownloadEvents::WaitFor(uint32_t code, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // The whole list is searched before the first sleep, so a code that arrived before the call
  // counts too.
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (const Event& e : m_events)
      if (e.code == code) return true;
    return false;
  });
}

}  // namespace recordtest
