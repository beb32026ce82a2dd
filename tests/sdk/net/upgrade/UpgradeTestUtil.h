// Helpers of the upgrade tests: firmware files built to order (good ones,
// and ones broken in one place), and a recorder of an upgrade's callbacks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace upgradetest {

struct FirmwareFile {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<uint8_t>> parts;  // each part's bytes, in table order
};

// Head (276 bytes of a fixed pattern, the part count at 12), part table
// (92 bytes per part: position at 8, length at 12, number at 16), then the
// parts back to back; the checksum at 4 is right. Part i has number i
// unless `numbers` says otherwise.
FirmwareFile MakeFirmware(const std::vector<uint32_t>& partBytes, uint32_t seed = 1,
                          const std::vector<uint32_t>& numbers = {});
// Writes the right checksum at offset 4 (after a test changed the file).
void StoreChecksum(std::vector<uint8_t>& file);
void PutU32(std::vector<uint8_t>& file, size_t offset, uint32_t value);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

class UpgradeRecorder {
 public:
  struct Event {
    uint32_t code = 0;
    uintptr_t value = 0;   // percentage for 394
    uint32_t channel = 0;  // 402: the record's channel and finished flag
    uint8_t finished = 0;
  };

  static void OnStatus(uint32_t code, uintptr_t value, void* user);

  std::vector<Event> Events() const;
  std::vector<uint32_t> Codes() const;
  // Waits until `code` has arrived; false on time-out.
  bool WaitForCode(uint32_t code, uint32_t timeoutMs) const;
  bool WaitFor(const std::function<bool(const std::vector<Event>&)>& done, uint32_t timeoutMs) const;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<Event> m_events;
};

}  // namespace upgradetest
