/*
 * Feeds live pictures from one device into players, one per window. Start logs in, blocking until
 * OnStatus hands over a result, then builds a Stream for each window. From then on frames arrive
 * in OnFrame, which finds its player through the Stream given as the user pointer. Stop takes
 * everything down in the reverse order, and the destructor runs it too.
 */
#include "LiveViewStreams.h"

#include <chrono>
#include <cstdio>

#include "sdk/net/QVNetStatus.h"
#include "sdk/play/QVPlay.h"

LiveViewStreams::~LiveViewStreams() { Stop(); }

// Passes a login result to the waiting Start: the code is stored under m_mutex and the condition
// signalled. Other status codes are ignored.
void LiveViewStreams::OnStatus(uintptr_t code, void* user) {
  auto* self = static_cast<LiveViewStreams*>(user);
  // The login's success or refusal, or a failed connect, ends a login attempt.
  const bool loginResult = code >= QVNetMsgLoginSuccess && code <= QVNetMsgLoginForceCloseBrowser;
  if (loginResult || code == QVNetMsgConnectFail) {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_loginResult = static_cast<int>(code);
    self->m_loginChanged.notify_all();
  }
}

void LiveViewStreams::OnFrame(const void* frame, uint32_t length, void* user) {
  auto* stream = static_cast<Stream*>(user);
  QVPlayInputNetFrame(stream->play, frame, static_cast<int>(length));
  stream->owner->m_framesIn.fetch_add(1);
}

// On failure, whatever was already created stays in m_conn and m_streams until Stop or the
// destructor releases it.
bool LiveViewStreams::Start(const LiveViewDevice& device, const std::vector<void*>& windows, int timeoutMs) {
  QVNetConnectionParam param{};
  param.address = device.host.c_str();
  param.port = device.port;
  param.userName = device.user.c_str();
  param.password = device.password.c_str();
  param.user = this;
  param.autoReconnect = 1;
  param.statusCallback = &LiveViewStreams::OnStatus;
  m_conn = QVNetConnectionStartEx(&param);
  if (!m_conn) {
    std::fprintf(stderr, "liveview: cannot start a connection to %s:%u\n", device.host.c_str(), device.port);
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also covers a result that came before the wait began. After a timeout
    // m_loginResult is still -1, which fails the check below.
    m_loginChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_loginResult >= 0; });
    if (m_loginResult != static_cast<int>(QVNetMsgLoginSuccess)) {
      std::fprintf(stderr, "liveview: login to %s:%u failed (status %d)\n", device.host.c_str(), device.port,
                   m_loginResult);
      return false;
    }
  }
  for (size_t i = 0; i < windows.size(); ++i) {
    // The Stream is stored before anything can fail, so Stop finds half-built ones. Holding it by
    // unique_ptr keeps its address fixed while the vector grows, which matters because the preview
    // keeps that address as its user pointer.
    m_streams.push_back(std::make_unique<Stream>());
    Stream* stream = m_streams.back().get();
    stream->owner = this;
    stream->play = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    if (!stream->play || QVPlaySetPlayWnd(stream->play, windows[i]) != 0 || QVPlayStartPlay(stream->play) != 0) {
      std::fprintf(stderr, "liveview: cannot start a player for window %zu\n", i);
      return false;
    }
    QVNetPreviewParam preview{};
    preview.channel = static_cast<uint32_t>(i);
    preview.streamType = static_cast<uint8_t>(device.streamType);
    preview.autoReconnect = 1;
    preview.dataCallback = &LiveViewStreams::OnFrame;
    preview.user = stream;
    stream->preview = QVNetStartPreview(m_conn, &preview);
    if (!stream->preview) {
      std::fprintf(stderr, "liveview: cannot open the live stream of channel %zu\n", i);
      return false;
    }
  }
  return true;
}

void LiveViewStreams::SetFishEyeMode(int mode) {
  for (auto& stream : m_streams)
    if (stream->play) QVPlayFishSetMode(stream->play, mode);
}

void LiveViewStreams::Stop() {
  // Previews first, so no frame reaches a player that is going away.
  for (auto& stream : m_streams) {
    if (stream->preview) QVNetStopPreview(m_conn, &stream->preview);
  }
  for (auto& stream : m_streams) {
    if (stream->play) {
      QVPlayStopPlay(stream->play);
      QVPlayDestroyPlayInstance(stream->play);
    }
  }
  m_streams.clear();
  // The connection goes last, because stopping the previews above still needs it.
  if (m_conn) QVNetConnectionStop(&m_conn);
}
