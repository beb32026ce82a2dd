// The device's pushed status reports as the web pages read them (their
// MsgStatusEvent data): 190, one channel's state in the long (616-byte) or
// short (36-byte) alarm record; 610, the whole device's state (2220 bytes);
// 611, one element per channel whose size S the first word gives.
//
// Every read stays inside the payload: a fixed record reads zeros where a
// short payload ends and ignores what lies beyond its size; 611 reports
// only the elements whose S bytes the payload holds and refuses an S below
// 4 (its own size word), which would read one element over and over.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QtGlobal>

// What the page learned at its login answer that the reports depend on.
struct QVWebReportContext {
  bool alarmChannels = false;  // "GetAlarmChns": 190 comes in the long form
  int deviceType = 0;          // 3 recorder, 4 IP camera, 6 hybrid recorder
  int channelCount = 0;
};

class QVWebStatusReports {
 public:
  static constexpr quint16 kChannelState = 190;
  static constexpr quint16 kAllStatus = 610;
  static constexpr quint16 kChannelStatus = 611;
  static constexpr int kLongAlarmBytes = 616;
  static constexpr int kShortAlarmBytes = 36;
  static constexpr int kAllStatusBytes = 2220;
  static constexpr int kChannelBytes = 312;
  // The smallest element size: the size word itself.
  static constexpr quint32 kMinElementBytes = 4;
  static constexpr int kDevRecorder = 3;
  static constexpr int kDevHybridRecorder = 6;

  // The message's "Data" for the report; false when the page is told
  // nothing (another sub type, or a 611 whose element size is refused).
  static bool reportData(quint16 subType, const void* payload, quint32 length, const QVWebReportContext& context,
                         QJsonValue& data);

  static QJsonObject channelStateLong(const void* payload, quint32 length);
  static QJsonObject channelStateShort(const void* payload, quint32 length);
  static QJsonObject allStatus(const void* payload, quint32 length, bool hybridRecorder);
  // False for an element size below kMinElementBytes.
  static bool channelStatus(const void* payload, quint32 length, int channelCount, QJsonArray& out);
  // The channel name field: up to its first zero, at most `bytes`, as
  // UTF-8 with a character cut at the field's end dropped.
  static QString nameText(const char* field, int bytes);
};
