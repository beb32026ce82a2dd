// The registry's shared functions: layout icons, channel names, the record
// file size, vendor types and date-time conversions.
#include <QFileInfo>
#include <QStringList>
#include <array>

#include "core/device/DeviceIteminfo.h"
#include "core/services/ChannelLabelText.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"

namespace {

// Sizes both name tables and bounds the index check. An added layout needs this count raised and a
// name in each table; with a name left out, the last entry would be a null pointer.
constexpr int kLayoutCount = 18;

// Layouts -1 and 18 give a null string, 0 and 17 the first and last name.
QString layoutIcon(int layout, const std::array<const char*, kLayoutCount>& names) {
  if (layout < 0 || layout >= kLayoutCount) return QString();
  return pngResUrl(QString::fromLatin1(names[static_cast<size_t>(layout)]));
}

}  // namespace

// The index is a position in the table, not a number of cells: 5 gives "view/layout10", 6
// "view/layout10_1" and 16 "view/layout64". The table of getViewPicPathEx keeps the same order, so
// change both together.
QString Model_ServiceLocator::getViewPicPath(int layout) {
  static const std::array<const char*, kLayoutCount> names = {
      "view/layout1_2", "view/layout4_2", "view/layout6",    "view/layout8",  "view/layout9",  "view/layout10",
      "view/layout10_1", "view/layout13", "view/layout13_1", "view/layout14", "view/layout16", "view/layout17",
      "view/layout19",  "view/layout22",  "view/layout25",   "view/layout32", "view/layout64", "view/layout128"};
  return layoutIcon(layout, names);
}

QString Model_ServiceLocator::getViewPicPathEx(int layout) {
  static const std::array<const char*, kLayoutCount> names = {
      "cruise/Cruise_1",    "cruise/Cruise_4",  "cruise/Cruise_6",    "cruise/Cruise_8",  "cruise/Cruise_9",
      "cruise/Cruise_10",   "cruise/Cruise_10-1", "cruise/Cruise_13", "cruise/Cruise_13-1", "cruise/Cruise_14",
      "cruise/Cruise_16",   "cruise/Cruise_17", "cruise/Cruise_19",   "cruise/Cruise_22", "cruise/Cruise_25",
      "cruise/Cruise_32",   "cruise/Cruise_64", "cruise/Cruise_128"};
  return layoutIcon(layout, names);
}

QString Model_ServiceLocator::getChName(qvChannelData* channel) {
  if (!channel) return QString();
  const DeviceIteminfo* device = channel->getDevice();
  const quint64 number = channel->m_no;
  // Without a device no channel counts as analog, so number 3 gets the IP text with 4. With 4
  // analog channels, number 3 gets the analog text with 4 and number 4 the IP text with 1.
  const quint64 analog = device ? device->m_analogChNum : 0;
  return channelLabelText(number, analog);
}

int Model_ServiceLocator::getVideoMaxSize() {
  const QVAppSettings* settings = QVAppSettings::instance();
  const int setting = settings ? settings->maxSize.value() : 0;
  // Settings 0 to 3 give 1024, 2048, 3072 and 4096, any other value 512. Missing settings read as
  // 0 and so give 1024, not 512.
  return setting >= 0 && setting <= 3 ? (setting + 1) * 1024 : 512;
}

int Model_ServiceLocator::getChFactoryType(qvChannelData* channel) {
  const DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  return device ? device->m_factoryType : 4;
}

bool Model_ServiceLocator::isSupportVideoZoom(qvChannelData* channel) {
  const DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  return device && device->isSupportVideoZoom();
}

int Model_ServiceLocator::getFileFactoryType(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return 4;
  const QString last = fileName.split(QLatin1Char('_')).last();
  // The extension counts towards the length: a 14-digit time with ".rf" has 17 characters and
  // gives 0. This test comes first, so a long last part containing "hik" also gives 0. A path
  // without "_" is measured whole.
  if (last.size() > 16) return 0;
  if (last.contains(QLatin1String("hik"))) return 1;
  if (last.contains(QLatin1String("dh"))) return 2;
  return 4;
}

DateTime Model_ServiceLocator::getDateTime(const QString& text) {
  const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  const QDate date = parsed.date();
  const QTime time = parsed.time();
  DateTime out{};
  // An invalid date reads as 0 and an invalid time as -1, stored as 255.
  out.year = static_cast<uint16_t>(date.year());
  out.month = static_cast<uint8_t>(date.month());
  out.day = static_cast<uint8_t>(date.day());
  out.hour = static_cast<uint8_t>(time.hour());
  out.minute = static_cast<uint8_t>(time.minute());
  out.second = static_cast<uint8_t>(time.second());
  return out;
}

QDateTime Model_ServiceLocator::getQDateTime(DateTime dateTime) {
  // Takes int, so that the one-byte fields are printed as numbers and not as characters. The zeros
  // are needed because the format below expects fixed widths: 5 becomes "05".
  const auto field = [](int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
  const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                           .arg(field(dateTime.year, 4), field(dateTime.month, 2), field(dateTime.day, 2),
                                field(dateTime.hour, 2), field(dateTime.minute, 2), field(dateTime.second, 2));
  // Fields out of range make the parse fail and the result invalid. An hour of 255, as getDateTime
  // stores for unreadable text, ends here as an invalid time again.
  return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
