/*
 * Writes recorded frames and bare marker packs to a session socket, and paces them without reading
 * that socket. The constructor claims a pending cut from the record store; Send compares its frame
 * counter with it and arms the mid-frame close in the base class. Everything leaves through the
 * link, and a false result tells the sender to stop.
 */
#include "devsim/DevSimRecordStream.h"

#include <poll.h>

#include <algorithm>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimRecordWire.h"

namespace devsim {

RecordStream::RecordStream(Link& link, uint32_t session, uint32_t channel, uint8_t streamType,
                           StreamPurpose purpose)
    : LiveStream(link.Core().NextStreamId(), session, channel, streamType, StreamTransport::Tcp),
      m_link(link),
      m_packBytes(link.Core().Config().packBytes) {
  SetPurpose(purpose);
  // Uses up one armed cut per constructed stream, even one that sends nothing. Without a cut
  // m_cutAfter stays 0, so m_cut has to be tested first.
  m_cut = link.Core().Records().TakeCut(m_cutAfter);
}

bool RecordStream::Ended() const { return m_link.Closing() || m_link.Core().Stopping(); }

// Sleeps without reading the socket (its messages are the caller's).
bool RecordStream::WaitUntil(Clock::time_point until) {
  for (;;) {
    if (Ended()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return true;
    // With no descriptors poll just sleeps; the step limit lets Ended() be seen during a long
    // wait.
    poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kWatchStepMs)));
  }
}

bool RecordStream::SendPacks(const std::vector<uint8_t>& packs, Cut cut) {
  if (cut == Cut::MidFrame) {
    // Half of the bytes go out, then false whatever the link reports.
    m_link.SendRaw(packs.data(), packs.size() / 2);
    return false;
  }
  return m_link.SendRaw(packs.data(), packs.size());
}

bool RecordStream::Send(const std::vector<uint8_t>& frame) {
  // m_sent still excludes this frame: with m_cutAfter 3, frames 0 to 2 go out whole and the fourth
  // is cut; with 0 the first is.
  if (m_cut && m_sent == m_cutAfter) ArmCloseMidFrame();
  ++m_sent;
  return SendStreamFrame(*this, frame, m_packBytes);
}

bool RecordStream::SendMarker(uint8_t packType) {
  const std::vector<uint8_t> pack = MarkerPack(packType);
  return m_link.SendRaw(pack.data(), pack.size());
}

RecordStreamRegistration::RecordStreamRegistration(DevSimCore& core, const std::shared_ptr<RecordStream>& stream)
    : m_core(core), m_stream(stream) {
  m_core.RegisterStream(m_stream);
}

// The shared pointer is released after this body, so the stream still exists while it is
// unregistered.
RecordStreamRegistration::~RecordStreamRegistration() { m_core.UnregisterStream(*m_stream); }

}  // namespace devsim
