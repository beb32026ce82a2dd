/*
 * Holds the device state that the services and the control commands share, behind one mutex that
 * each method takes after construction. Queries return copies, so callers work on a snapshot
 * without the lock. Faults are armed by one call and used up by the matching Take call.
 */
#include "devsim/DevSimJobs.h"

#include <algorithm>
#include <ctime>

namespace devsim {

DevSimJobs::DevSimJobs(const DevSimConfig& cfg) {
  uint32_t id = 1;
  for (uint32_t channel = 0; channel < cfg.channels.size(); ++channel) {
    for (uint32_t k = 0; k < cfg.pictures.stored; ++k) {
      StoredPicture p;
      // Ids run on across channels: with 2 channels of 3 pictures each, channel 1 has ids 4 to 6.
      p.id = id++;
      p.channel = channel;
      p.number = k;
      // Times rise with k, which keeps FindPictures oldest first without sorting. At 60 s apart,
      // picture 2 gets 1714550520.
      p.timeS = kFirstPictureS + int64_t(k) * cfg.pictures.intervalS;
      // Every other picture is a PNG, so a fetch carries both formats.
      p.format = k % 2 == 0 ? StillFormat::Jpeg : StillFormat::Png;
      m_pictures.push_back(p);
    }
  }
}

void DevSimJobs::AddUpgrade(UpgradeRecord record) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_upgrades.push_back(std::move(record));
}

std::vector<UpgradeRecord> DevSimJobs::Upgrades() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_upgrades;
}

int64_t DevSimJobs::DeviceNowS() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int64_t>(std::time(nullptr)) + m_clockOffsetS;
}

void DevSimJobs::SetDeviceTimeS(int64_t seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Keeping the difference instead of the time lets the device clock run on after it is set.
  m_clockOffsetS = seconds - static_cast<int64_t>(std::time(nullptr));
}

std::vector<StoredPicture> DevSimJobs::FindPictures(uint32_t channel, int64_t beginS, int64_t endS) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<StoredPicture> found;
  for (const StoredPicture& p : m_pictures)
    if (p.channel == channel && p.timeS >= beginS && p.timeS <= endS) found.push_back(p);
  return found;
}

uint32_t DevSimJobs::DeletePictures(uint32_t channel, int64_t beginS, int64_t endS) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const size_t before = m_pictures.size();
  // remove_if keeps the remaining pictures in order. Both ends of the range are included, as in
  // FindPictures.
  m_pictures.erase(std::remove_if(m_pictures.begin(), m_pictures.end(),
                                  [&](const StoredPicture& p) {
                                    return p.channel == channel && p.timeS >= beginS && p.timeS <= endS;
                                  }),
                   m_pictures.end());
  return static_cast<uint32_t>(before - m_pictures.size());
}

size_t DevSimJobs::PictureCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pictures.size();
}

void DevSimJobs::ArmCutPicture(uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Counts add up: arming 2 and then 3 cuts five pictures.
  m_cutPictures += count;
}

bool DevSimJobs::TakeCutPicture() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_cutPictures == 0) return false;
  --m_cutPictures;
  return true;
}

void DevSimJobs::ArmThumbnailBreak(uint32_t items) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The flag is separate because 0 items is a valid setting; arming again replaces the earlier
  // count.
  m_thumbnailBreakArmed = true;
  m_thumbnailBreakItems = items;
}

bool DevSimJobs::TakeThumbnailBreak(uint32_t& items) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_thumbnailBreakArmed) return false;
  m_thumbnailBreakArmed = false;
  items = m_thumbnailBreakItems;
  return true;
}

uint32_t DevSimJobs::NextSnapshotNumber() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns the value before the increment, so numbers start at 0, and the lock keeps two threads
  // from getting the same one.
  return m_snapshots++;
}

}  // namespace devsim
