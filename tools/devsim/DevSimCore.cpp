/*
 * Runs one simulated device: it prepares the picture and sound loops, binds its ports and drives
 * the threads that serve clients. AcceptLoop hands each TCP connection to a Link on its own
 * thread; sessions and streams are then registered here, and PushToMains sends alarms and reports
 * back out through the links. m_registryMutex guards links, sessions and the stream count,
 * m_liveMutex the stream lists, m_stateMutex the alarm state. Start works once per object.
 * RequestStop only raises the flag; the supervisor thread then does the joining and closing in
 * Shutdown.
 */
#include "devsim/DevSimCore.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace devsim {
namespace {

constexpr int kAcceptPollMs = 200;
constexpr int kPortTries = 20;         // an ephemeral TCP port whose UDP twin is taken is tried again
constexpr size_t kEndedStreamsKept = 1024;

// Two slots a channel, main first: channel 3 has slots 6 and 7, and any non-zero streamType means
// sub. Start fills m_video in this same order through i / 2 and i % 2.
size_t StreamSlot(uint32_t channel, uint8_t streamType) { return channel * 2 + (streamType == 0 ? 0 : 1); }

}  // namespace

// config is moved from at once, so the other members must read m_cfg. Members are initialised in
// the order of their declaration, which is why m_cfg has to stay declared ahead of m_records.
DevSimCore::DevSimCore(DevSimConfig config, DevSimOptions options)
    : m_cfg(std::move(config)),
      m_opt(std::move(options)),
      m_records(m_cfg),
      m_udp(std::make_unique<UdpEndpoint>(*this)),
      m_services(std::make_unique<DevSimServices>(*this)) {}

DevSimCore::~DevSimCore() {
  Stop();
  if (m_wakeFd >= 0) close(m_wakeFd);
}

// Does what can fail first and starts its threads last, so an error return leaves none of them
// running. A failed call uses up the one start too: the next one answers "already started".
bool DevSimCore::Start(std::string& error) {
  if (m_started.exchange(true)) {
    error = "already started";
    return false;
  }
  // Every channel's loops, encoded in parallel (each encoder uses one thread).
  const size_t loops = m_cfg.channels.size() * 2;
  // Both vectors get their full size before the pool starts. Each worker then writes only to the
  // slots it drew from next, so no lock is needed, and the results are read after the joins.
  m_video.assign(loops, nullptr);
  std::vector<std::string> errors(loops);
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0, hence the lower bound of 1. Four channels make 8 loops, so
  // 16 cores still get only 8 workers.
  const size_t workers = std::max<size_t>(1, std::min<size_t>(loops, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i = next++; i < loops; i = next++) {
        const ChannelConfig& ch = m_cfg.channels[i / 2];
        LoopKey key;
        key.profile = i % 2 == 0 ? ch.main : ch.sub;
        key.colour = ch.colour;
        key.channel = static_cast<uint32_t>(i / 2);
        key.frames = key.profile.gop * m_cfg.loopGops;
        key.fisheye = ch.fisheye;
        m_video[i] = GetEncodedLoop(key, errors[i]);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  for (size_t i = 0; i < loops; ++i) {
    if (!m_video[i]) {
      error = "channel " + std::to_string(i / 2) + (i % 2 ? " sub" : " main") + " stream: " + errors[i];
      return false;
    }
  }
  if (m_cfg.audio != AudioCodec::None) {
    for (uint32_t c = 0; c < m_cfg.channels.size(); ++c) {
      m_audio.push_back(GetAudioLoop(m_cfg.audio, c, error));
      if (!m_audio.back()) return false;
    }
  }
  if (!m_opt.logPath.empty() && !m_log.OpenFile(m_opt.logPath)) {
    error = "cannot write the log file " + m_opt.logPath;
    return false;
  }

  // TCP and UDP on the same address and port.
  for (int attempt = 0;; ++attempt) {
    m_endpoint = m_opt.listen;
    m_listenFd = BindEndpoint(m_opt.listen, SOCK_STREAM, m_opt.listenNetns, m_endpoint.port, error);
    if (m_listenFd < 0) return false;
    if (m_udp->Bind(m_endpoint, m_opt.listenNetns, error)) break;
    close(m_listenFd);
    m_listenFd = -1;
    // A fixed port is tried once, since another attempt would ask for the same one. Port 0 gets up
    // to kPortTries attempts, each with a newly chosen port.
    if (m_opt.listen.port != 0 || attempt + 1 >= kPortTries) return false;
  }
  if (m_opt.control) {
    m_controlEndpoint = m_opt.controlAt;
    m_controlFd = ListenLoopback(m_opt.controlAt, m_controlEndpoint.port, error);
    if (m_controlFd < 0) {
      close(m_listenFd);
      m_listenFd = -1;
      return false;
    }
  }
  // Created before the threads that poll it. Being non-blocking, it cannot stall a caller of
  // RequestStop.
  m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0 || !m_services->Start(error)) {
    if (m_wakeFd < 0) error = "eventfd failed";
    for (int* fd : {&m_listenFd, &m_controlFd}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    return false;
  }
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  m_udp->Start(m_wakeFd);
  if (m_controlFd >= 0) m_controlThread = std::thread([this] { ControlLoop(); });
  if (m_cfg.motionIntervalMs || m_cfg.statusIntervalMs) m_reportThread = std::thread([this] { ReportLoop(); });
  // Started last, because it joins the other threads through their members, which must be assigned
  // by then.
  m_supervisor = std::thread([this] { Supervise(); });
  return true;
}

void DevSimCore::RequestStop() {
  {
    // The flag is set under the mutex so that a waiter cannot test it, find it false and then miss
    // the notification before it sleeps.
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopCond.notify_all();
  if (m_wakeFd >= 0) {
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
  }
}

// Waits for the supervisor to finish Shutdown, unless called on the supervisor's own thread, which
// cannot join itself. If the device never ran, there is no supervisor to set m_stopped, so it is
// set here and WaitStopped can return.
void DevSimCore::Stop() {
  RequestStop();
  if (m_supervisor.joinable() && m_supervisor.get_id() != std::this_thread::get_id()) m_supervisor.join();
  if (!m_supervisor.joinable()) {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopped = true;
  }
  m_stopCond.notify_all();
}

bool DevSimCore::WaitStopped(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_stopMutex);
  return m_stopCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_stopped; });
}

