// The device's state behind its firmware upgrade and picture services: what
// each upgrade received and how the device judged it, the device clock that
// time sync sets, the pictures it keeps per channel, and the faults armed on
// those services by control commands.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

// One firmware upgrade as the device saw it.
struct UpgradeRecord {
  uint16_t msgType = 0;          // 5139, 729, 5140 or 730
  std::string fileName;          // the name field of the request
  uint32_t fileBytes = 0;        // announced (5140, 730) or put back together (5139, 729)
  uint32_t wantedParts = 0;      // the parts asked for (5139, 729)
  uint64_t bytesReceived = 0;    // data bytes after the request
  uint32_t dataBlocks = 0;       // data messages (not for 730)
  bool dataEndSeen = false;      // the end mark (763) arrived
  bool checksumOk = false;       // the running checksum (762) matched the data (not for 730)
  bool fileChecked = false;      // the whole file was known, so its stored checksum was checked
  bool fileOk = false;           // ... and matched, with every part inside the file
  bool accepted = false;         // the device took the file
  uint32_t channelMask[9] = {};  // 5140: the channels to upgrade
  std::vector<uint8_t> data;     // the data bytes in the order received
};

struct StoredPicture {
  uint32_t id = 0;      // from 1
  uint32_t channel = 0;
  uint32_t number = 0;  // the picture's place among its channel's pictures, from 0 (its counter digits)
  int64_t timeS = 0;    // UTC
  StillFormat format = StillFormat::Jpeg;
};

class DevSimJobs {
 public:
  // The first stored picture of every channel is taken at this time (UTC,
  // 2024-05-01 08:00:00); the following ones interval_s apart.
  static constexpr int64_t kFirstPictureS = 1714550400;

  explicit DevSimJobs(const DevSimConfig& cfg);

  void AddUpgrade(UpgradeRecord record);
  std::vector<UpgradeRecord> Upgrades() const;

  int64_t DeviceNowS() const;
  void SetDeviceTimeS(int64_t seconds);

  // Pictures of the channel with begin <= time <= end, oldest first.
  std::vector<StoredPicture> FindPictures(uint32_t channel, int64_t beginS, int64_t endS) const;
  uint32_t DeletePictures(uint32_t channel, int64_t beginS, int64_t endS);
  size_t PictureCount() const;

  // Faults: the next `count` snapshots go out cut in half before the socket
  // closes; the next thumbnail session closes its socket after `items`
  // answered items.
  void ArmCutPicture(uint32_t count);
  bool TakeCutPicture();
  void ArmThumbnailBreak(uint32_t items);
  bool TakeThumbnailBreak(uint32_t& items);
  uint32_t NextSnapshotNumber();

 private:
  mutable std::mutex m_mutex;
  std::vector<UpgradeRecord> m_upgrades;
  int64_t m_clockOffsetS = 0;  // device time minus system time
  std::vector<StoredPicture> m_pictures;
  uint32_t m_cutPictures = 0;
  bool m_thumbnailBreakArmed = false;
  uint32_t m_thumbnailBreakItems = 0;
  uint32_t m_snapshots = 0;
};

}  // namespace devsim
