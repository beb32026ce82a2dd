// Live face alarms as the device pushes them on its alarm information
// streams: face snapshot reports of version 5, one face each, matched to a
// person of the face library (its id, group, name, a similarity and its
// registered picture) or to nobody ("Id" -1), with decodable JPEG pictures
// of the channel: the snapped face (block 1), the body (block 2) and the
// scene (block 4). Singly (`face-alarm`) or as a storm (`face-storm RATE
// SECONDS [PICTURE_KB]`): alarm n of a storm is on channel n % channels, matched when n
// is even.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimFaceReport.h"
#include "devsim/DevSimPacedRun.h"

namespace devsim {

class AlarmChannels;
class DevSimCore;

constexpr uint32_t kFaceStormMaxRate = 10000;
constexpr uint32_t kFaceStormMaxSeconds = 3600;
constexpr uint32_t kFacePictureMaxKb = 1024;

// Alarm n (from 0) on the channel; matched to person n % persons + 1. With
// pictureBytes the face, body and scene pictures are padded to that size
// (comment segments after the JPEG's start, so they still decode).
FaceReport MakeFaceAlarm(DevSimCore& core, AlarmChannels& alarms, bool matched, uint32_t channel, uint64_t n,
                         uint32_t pictureBytes = 0);
// The JPEG grown to at least `bytes` by comment segments after its start.
std::vector<uint8_t> PadJpeg(std::vector<uint8_t> jpeg, size_t bytes);

class FaceAlarmStorm {
 public:
  FaceAlarmStorm(DevSimCore& core, AlarmChannels& alarms) : m_core(core), m_alarms(alarms) {}
  ~FaceAlarmStorm() { Stop(); }  // the run ends before the channels it sends on
  FaceAlarmStorm(const FaceAlarmStorm&) = delete;
  FaceAlarmStorm& operator=(const FaceAlarmStorm&) = delete;

  // rate alarms a second for seconds (a running storm ends first); false
  // when either is out of range.
  bool Start(uint32_t rate, uint32_t seconds, uint32_t pictureBytes = 0);
  void Stop();
  bool Running() const { return m_run.Running(); }
  uint64_t Sent() const { return m_run.Sent(); }

 private:
  DevSimCore& m_core;
  AlarmChannels& m_alarms;
  PacedRun m_run;
};

}  // namespace devsim