bool DevSimCore::Stopped() const {
  std::lock_guard<std::mutex> lock(m_stopMutex);
  return m_stopped;
}

// True when the whole time has passed, false as soon as a stop is asked for.
bool DevSimCore::SleepUnlessStopping(uint32_t ms) {
  std::unique_lock<std::mutex> lock(m_stopMutex);
  return !m_stopCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void DevSimCore::Supervise() {
  {
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopCond.wait_for(lock, std::chrono::milliseconds(m_opt.lifetimeMs), [this] { return m_stopping.load(); });
  }
  // Needed when the lifetime ran out: nobody has raised the flag then, and the loops joined in
  // Shutdown would go on. After a requested stop it changes nothing.
  RequestStop();
  Shutdown();
  {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopped = true;
  }
  m_stopCond.notify_all();
}

// The accept thread is joined first, so no new link can appear while the list is emptied. The
// links are joined outside m_registryMutex, because one that is still calling UnregisterMain or
// RemoveStream needs that mutex to get out.
void DevSimCore::Shutdown() {
  if (m_acceptThread.joinable()) m_acceptThread.join();
  if (m_controlThread.joinable()) m_controlThread.join();
  if (m_reportThread.joinable()) m_reportThread.join();
  std::list<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(m_registryMutex);
    for (Worker& w : m_workers) w.link->Kill();
    workers.swap(m_workers);
  }
  {
    std::lock_guard<std::mutex> lock(m_controlMutex);
    // Wakes sessions blocked in recv but keeps their descriptors open; they are closed after the
    // joins below.
    for (ControlWorker& c : m_controlWorkers) shutdown(c.fd, SHUT_RDWR);
  }
  for (Worker& w : workers)
    if (w.thread.joinable()) w.thread.join();
  m_udp->Stop();  // after the logins, which bind its streams
  m_services->Stop();
  std::list<ControlWorker> controls;
  {
    std::lock_guard<std::mutex> lock(m_controlMutex);
    controls.swap(m_controlWorkers);
  }
  for (ControlWorker& c : controls) {
    if (c.thread.joinable()) c.thread.join();
    close(c.fd);
  }
  // The wake descriptor stays open until destruction: RequestStop may still
  // write to it from another thread.
  for (int* fd : {&m_listenFd, &m_controlFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// Takes over fd. The stop flag is tested under the same lock that guards the list, and a
// connection that comes too late is closed at once. The thread holds its own reference to the
// link, so removing the list entry cannot destroy a link that still runs.
void DevSimCore::Spawn(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::lock_guard<std::mutex> lock(m_registryMutex);
  if (m_stopping) {
    close(fd);
    return;
  }
  auto link = std::make_shared<Link>(*this, m_nextLinkId++, fd);
  m_workers.push_back({link, std::thread([link] { link->Run(); })});
}

// Joins while holding m_registryMutex, so a link may report Finished only when it no longer needs
// that mutex; otherwise both sides would wait for ever.
void DevSimCore::ReapFinished() {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (it->link->Finished()) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

void DevSimCore::AcceptLoop() {
  while (!m_stopping) {
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int rc = poll(fds, 2, kAcceptPollMs);
    ReapFinished();
    if (rc <= 0 || m_stopping) continue;
    if (fds[0].revents & POLLIN) {
      const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Spawn(fd);
    }
  }
}

void DevSimCore::ReportLoop() {
  uint64_t now = SteadyNowMs();
  uint64_t nextMotion = m_cfg.motionIntervalMs ? now + m_cfg.motionIntervalMs : UINT64_MAX;
  uint64_t nextStatus = m_cfg.statusIntervalMs ? now + m_cfg.statusIntervalMs : UINT64_MAX;
  uint32_t motionTick = 0;
  while (!m_stopping) {
    now = SteadyNowMs();
    const uint64_t due = std::min(nextMotion, nextStatus);
    // Sleeps at most a second at a time; if nothing is due afterwards, the loop simply comes round
    // again. An interval of 0 keeps its due time at UINT64_MAX, which is never reached.
    if (due > now && !SleepUnlessStopping(static_cast<uint32_t>(std::min<uint64_t>(due - now, 1000)))) return;
    now = SteadyNowMs();
    if (now >= nextMotion) {
      // Channels in turn: alarm on, then off at the next tick.
      const uint32_t channel = (motionTick / 2) % static_cast<uint32_t>(m_cfg.channels.size());
      // Ticks 0 and 1 switch channel 0 on and off, ticks 2 and 3 channel 1; with four channels,
      // tick 8 is back at channel 0.
      const int32_t value = motionTick % 2 == 0 ? 1 : 0;
      ++motionTick;
      SetAlarmState(kMsgSubTypeAlarmMotion, channel, value);
      PushToMains(kMsgTypeAlarmPushed, kMsgSubTypeAlarmMotion,
                  BuildAlarmRecord(m_cfg, StateCopy(), kMsgSubTypeAlarmMotion, channel, value, 0), true);
      // Counted from the planned time, not from now, so delays do not add up: with an interval of
      // 1000, a tick due at 5000 but run at 5030 is followed by one at 6000.
      nextMotion += m_cfg.motionIntervalMs;
    }
    if (now >= nextStatus) {
      if (!m_statusPaused.load())
        m_statusPushed += PushToMains(kMsgTypeAlarmReport, kMsgSubTypeAllStatus, AllStatusReport(), false);
      nextStatus += m_cfg.statusIntervalMs;
    }
  }
}

// The channel is not checked here, unlike in Video and Audio, so callers must pass a configured
// one.
const StreamProfile& DevSimCore::Profile(uint32_t channel, uint8_t streamType) const {
  const ChannelConfig& ch = m_cfg.channels[channel];
  return streamType == 0 ? ch.main : ch.sub;
}

std::shared_ptr<const EncodedLoop> DevSimCore::Video(uint32_t channel, uint8_t streamType) const {
  const size_t slot = StreamSlot(channel, streamType);
  return slot < m_video.size() ? m_video[slot] : nullptr;
}

std::shared_ptr<const AudioLoop> DevSimCore::Audio(uint32_t channel) const {
  return channel < m_audio.size() ? m_audio[channel] : nullptr;
}

// Returns the new session number, or 0 with refuseCode set when maxUsers links are alive. The map
// holds weak pointers, so an entry whose link is gone or dead takes no place. The generator is per
// thread and needs no lock.
uint32_t DevSimCore::RegisterMain(const std::shared_ptr<Link>& link, uint16_t& refuseCode) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::lock_guard<std::mutex> lock(m_registryMutex);
  size_t alive = 0;
  for (const auto& kv : m_sessions) {
    const auto l = kv.second.lock();
    if (l && l->Alive()) ++alive;
  }
  if (alive >= m_cfg.maxUsers) {
    refuseCode = kAckTooManyUsers;
    return 0;
  }
  uint32_t session = 0;
  while (session == 0 || m_sessions.count(session)) session = rng();
  link->SetSession(session);
  m_sessions[session] = link;
  return session;
}

void DevSimCore::UnregisterMain(uint32_t session) {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  m_sessions.erase(session);
}

std::shared_ptr<Link> DevSimCore::FindSession(uint32_t session) const {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  const auto it = m_sessions.find(session);
  return it == m_sessions.end() ? nullptr : it->second.lock();
}

// Turns a plain pointer into an owning one. It compares addresses and never follows the pointer,
// so a link that has already been removed just gives null.
std::shared_ptr<Link> DevSimCore::FindLink(const Link* link) const {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  for (const Worker& w : m_workers)
    if (w.link.get() == link) return w.link;
  return nullptr;
}

bool DevSimCore::AddStream() {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  if (m_streams >= m_cfg.maxStreams) return false;
  ++m_streams;
  return true;
}

void DevSimCore::RemoveStream() {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  if (m_streams) --m_streams;
}

uint32_t DevSimCore::NextStreamId() {
  std::lock_guard<std::mutex> lock(m_liveMutex);
  return m_nextStreamId++;
}

void DevSimCore::RegisterStream(const std::shared_ptr<LiveStream>& stream) {
  std::lock_guard<std::mutex> lock(m_liveMutex);
  m_liveStreams.push_back(stream);
}

// The stream moves between the lists under one lock, so SentStreams finds it in exactly one of
// them. It enters the ended list before it leaves the live one, which keeps it alive in between.
void DevSimCore::UnregisterStream(LiveStream& stream) {
  stream.MarkEnded();
  std::lock_guard<std::mutex> lock(m_liveMutex);
  for (auto it = m_liveStreams.begin(); it != m_liveStreams.end(); ++it) {
    if (it->get() != &stream) continue;
    m_endedStreams.push_back(*it);
    m_liveStreams.erase(it);
    break;
  }
  while (m_endedStreams.size() > kEndedStreamsKept) m_endedStreams.pop_front();
}

std::vector<std::shared_ptr<LiveStream>> DevSimCore::LiveStreams() const {
  std::lock_guard<std::mutex> lock(m_liveMutex);
  return m_liveStreams;
}

std::vector<SentStream> DevSimCore::SentStreams() const {
  std::vector<std::shared_ptr<LiveStream>> all;
  {
    std::lock_guard<std::mutex> lock(m_liveMutex);
    all.assign(m_endedStreams.begin(), m_endedStreams.end());
    all.insert(all.end(), m_liveStreams.begin(), m_liveStreams.end());
  }
  std::vector<SentStream> out;
  // The records are taken from a copied list, outside m_liveMutex, so other threads can register
  // streams meanwhile. Sorting by id restores the order in which the ids were given out.
  for (const auto& s : all) out.push_back(s->Record());
  std::sort(out.begin(), out.end(), [](const SentStream& a, const SentStream& b) { return a.id < b.id; });
  return out;
}

size_t DevSimCore::MainCount() const {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  size_t n = 0;
  for (const auto& kv : m_sessions) {
    const auto l = kv.second.lock();
    if (l && l->Alive()) ++n;
  }
  return n;
}

size_t DevSimCore::StreamCount() const {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  return m_streams;
}

std::vector<std::shared_ptr<Link>> DevSimCore::Links(LinkKind kind) const {
  std::lock_guard<std::mutex> lock(m_registryMutex);
  std::vector<std::shared_ptr<Link>> out;
  for (const Worker& w : m_workers)
    if (w.link->Kind() == kind && w.link->Alive()) out.push_back(w.link);
  return out;
}

DeviceState DevSimCore::StateCopy() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  return m_state;
}

// Only these four sub types have a mask; others, and channels from 288 up, are ignored. Any
// non-zero value sets the bit, negative ones included.
void DevSimCore::SetAlarmState(uint16_t subType, uint32_t channel, int32_t value) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  ChannelMask* mask = subType == kMsgSubTypeAlarmMotion     ? &m_state.motion
                      : subType == kMsgSubTypeAlarmIo       ? &m_state.io
                      : subType == kMsgSubTypeAlarmPir      ? &m_state.pir
                      : subType == kMsgSubTypeAlarmVideoLoss ? &m_state.videoLoss
                                                   : nullptr;
  if (mask && channel < kMaskChannels) mask->set(channel, value != 0);
}

// Returns how many links took the message. The header is built anew for each link because the
// coding differs by link. Links has released its lock by then, so a slow client does not hold up
// the registry.
size_t DevSimCore::PushToMains(uint16_t msgType, uint16_t subType, const std::vector<uint8_t>& body,
                               bool subscribedOnly) {
  size_t sent = 0;
  for (const auto& link : Links(LinkKind::Main)) {
    if (link->Session() == 0 || (subscribedOnly && !link->Subscribed())) continue;
    MsgHeadWrap h{};
    h.CodingExt = link->ReplyCoding();
    h.MsgType = msgType;
    h.MsgSubType = subType;
    if (link->Send(h, body, Link::Traffic::Push)) ++sent;
  }
  return sent;
}

std::vector<uint8_t> DevSimCore::AllStatusReport() const { return BuildAllStatus(m_cfg, StateCopy()); }

std::vector<uint8_t> DevSimCore::ChannelStatusReport() const { return BuildChannelStatus(m_cfg, StateCopy()); }

}  // namespace devsim
