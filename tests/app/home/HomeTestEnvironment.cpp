/*
 * Prepares the process-wide state of the home tests, relying on a static's initialiser to run
 * once.
 */
#include "app/home/HomeTestEnvironment.h"

#include <QString>

#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "support/qt/TemporaryHome.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {

void installHomeTestEnvironment() {
  static TemporaryHome* home = [] {
    // Made first, so that the settings read next belong to this home.
    auto* made = new TemporaryHome();  // lives as long as the program
    GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/QvHomeTest"));
    QVAppSettings::instance();
    installWidgetServices();
    return made;
  }();
  (void)home;
}

}  // namespace qvtest
