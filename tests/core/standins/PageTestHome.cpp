#include "core/standins/PageTestHome.h"

#include <QString>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "support/qt/TemporaryHome.h"

// Registers the generated skin, as the application frame does; outside any
// namespace, as Q_INIT_RESOURCE requires.
static void registerSkin() { Q_INIT_RESOURCE(qv_skin); }

namespace qvtest {

void preparePageTests() {
  static bool done = false;
  if (done) return;
  done = true;
  static TemporaryHome home;
  registerSkin();
  setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); });
  setPngLookup([](const QString& name, PngSuffix suffix) {
    return QStringLiteral(":/png/res/darkgreen/png/") + name +
           (suffix == PngSuffix::Append ? QStringLiteral(".png") : QString());
  });
}

}  // namespace qvtest
