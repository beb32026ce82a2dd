// A playback, key-frame or download stream of recorded frames on a TCP
// session socket. It is a LiveStream, so the stream faults (close-mid-frame,
// drop-pack, malformed-pack), the "close streams" command and the record of
// sent frames apply to it as to a live stream; the "cut-after" fault of the
// record store ends it mid-frame after a given number of frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/DevSimLink.h"
#include "devsim/DevSimLiveStream.h"

namespace devsim {

class DevSimCore;

class RecordStream final : public LiveStream {
 public:
  RecordStream(Link& link, uint32_t session, uint32_t channel, uint8_t streamType, StreamPurpose purpose);

  bool WaitUntil(Clock::time_point until) override;
  bool SendPacks(const std::vector<uint8_t>& packs, Cut cut) override;
  void End() override { m_link.Kill(); }

  // One frame as packs; false when the stream is to end.
  bool Send(const std::vector<uint8_t>& frame);
  // A bare pack of that type (end of data, end of file, reposition done).
  bool SendMarker(uint8_t packType);
  bool Ended() const;

 private:
  Link& m_link;
  uint32_t m_packBytes;
  bool m_cut = false;
  uint32_t m_cutAfter = 0;
  uint32_t m_sent = 0;
};

// Registers the stream with the simulator for the life of the object.
class RecordStreamRegistration {
 public:
  RecordStreamRegistration(DevSimCore& core, const std::shared_ptr<RecordStream>& stream);
  ~RecordStreamRegistration();
  RecordStreamRegistration(const RecordStreamRegistration&) = delete;
  RecordStreamRegistration& operator=(const RecordStreamRegistration&) = delete;

 private:
  DevSimCore& m_core;
  std::shared_ptr<RecordStream> m_stream;
};

// The logged-in connection a session socket belongs to (DevSimSession.cpp).
std::shared_ptr<Link> OwningLogin(Link& link, uint32_t session);

}  // namespace devsim
