// Status and alarm reports as the device pushes them (MsgType 890 or 891,
// the report kind in MsgSubType): the all-status record (610), the
// per-channel status records (611), channel state reports (190) and alarm
// records in their long (616 bytes) or short (36 bytes) form.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "sdk/net/msg/MsgTypes.h"

namespace devsim {

using namespace qvnet;

constexpr uint32_t kAllStatusBytes = 2220;
constexpr uint32_t kChannelStatusBytes = 312;
constexpr uint32_t kAlarmLongBytes = 616;
constexpr uint32_t kAlarmShortBytes = 36;

struct DeviceState {
  ChannelMask motion, io, pir, videoLoss;
  ChannelMask offline;                   // channels taken offline at run time
  std::vector<DevInfoPatch> allStatus;   // raw writes into the all-status report at run time
};

// The current UTC time as a report time: u16 year, then month, day, hour,
// minute, second and a reserved byte.
void PutReportTimeNow(uint8_t* p);

// A channel is online unless configured offline, taken offline or in video loss.
bool ChannelOnline(const DevSimConfig& cfg, const DeviceState& state, uint32_t channel);

// The configured record state codes and raw writes are applied last.
std::vector<uint8_t> BuildAllStatus(const DevSimConfig& cfg, const DeviceState& state);
// One record of channel_record_bytes per channel (the first bytes of the
// 312-byte record, zero-padded when longer).
std::vector<uint8_t> BuildChannelStatus(const DevSimConfig& cfg, const DeviceState& state);
// An alarm of kind subType on one channel. The long form carries the
// channel as a mask bit and the state bits of every channel of that kind;
// the short form carries the channel number and the state. Video loss
// always uses the long form; 190 carries the channel's connection state.
std::vector<uint8_t> BuildAlarmRecord(const DevSimConfig& cfg, const DeviceState& state, uint16_t subType,
                                      uint32_t channel, int32_t value, uint32_t alarmType);

// The report subtypes a client takes as alarms of its own kinds, in the
// order the command "alarm-each" pushes them: motion, I/O, video loss, the
// disk report, the intelligent kinds 218, 215, 216, PIR, the intelligent
// kinds 248, 249, 250, report 259 and the sound alarm 861.
constexpr uint16_t kClientAlarmSubTypes[] = {191, 192, 189, 213, 218, 215, 216, 187, 248, 249, 250, 259, 861};
constexpr uint16_t kMsgSubTypeDiskState = 213;

}  // namespace devsim
