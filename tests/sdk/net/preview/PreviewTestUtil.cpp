/*
 * Records what preview sessions deliver and checks it against what the simulator says it sent. A
 * Connection logs in to the simulator, PreviewRequest points a request's callbacks at a
 * StreamRecorder, and a PreviewGuard runs the preview for as long as it lives. The recorder keeps
 * a SHA-256 per frame, which DeliveredInOrder compares with the hashes ExpectedDelivery derives
 * from the streams picked by SentStreamsOf. Callbacks may run on other threads, so recorded data
 * is read and written under a lock. The set of live connections, also locked, decides whose status
 * code has arrived.
 */
#include "PreviewTestUtil.h"

#include <openssl/evp.h>

#include <chrono>
#include <set>
#include <cstring>
#include <thread>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/HexDigits.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

namespace previewtest {
namespace {

// The Connection objects alive, to tell their user pointer from an entry's.
std::mutex gConnectionsLock;
std::set<const void*> gConnections;

// The first 16 hex digits, 8 bytes of the hash, are enough to recognise a frame in a failure
// message.
std::string ExpectedText(const std::vector<Digest>& list, size_t at) {
  return at < list.size() ? HexOf(list[at]).substr(0, 16) : std::string("(none)");
}

}  // namespace

Digest Sha256Of(const void* data, size_t size) {
  Digest d{};
  unsigned int length = 0;
  EVP_Digest(data, size, d.data(), &length, EVP_sha256(), nullptr);
  return d;
}

std::string HexOf(const Digest& d) { return QVHexText(d.data(), d.size(), HexLetters::kLower); }

// The extra text comes last, right behind the viewer's section, so it should open a section of its
// own unless its lines are meant for that user.
std::string SimConfigText(const std::string& profile, uint32_t channels, const std::string& extra) {
  return "[device]\nname = PreviewTest\nchannels = " + std::to_string(channels) +
         "\n"
         "[login]\nprofile = " + profile + "\nmax_users = 32\n"
         "[main]\nwidth = 176\nheight = 144\nfps = 25\ngop = 10\nbitrate_kbps = 512\n"
         "[sub]\nwidth = 96\nheight = 64\nfps = 25\ngop = 10\nbitrate_kbps = 128\n"
         "[media]\nloop_gops = 1\n"
         "[user admin]\npassword = secret1\nadmin = 1\n"
         "[user viewer]\npassword = view2\npreview = 0\n" +
         extra;
}

Connection::Connection(const devsim::DevSimServer& sim, const char* user, const char* password, bool autoReconnect)
    : m_host(sim.Endpoint().host) {
  {
    std::lock_guard<std::mutex> lock(gConnectionsLock);
    // Registration comes before the start, because a status code can arrive before the constructor
    // is done. OnStatus would take an unregistered pointer for a StreamRecorder and cast it to the
    // wrong type.
    gConnections.insert(this);
  }
  QVNetConnectionParam p{};
  p.address = m_host.c_str();
  p.port = sim.Endpoint().port;
  p.userName = user;
  p.password = password;
  p.user = this;
  p.autoReconnect = autoReconnect ? 1 : 0;
  p.statusCallback = &Connection::OnStatus;
  m_handle = QVNetConnectionStartEx(&p);
}

Connection::~Connection() {
  // Stop before unregistering, for the same reason: codes reported during the stop must still find
  // this object in the set.
  Stop();
  std::lock_guard<std::mutex> lock(gConnectionsLock);
  gConnections.erase(this);
}

void Connection::Stop() { QVNetConnectionStop(&m_handle); }

bool Connection::LoggedIn(uint32_t timeoutMs) const {
  // False at once if the start gave no handle; otherwise waits until the login code is recorded or
  // the time is up.
  return m_handle != nullptr && m_codes.WaitFor(QVNetMsgLoginSuccess, timeoutMs) >= 0;
}

// Looks into the live connection behind the handle, so call it while the connection is running,
// not after Stop.
uint32_t Connection::SessionValue() const { return DevConnectionFromHandle(m_handle)->SessionValue(); }

void Connection::OnStatus(uintptr_t code, void* user) {
  // The user pointer is either a Connection or the StreamRecorder of an entry, and nothing in the
  // pointer itself tells which. The lock covers only the lookup; the code is added after it is
  // released.
  bool ownCode;
  {
    std::lock_guard<std::mutex> lock(gConnectionsLock);
    ownCode = gConnections.count(user) != 0;
  }
  if (ownCode)
    static_cast<Connection*>(user)->m_codes.Add(static_cast<uint32_t>(code));
  else if (user != nullptr)
    static_cast<StreamRecorder*>(user)->ViaConnection().Add(static_cast<uint32_t>(code));
}

void StreamRecorder::OnData(const void* frame, uint32_t length, void* user) {
  auto* self = static_cast<StreamRecorder*>(user);
  ReceivedFrame f;
  QVFrameHead head;
  // Copied out because the frame pointer need not be aligned for the head structure. The callback
  // relies on at least a whole head being there.
  std::memcpy(&head, frame, sizeof head);
  f.frameNo = head.FrameNo;
  f.frameType = head.FrameType;
  f.channel = QVFrameChannel(head);
  f.decodeOnly = QVIsDecodeOnly(head);
  f.length = length;
  f.frameSize = head.FrameSize;
  // Hashes only what the head accounts for, so a padded tail does not spoil the comparison: with
  // length 1100 and a total of 1040, 1040 bytes are hashed. A short frame is hashed up to its
  // length.
  const size_t bytes = std::min<uint64_t>(length, QVFrameTotalBytes(head));
  f.sha256 = Sha256Of(frame, bytes);
  std::function<void(const ReceivedFrame&)> hook;
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_frames.push_back(f);
    // 0 stands for a frame in the timeline, where OnStatus puts its codes, so a test can see which
    // frames came before or after a code.
    self->m_timeline.push_back(0);
    // The hook is copied under the lock but called after it is released, so it may call Frames()
    // or SetFrameHook() without a deadlock. A call already under way can therefore still use the
    // old hook after a replacement.
    hook = self->m_hook;
  }
  self->m_cond.notify_all();
  if (hook) hook(f);
}

