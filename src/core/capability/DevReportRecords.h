// The report records of the device protocol that the capability model
// decodes: the alarm record in its long (616 bytes) and short (36 bytes)
// form, read as they lie on the wire (little-endian). A payload is copied
// into a zeroed record of the full size, so a short payload reads zeros at
// its end and a long one is cut.
#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/DateTimeRecord.h"
#include "wrapper/WireRecord.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "report records are read in place as little-endian");

#pragma pack(push, 1)

// Long form. As an alarm report: the channel masks (Channel for 0-31,
// ChannelExt for 32-287), their state bits (Status, StatusExt), the time and
// the kind bits of a type-251 report. As a channel status report (190):
// Channel is a channel number, Status its state, with RecState, RecEnable
// and Abilities.
struct QvNetAlarmRpt {
  uint32_t Channel;
  uint32_t Status;
  DateTime AlarmTime;
  uint8_t RecState;
  uint8_t reserved16[2];
  uint8_t RecEnable;
  uint8_t reserved20[4];
  uint32_t Abilities;
  uint32_t ChannelExt[8];
  uint32_t StatusExt[8];
  uint8_t reserved92[8];
  uint32_t AlarmType;
  uint8_t reserved104[512];
};

// Short form: one channel number; Abilities for a channel status report,
// AlarmType for an alarm report.
struct DevStatRpt {
  int32_t Channel;
  int32_t Status;
  DateTime AlarmTime;
  uint8_t reserved16[4];
  uint32_t Abilities;
  uint32_t AlarmType;
  uint8_t reserved28[8];
};

#pragma pack(pop)

static_assert(sizeof(QvNetAlarmRpt) == 616 && offsetof(QvNetAlarmRpt, AlarmTime) == 8 &&
                  offsetof(QvNetAlarmRpt, RecState) == 16 && offsetof(QvNetAlarmRpt, RecEnable) == 19 &&
                  offsetof(QvNetAlarmRpt, Abilities) == 24 && offsetof(QvNetAlarmRpt, ChannelExt) == 28 &&
                  offsetof(QvNetAlarmRpt, StatusExt) == 60 && offsetof(QvNetAlarmRpt, AlarmType) == 100,
              "long alarm record layout");
static_assert(sizeof(DevStatRpt) == 36 && offsetof(DevStatRpt, AlarmTime) == 8 &&
                  offsetof(DevStatRpt, Abilities) == 20 && offsetof(DevStatRpt, AlarmType) == 24,
              "short alarm record layout");

// The payload's first bytes in a zeroed record.
template <class Record>
Record ReadReportRecord(const void* data, int length) {
  Record record;
  std::memset(&record, 0, sizeof record);
  if (data != nullptr && length > 0)
    std::memcpy(&record, data, qMin(static_cast<size_t>(length), sizeof record));
  return record;
}

// A view of the payload's first recordBytes: fields beyond a short payload
// read zero, a longer payload is cut.
inline qvwrapper::WireView ReportView(const char* data, int length, int recordBytes) {
  if (data == nullptr || length <= 0) return qvwrapper::WireView();
  return qvwrapper::WireView(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(qMin(length, recordBytes)));
}
