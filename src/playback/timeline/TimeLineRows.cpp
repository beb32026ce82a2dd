/*
 * Small stateless rules that turn the row mode, the fisheye flag and the edition flags into the
 * number, window, label and bar colour of a painted row.
 */
#include "playback/timeline/TimeLineRows.h"

#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"

namespace TimeLineRows {

int paintedRowCount(int rowMode, bool fishMode) { return rowMode == kFourRows && !fishMode ? kFourRows : 1; }

int windowOfRow(int row, int rowMode, int currentWindow) { return rowMode == kFourRows ? row : currentWindow; }

QString rowLabel(int row, int rowMode, int currentWindow) {
  // In the one-row mode the row is 0, so current window 4 gives 0 + 1 + 4 = 5, shown as "05".
  const int number = rowMode == kFourRows ? row + 1 : row + 1 + currentWindow;
  return QStringLiteral("%1 %2").arg(coreText(313)).arg(number, 2, 10, QLatin1Char('0'));
}

QColor rowBarColour(bool rowBarEdition, bool darkSkinEdition) {
  if (rowBarEdition) return QColor(211, 229, 218);
  if (darkSkinEdition) return QColor(204, 191, 137);
  return QColor(199, 214, 222);
}

QColor rowBarColour() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object both flags count as off, which gives the light blue bar.
  if (!settings) return rowBarColour(false, false);
  return rowBarColour(settings->edition(QVEditionFlag::rowBarEdition),
                      settings->edition(QVEditionFlag::darkSkinEdition));
}

}  // namespace TimeLineRows
