/*
 * Builds firmware images in memory and records the status callbacks of a running upgrade. The
 * builder lays down head, part table and parts and stores the checksum last, since it is computed
 * over the finished bytes. The recorder appends callbacks to a list under a mutex and wakes
 * waiters; its reading methods take the same mutex, so a test thread can look or wait while an
 * upgrade reports.
 */
#include "UpgradeTestUtil.h"

#include <chrono>
#include <fstream>

#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/upgrade/FirmwareFile.h"

using namespace qvnet;

namespace upgradetest {

void PutU32(std::vector<uint8_t>& file, size_t offset, uint32_t value) {
  // Low byte first on any host: 0x01020304 is stored as 04 03 02 01. The caller guarantees offset
  // + 4 <= file.size(), as operator[] does not grow the vector.
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void StoreChecksum(std::vector<uint8_t>& file) {
  PutU32(file, kFirmwareChecksumOffset, FirmwareFileChecksum(file.data(), file.size()));
}

FirmwareFile MakeFirmware(const std::vector<uint32_t>& partBytes, uint32_t seed, const std::vector<uint32_t>& numbers) {
  FirmwareFile fw;
  const size_t tableEnd = kFirmwareHeadBytes + partBytes.size() * kFirmwarePartEntryBytes;
  fw.bytes.assign(tableEnd, 0);
  for (size_t i = 0; i < kFirmwareHeadBytes; ++i) fw.bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  PutU32(fw.bytes, kFirmwarePartCountOffset, static_cast<uint32_t>(partBytes.size()));
  // For three parts the table ends at 276 + 3 * 92 = 552, where part 0 begins.
  uint32_t position = static_cast<uint32_t>(tableEnd);
  // Unsigned arithmetic wraps, so equal seeds and sizes give equal files; the state carries on
  // from part to part.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < partBytes.size(); ++i) {
    const size_t entry = kFirmwareHeadBytes + i * kFirmwarePartEntryBytes;
    PutU32(fw.bytes, entry, static_cast<uint32_t>(i));  // the device's own fields: some content
    PutU32(fw.bytes, entry + kFirmwarePartPositionOffset, position);
    PutU32(fw.bytes, entry + kFirmwarePartLengthOffset, partBytes[i]);
    PutU32(fw.bytes, entry + kFirmwarePartNumberOffset, i < numbers.size() ? numbers[i] : static_cast<uint32_t>(i));
    std::vector<uint8_t> part(partBytes[i]);
    for (uint8_t& b : part) {
      state = state * 1664525u + 1013904223u;
      b = static_cast<uint8_t>(state >> 24);
    }
    fw.bytes.insert(fw.bytes.end(), part.begin(), part.end());
    fw.parts.push_back(std::move(part));
    position += partBytes[i];
  }
  StoreChecksum(fw.bytes);
  return fw;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void UpgradeRecorder::OnStatus(uint32_t code, uintptr_t value, void* user) {
  auto* self = static_cast<UpgradeRecorder*>(user);
  Event e;
  e.code = code;
  if (code == QVNetMsgRemoteUpgradeIPCPercent) {
    // For this code the value is a pointer to a record, so its fields are copied here and
    // Event::value stays 0.
    const auto* record = reinterpret_cast<const QVNetUpgradeChannelProgress*>(value);
    e.channel = record->channel;
    e.finished = record->finished;
  } else {
    e.value = value;
  }
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_events.push_back(e);
    self->m_cond.notify_all();  // under the lock: a waiter may free the recorder at once
  }
}

std::vector<UpgradeRecorder::Event> UpgradeRecorder::Events() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_events;
}

std::vector<uint32_t> UpgradeRecorder::Codes() const {
  std::vector<uint32_t> codes;
  // Events() hands out a copy, so the lock is not held during the loop.
  for (const Event& e : Events()) codes.push_back(e.code);
  return codes;
}

bool UpgradeRecorder::WaitFor(const std::function<bool(const std::vector<Event>&)>& done, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // done runs with m_lock held and must not call Events() or Codes(), which would lock it again. A
  // condition already met returns at once.
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_events); });
}

bool UpgradeRecorder::WaitForCode(uint32_t code, uint32_t timeoutMs) const {
  return WaitFor(
      [code](const std::vector<Event>& events) {
        for (const Event& e : events)
          if (e.code == code) return true;
        return false;
      },
      timeoutMs);
}

}  // namespace upgradetest
