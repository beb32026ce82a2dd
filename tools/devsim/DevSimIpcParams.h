// The IP camera parameters the simulated recorder keeps, one blob per
// channel, as its JSON channel (429) serves them: "getIpcParam" reads one
// channel ({"data": {"Channel": [c]}}), "setIpcParam" writes the "Info"
// bytes into every channel of "Channel". Each channel starts with a blob of
// its own ([ipc_param] bytes long, byte i = (i * 131 + c * 17 + i / 256)
// mod 256). The configuration picks, by channel, the answer's form (the
// "Info" array of byte values, or "InfoType" "base64" with the Base64 text),
// the channels that fail (a read answers "result" "failed", a write sets
// their "Status" to -1 and keeps their blob) and the channels whose read
// answers one byte more than a camera file may hold.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

// What the JSON channel answers for a camera parameter message; false when
// the text is none ("msgType" neither of the two).
bool IsIpcParamMessage(const std::string& text);

class IpcParams {
 public:
  // The most bytes a camera parameter file holds (the oversized answer has one more).
  static constexpr size_t kFileBytes = 393216;

  explicit IpcParams(const IpcParamConfig& config) : m_config(config) {}

  // The answer text to a "getIpcParam" or "setIpcParam" request text.
  std::string Answer(const std::string& request);
  // The bytes of a channel's blob now; the seeded one before any write.
  std::string Blob(uint32_t channel);
  // How many "setIpcParam" messages arrived.
  uint32_t Writes() const;

  static std::vector<uint8_t> SeedBlob(uint32_t channel, size_t bytes);

 private:
  std::vector<uint8_t>& BlobLocked(uint32_t channel);
  std::string Read(int64_t channel);
  std::string Write(const std::vector<int64_t>& channels, const std::vector<uint8_t>& bytes, bool ok);

  const IpcParamConfig m_config;
  mutable std::mutex m_mutex;
  std::map<uint32_t, std::vector<uint8_t>> m_blobs;
  uint32_t m_writes = 0;
};

}  // namespace devsim
