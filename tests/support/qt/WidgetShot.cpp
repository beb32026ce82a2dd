/*
 * Renders a widget and saves it as a PNG in the test's artifacts folder.
 */
#include "support/qt/WidgetShot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "support/BuildPaths.h"

namespace qvtest {

bool saveWidgetShot(QWidget& widget, const QString& test, const QString& step) {
  const QString folder = QString::fromLocal8Bit(BuildPath("QV_ARTIFACTS_DIR")) + QLatin1Char('/') + test;
  // Saving creates no folders, so this comes first.
  if (!QDir().mkpath(folder)) return false;
  return widget.grab().save(folder + QLatin1Char('/') + step + QStringLiteral(".png"));
}

}  // namespace qvtest
