// The inside of one simulator instance: configuration, media, the registry
// of links and logged-in sessions, device state, faults, the log and the
// threads that serve it all.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimAudio.h"
#include "devsim/DevSimEncoder.h"
#include "devsim/DevSimFaults.h"
#include "devsim/DevSimJobs.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimRecords.h"
#include "devsim/DevSimReports.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "devsim/DevSimTalk.h"
#include "devsim/DevSimUdp.h"

namespace devsim {

class DevSimCore {
 public:
  DevSimCore(DevSimConfig config, DevSimOptions options);
  ~DevSimCore();

  bool Start(std::string& error);
  void RequestStop();
  void Stop();  // RequestStop, then wait for the supervisor to finish
  bool WaitStopped(uint32_t timeoutMs);
  bool Stopped() const;
  bool Stopping() const { return m_stopping.load(); }
  // Sleeps up to ms; false when the instance is stopping.
  bool SleepUnlessStopping(uint32_t ms);

  const DevSimConfig& Config() const { return m_cfg; }
  const DevSimOptions& Options() const { return m_opt; }
  DevSimServices& Services() { return *m_services; }
  DevSimLog& Log() { return m_log; }
  DevSimFaults& Faults() { return m_faults; }
  TalkState& Talk() { return m_talk; }
  RecordStore& Records() { return m_records; }
  DevSimJobs& Jobs() { return m_jobs; }
  LoopbackEndpoint Endpoint() const { return m_endpoint; }
  LoopbackEndpoint ControlEndpoint() const { return m_controlEndpoint; }

  std::shared_ptr<const EncodedLoop> Video(uint32_t channel, uint8_t streamType) const;
  std::shared_ptr<const AudioLoop> Audio(uint32_t channel) const;
  const StreamProfile& Profile(uint32_t channel, uint8_t streamType) const;

  // Logged-in sessions. RegisterMain draws the session value; 0 with code
  // 66 when the device has no room for another user.
  uint32_t RegisterMain(const std::shared_ptr<Link>& link, uint16_t& refuseCode);
  void UnregisterMain(uint32_t session);
  std::shared_ptr<Link> FindSession(uint32_t session) const;
  std::shared_ptr<Link> FindLink(const Link* link) const;
  bool AddStream();
  void RemoveStream();
  // Live streams of both transports, and the record of what each sent.
  uint32_t NextStreamId();
  void RegisterStream(const std::shared_ptr<LiveStream>& stream);
  void UnregisterStream(LiveStream& stream);
  std::vector<std::shared_ptr<LiveStream>> LiveStreams() const;
  std::vector<SentStream> SentStreams() const;
  UdpEndpoint& Udp() { return *m_udp; }
  size_t MainCount() const;
  size_t StreamCount() const;
  std::vector<std::shared_ptr<Link>> Links(LinkKind kind) const;

  // Reports.
  DeviceState StateCopy() const;
  void SetAlarmState(uint16_t subType, uint32_t channel, int32_t state);
  // Returns how many connections it was sent to.
  size_t PushToMains(uint16_t msgType, uint16_t subType, const std::vector<uint8_t>& body, bool subscribedOnly);
  std::vector<uint8_t> AllStatusReport() const;
  std::vector<uint8_t> ChannelStatusReport() const;

  std::string Command(const std::string& line);  // DevSimControl.cpp
  // notice, all-status and online (DevSimNotices.cpp).
  std::string ReportCommand(const std::vector<std::string>& words);

 private:
  void AcceptLoop();
  void ControlLoop();
  void ControlSession(int fd);
  void ReportLoop();
  void Supervise();
  void Shutdown();
  void ReapFinished();
  void Spawn(int fd);

  const DevSimConfig m_cfg;
  const DevSimOptions m_opt;
  DevSimLog m_log;
  DevSimFaults m_faults;
  TalkState m_talk;
  RecordStore m_records;
  DevSimJobs m_jobs{m_cfg};
  LoopbackEndpoint m_endpoint;
  LoopbackEndpoint m_controlEndpoint;

  std::vector<std::shared_ptr<const EncodedLoop>> m_video;  // [channel * 2 + main/sub]
  std::vector<std::shared_ptr<const AudioLoop>> m_audio;    // [channel], empty without audio

  mutable std::mutex m_registryMutex;
  struct Worker {
    std::shared_ptr<Link> link;
    std::thread thread;
  };
  std::list<Worker> m_workers;
  std::map<uint32_t, std::weak_ptr<Link>> m_sessions;
  size_t m_streams = 0;
  uint32_t m_nextLinkId = 1;

  mutable std::mutex m_liveMutex;
  uint32_t m_nextStreamId = 1;
  std::vector<std::shared_ptr<LiveStream>> m_liveStreams;
  std::list<std::shared_ptr<LiveStream>> m_endedStreams;  // the most recent ones, for their records
  std::unique_ptr<UdpEndpoint> m_udp;
  std::unique_ptr<DevSimServices> m_services;

  struct ControlWorker {
    int fd;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex m_controlMutex;
  std::list<ControlWorker> m_controlWorkers;

  mutable std::mutex m_stateMutex;
  DeviceState m_state;

  int m_listenFd = -1;
  int m_controlFd = -1;
  int m_wakeFd = -1;  // eventfd: wakes the accept loops at stop
  std::thread m_acceptThread;
  std::thread m_controlThread;
  std::thread m_reportThread;
  // The all-status reports of the timer: paused by the control command,
  // counted per connection that took one.
  std::atomic<bool> m_statusPaused{false};
  std::atomic<uint64_t> m_statusPushed{0};
  std::thread m_supervisor;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_stopMutex;
  mutable std::condition_variable m_stopCond;
  bool m_stopped = false;
};

}  // namespace devsim
