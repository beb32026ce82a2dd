// A stream play instance's link to the synchronised playback group it
// belongs to: the group pointer, the head-picture report the group's time
// line reads, and the group event the instance sets whenever it has reported
// its head picture (manual reset; the group resets it).
//
// The head report is guarded by the instance's frame mutex: every call below
// except Group, InGroup and Event is made with it held.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk/base/QVFrameHead.h"
#include "sdk/base/SysEvent.h"

class CPlayInstance;

class CStreamSyncLink {
 public:
  static constexpr uint64_t kNoHeadPicture = UINT64_MAX;

  struct HeadReport {
    uint64_t timeUs = kNoHeadPicture;
    bool isKey = false;
    bool reported = false;
  };

  CStreamSyncLink() { m_event.Init(true, false); }

  void SetGroup(CPlayInstance* group) { m_group = group; }
  CPlayInstance* Group() const { return m_group.load(); }
  bool InGroup() const { return m_group.load() != nullptr; }
  CSysEvent& Event() { return m_event; }

  const HeadReport& Head() const { return m_head; }
  // A newly queued picture is the head unless one is reported already;
  // true when it was reported now.
  bool ReportIfNone(const QVFrameHead& head);
  // The stream ended: no head picture.
  void ReportEnd();
  // The render step showed a picture: the report is stale until renewed.
  void Unreport() { m_head.reported = false; }
  // After the render step: the next queued picture (null when none), or the
  // end when the stream ended; the group is woken when either is reported.
  void ReportAfterRender(const QVFrameHead* next, bool endSeen);
  // ClearTime: the head time reads 0.
  void ZeroHeadTime() { m_head.timeUs = 0; }
  // Stop: no report, event cleared.
  void Reset();

 private:
  void Report(const QVFrameHead& head);

  std::atomic<CPlayInstance*> m_group{nullptr};
  CSysEvent m_event;
  HeadReport m_head;
};
