// Synchronised playback (kind 4): several stream play instances, its
// members, on one time line, so that windows showing recordings of different
// channels show the same moment. Members read, queue and decode as usual but
// do not pace themselves: the group's time line task repeatedly takes the
// member whose next picture has the earliest Time, waits until that picture
// is due on the group's clock (the gap to the previous picture, scaled by the
// play mode) and lets that member show it.
//
// Threads: the interface caller and one time line task per running group.
// The group mutex guards the pending additions and removals; the member list
// and the per-member records belong to the time line while it runs. A member
// that reports no picture for a long time (a stalled stream) is passed over
// until it reports again, so that it cannot stop the others; one whose
// stream opens late, or whose threads run late, is waited for.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/play/PlayInstance.h"
#include "sdk/play/StreamMessages.h"

class CNetStreamPlay;

class CSyncPlay : public CPlayInstance {
 public:
  // The time line waits this long for a member's next picture before it
  // goes on without that member. Long enough for a stream that opens or
  // reopens (start, seek) on a slow device or a loaded machine: a member
  // passed over shows its pictures behind the others when it comes back.
  static constexpr uint32_t kStallMs = 5000;

  CSyncPlay();
  ~CSyncPlay() override;

  int AddSyncPlayInstance(CPlayInstance* member) override;
  int DelSyncPlayInstance(CPlayInstance* member) override;
  int StartPlay() override;
  int StopPlay() override;
  int SetPlayMode(int mode, int value) override;
  int GetPlayMode() override { return m_mode.load(); }
  uint64_t GetCurPlayedTime() override { return m_currentTime.load(); }
  int SetCallbackMessage(void* messageWindow, unsigned int message, void* user) override;
  int SetCallbackMessageEx(QVPlayMessageCallback callback, void* user) override;

  // A wait scaled by the play mode (slower modes longer, faster shorter).
  static uint64_t CalculatePts(uint64_t durationUs, int mode);

  // Inspection for tests: the clock time (ms) until which the time line
  // sleeps, 0 while it is not sleeping on the clock (set just before the
  // wait begins and cleared just after it ends, so it still reads for a
  // moment after the clock reached it); the member count.
  uint64_t SleepDeadlineMs() const { return m_sleepDeadlineMs.load(); }
  size_t MemberCount();

 private:
  struct Member {
    CNetStreamPlay* play;
    bool lastWasKey = false;
    uint64_t lastRenderUs = 0;
    uint64_t headTimeUs = 0;
    bool headKey = false;
    bool stalled = false;  // passed over until it reports a picture again
  };

  static long TimeLineWorkItem(void* self);
  void TimeLine();
  void ApplyPending(std::vector<Member>& members);
  // Waits for the head reports; false when the group stopped meanwhile.
  bool WaitForHeads(std::vector<Member>& members);
  void Pause(std::vector<Member>& members);
  void SendMsgToPlayWnd(unsigned int code);
  // Sleeps on the clock until deadlineMs (or until woken by a stop).
  void SleepUntilMs(uint64_t deadlineMs);
  // Waits until the member's previous render has ended and schedules the
  // next one; false when it did not end within the stall time.
  static bool ScheduleRender(CNetStreamPlay* member);

  std::atomic<bool> m_running{false};
  std::atomic<int> m_mode{QVPLAY_MODE_NORMAL};
  std::atomic<uint64_t> m_currentTime{0};
  std::vector<CNetStreamPlay*> m_members;
  std::mutex m_groupMutex;
  std::vector<CNetStreamPlay*> m_pendingAdd;
  std::vector<CNetStreamPlay*> m_pendingDel;
  CStreamMessages m_messages;
  unsigned int m_lastCode = kNoCode;
  CSysEvent m_stopped;
  CSysEvent m_wake;
  std::atomic<uint64_t> m_sleepDeadlineMs{0};

  static constexpr unsigned int kNoCode = 0xFFFFFFFFu;
};
