// The texts of a device log entry as the log page shows it: the type text
// of its main type, the channel ("CH" and the channel number from 1), the
// time and the details. The texts behind the string ids come from the
// lookup given, so that this stays below the language files.
#pragma once

#include <QString>
#include <functional>

#include "alarm/log/devicelog/QVDeviceLogEntry.h"

class QVDeviceLogText {
 public:
  using Lookup = std::function<QString(int id)>;

  // The operation texts are the ids from kFirstOperation on, one per
  // operation code up to kLastOperationCode.
  static constexpr int kFirstOperationText = 357;
  static constexpr int kLastOperationCode = 112;
  static constexpr int kAllMainTypes = 255;

  QString typeText;
  QString channelName;
  QString happenTime;
  QString contentText;

  // False for an entry the page does not list: an unknown main type, or an
  // intelligent entry of an unknown kind.
  static bool describe(const QVDeviceLogEntry& entry, const Lookup& text, QVDeviceLogText& out);
  // The type text of a main type code 0-6; empty for any other.
  static QString mainTypeText(qint64 mainType, const Lookup& text);
};