void StreamRecorder::OnStatus(uintptr_t code, void* user) {
  auto* self = static_cast<StreamRecorder*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    // The timeline is filled before m_codes, so a test woken by the code finds it in the timeline
    // already.
    self->m_timeline.push_back(static_cast<uint32_t>(code));
  }
  self->m_codes.Add(static_cast<uint32_t>(code));
}

std::vector<ReceivedFrame> StreamRecorder::Frames() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frames;
}

size_t StreamRecorder::FrameCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frames.size();
}

bool StreamRecorder::WaitForFrames(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // Counts all frames since the recorder was made, so the wait returns at once if enough are
  // already there. To wait for new ones, add to FrameCount().
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= count; });
}

std::vector<uint32_t> StreamRecorder::Timeline() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_timeline;
}

void StreamRecorder::SetFrameHook(std::function<void(const ReceivedFrame&)> hook) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_hook = std::move(hook);
}

QVNetPreviewParam PreviewRequest(uint32_t channel, uint8_t streamType, StreamRecorder* recorder, bool autoReconnect,
                                 uint32_t protocol) {
  QVNetPreviewParam p{};
  p.channel = channel;
  p.streamType = streamType;
  p.protocol = protocol;
  p.autoReconnect = autoReconnect ? 1 : 0;
  // Without a recorder both callbacks stay null. With one, the request keeps a bare pointer to it,
  // so the recorder must outlive the preview.
  if (recorder != nullptr) {
    p.dataCallback = &StreamRecorder::OnData;
    p.statusCallback = &StreamRecorder::OnStatus;
    p.user = recorder;
  }
  return p;
}

PreviewGuard::PreviewGuard(QVNetConnHandle conn, const QVNetPreviewParam& request)
    : m_conn(conn), m_handle(QVNetStartPreview(conn, &request)) {}

PreviewGuard::~PreviewGuard() { Stop(); }

// Uses the connection handle again, so declare the guard after its Connection: it is then
// destroyed first and the preview stops before the connection does.
void PreviewGuard::Stop() { QVNetStopPreview(m_conn, &m_handle); }

std::vector<Digest> ExpectedDelivery(const devsim::SentStream& sent) {
  std::vector<Digest> out;
  bool started = false;  // an 'I' frame came
  bool broken = false;   // a key frame arrived damaged
  for (const devsim::SentFrame& f : sent.frames) {
    const bool key = f.frameType == kQVFrameI || f.frameType == kQVFrameV;
    if (!f.whole) {
      if (key) broken = true;
      continue;
    }
    if (broken && !key) continue;
    broken = false;
    if (!started && f.frameType != kQVFrameI) continue;
    started = true;
    out.push_back(f.sha256);
  }
  return out;
}

::testing::AssertionResult DeliveredInOrder(const std::vector<ReceivedFrame>& received,
                                            const std::vector<devsim::SentStream>& streams, size_t minFrames) {
  if (received.size() < minFrames)
    return ::testing::AssertionFailure() << "only " << received.size() << " frames, want " << minFrames;
  if (streams.empty()) return ::testing::AssertionFailure() << "the device sent no stream";
  // Runs through the received frames across all streams, while k starts again for each stream.
  size_t at = 0;
  for (size_t s = 0; s < streams.size(); ++s) {
    const std::vector<Digest> expected = ExpectedDelivery(streams[s]);
    const bool last = s + 1 == streams.size();
    size_t k = 0;
    while (k < expected.size() && at < received.size() && received[at].sha256 == expected[k]) {
      ++k;
      ++at;
    }
    // The last stream may stop anywhere, since the test can end in the middle of it. Received
    // frames that do not match are caught by the check after the loop.
    if (last) break;
    // An earlier stream may lack its last expected frame, but no more: of 10 expected frames 9
    // pass and 8 fail.
    if (k + 1 < expected.size())
      return ::testing::AssertionFailure()
             << "stream " << s << " (device id " << streams[s].id << "): delivered " << k << " of "
             << expected.size() << " frames; at received frame " << at << " (FrameNo "
             << (at < received.size() ? received[at].frameNo : 0) << ") expected " << ExpectedText(expected, k);
  }
  if (at != received.size())
    return ::testing::AssertionFailure() << "received frame " << at << " of " << received.size() << " (FrameNo "
                                         << received[at].frameNo << ", type " << received[at].frameType
                                         << ") is not the next frame the device sent";
  return ::testing::AssertionSuccess();
}

std::vector<devsim::SentStream> SentStreamsOf(const devsim::DevSimServer& sim, uint32_t session, uint32_t channel,
                                              uint8_t streamType) {
  // Keeps the simulator's order, which DeliveredInOrder takes as the order of delivery.
  std::vector<devsim::SentStream> out;
  for (const devsim::SentStream& s : sim.SentStreams())
    if (s.session == session && s.channel == channel && s.streamType == streamType) out.push_back(s);
  return out;
}

}  // namespace previewtest
