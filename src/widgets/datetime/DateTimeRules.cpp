/*
 * Plain calculations on coordinates, sizes and times, without state or widgets, shared by the
 * editor and its popup.
 */
#include "widgets/datetime/DateTimeRules.h"

namespace qvDateTimeRules {

// In an editor 100 wide, x from 83 to 99 opens it, which is 17 pixels.
bool opensPopup(int x, int editorWidth) { return x > editorWidth - (kDropDownZone + 1); }

PopupSizes popupSizes(const QSize& screen) {
  PopupSizes sizes{QSize(kPopupWidth, kPopupHeight), kSideFrameHeight};
  const int h = screen.height();
  if (h >= 1081 && h % 1080 == 0) {
    // Multiplying before dividing keeps the integer result from collapsing to zero.
    sizes.popup = QSize(screen.width() * kPopupWidth / (kPopupWidth + 1920), kPopupHeight * h / (kPopupHeight + 1080));
    sizes.sideFrameHeight = kSideFrameHeight * h / (kSideFrameHeight + 1080);
  }
  return sizes;
}

// On 1920 x 1080, a 150 x 24 editor at (1200, 800) puts a 323 x 238 popup at (877, 586).
QPoint popupCorner(const QRect& editor, const QSize& screen, const QSize& popup) {
  const int halfWidth = screen.width() / 2;
  const int halfHeight = screen.height() / 2;
  const int x = editor.x() > halfWidth ? editor.x() - popup.width() : editor.x() + editor.width();
  const int y = editor.y() > halfHeight ? editor.y() + editor.height() - popup.height() : editor.y();
  return QPoint(x, y);
}

QStringList halfHours() {
  QStringList entries;
  for (int seconds = 0; seconds < 24 * 3600; seconds += 1800)
    entries.append(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm")));
  return entries;
}

QTime halfHourTime(const QString& entry, const QTime& before) {
  // "08:30" with 7 seconds becomes "08:30:7", which the single "s" accepts unpadded.
  return QTime::fromString(entry + QLatin1Char(':') + QString::number(before.second()), QStringLiteral("H:mm:s"));
}

QDateTime confirmed(const QDate& date, const QTime& time) {
  // Going through text drops the milliseconds.
  const QString text =
      date.toString(QStringLiteral("yyyy-M-d")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
  return QDateTime::fromString(text, QStringLiteral("yyyy-M-d HH:mm:ss"));
}

}  // namespace qvDateTimeRules
