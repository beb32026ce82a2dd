// The live stream of one session socket: the channel's encoded loop replayed
// at the stream's frame rate (and its sound every 40 ms when configured),
// each frame with a fresh frame number and time, cut into packs. It ends
// when the client closes the socket, its login ends, or the instance stops.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "devsim/DevSimCore.h"

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWatchStepMs = 50;
constexpr int kSilentStepMs = 20;

uint64_t WallNowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// Waits until `until`, watching the socket: false when the client closed it
// or it failed. Whatever the client sends meanwhile is read and dropped.
bool WaitWatching(Link& link, Clock::time_point until) {
  const int fd = link.Socket().Fd();
  for (;;) {
    if (link.Core().Stopping() || link.Closing()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left, kWatchStepMs))));
    if (rc < 0 && errno != EINTR) return false;
    if (rc > 0) {
      uint8_t sink[512];
      const ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    }
    if (Clock::now() >= until) return true;
  }
}

bool SendFrame(Link& link, const std::vector<uint8_t>& frame, uint32_t packBytes) {
  const std::vector<uint8_t> packs = CutIntoPacks(frame, packBytes, link.TakePackFault());
  if (link.TakeCloseMidFrame()) {
    link.SendRaw(packs.data(), packs.size() / 2);
    return false;  // the caller closes the socket with the frame half sent
  }
  return link.SendRaw(packs.data(), packs.size());
}

}  // namespace

void RunLiveStream(Link& link) {
  DevSimCore& core = link.Core();
  const uint32_t channel = link.StreamChannel();
  const uint8_t type = link.StreamType();
  const StreamProfile& profile = core.Profile(channel, type);
  const std::shared_ptr<const EncodedLoop> video = core.Video(channel, type);
  const std::shared_ptr<const AudioLoop> audio = core.Audio(channel);
  const uint32_t packBytes = core.Config().packBytes;
  if (!video || video->frames.empty()) return;

  const Clock::time_point start = Clock::now();
  const uint64_t wallBase = WallNowUs();
  uint64_t pausedUs = 0;  // silence shifts the whole schedule
  uint64_t videoSent = 0, audioSent = 0;
  size_t loopIndex = 0;
  auto videoOffsetUs = [&] { return pausedUs + videoSent * 1000000 / profile.fps; };
  auto audioOffsetUs = [&] { return pausedUs + audioSent * kAudioFrameUs; };

  for (;;) {
    uint64_t nextUs = videoOffsetUs();
    if (audio) nextUs = std::min(nextUs, audioOffsetUs());
    if (!WaitWatching(link, start + std::chrono::microseconds(nextUs))) return;
    const std::shared_ptr<Link> login = core.FindSession(link.Session());
    if (!login || !login->Alive()) return;
    if (core.Faults().Silent()) {
      const Clock::time_point t0 = Clock::now();
      if (!WaitWatching(link, t0 + std::chrono::milliseconds(kSilentStepMs))) return;
      pausedUs += static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
      continue;
    }
    const uint64_t nowUs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    if (nowUs >= videoOffsetUs()) {
      if (link.TakeForceIFrame()) loopIndex = 0;  // the loop starts with a key frame
      const std::vector<uint8_t> frame = BuildVideoFrame(video->frames[loopIndex], profile, channel,
                                                         static_cast<uint32_t>(videoSent + 1),
                                                         wallBase + videoOffsetUs());
      if (!SendFrame(link, frame, packBytes)) return;
      ++videoSent;
      loopIndex = (loopIndex + 1) % video->frames.size();
    }
    if (audio && nowUs >= audioOffsetUs()) {
      const std::vector<uint8_t> frame =
          BuildAudioFrame(audio->frames[audioSent % audio->frames.size()], audio->codec, channel,
                          static_cast<uint32_t>(audioSent + 1), wallBase + audioOffsetUs());
      if (!SendFrame(link, frame, packBytes)) return;
      ++audioSent;
    }
  }
}

}  // namespace devsim
