// The log the simulated device keeps, as its log queries answer it: one
// entry per login (main type 3, operation 1), parameter save (main type 1,
// operation 2) and parameter import (main type 1, operation 3) it received,
// at the time it received it, and the entries its configuration lists
// ([device_log] entry), all in UTC. Two forms of answer: the binary reply of
// the log query on a session socket (328) and the chunks of the JSON query
// "LOG_getlogInfo" (429).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

class DevSimCore;

constexpr uint32_t kDeviceLogAllTypes = 255;

struct DeviceLogItem {
  int64_t timeS = 0;        // UTC seconds since 1970
  uint8_t level = 0;
  uint8_t mainType = 0;
  uint16_t operation = 0;
  int64_t channel = -1;     // the alarm entries' channel (from 0), else -1
  std::string user;         // the other entries' user name and address
  std::string address;
};

// A configured entry: "YYYY-MM-DD HH:MM:SS MAIN OPERATION [CHANNEL]" for an
// alarm (main type 2), "YYYY-MM-DD HH:MM:SS MAIN OPERATION [USER [ADDRESS]]"
// for the others.
bool ParseDeviceLogEntry(const std::string& text, DeviceLogItem& out);

// The entries between the two times (UTC seconds, both included) of the main
// type (255: all) and of the operation (0 or 255: all), oldest first.
std::vector<DeviceLogItem> DeviceLogItems(DevSimCore& core, int64_t beginS, int64_t endS, uint32_t mainType,
                                          uint32_t operation);

// The reply of the binary log query to its 24-byte condition: {i32 count}
// {i32 64} and one 64-byte record per entry, with the details of its main
// type: the channel of an alarm, the user name and address of the others,
// and the entry's time as a system entry's times and a record entry's start.
std::vector<uint8_t> DeviceLogReply(DevSimCore& core, const uint8_t* condition);

// The JSON query's answer to its request text: the entries in two chunks,
// the first half (rounded down) without "SendOver", the rest with
// "SendOver": 1; each chunk {"data": {"Total", "logInfo": [...]}}.
std::vector<std::string> DeviceLogChunks(DevSimCore& core, const std::string& request);

// Whether a JSON text is the log query.
bool IsDeviceLogQuery(const std::string& text);

}  // namespace devsim
