#include "web/host/QVWebEngineSetup.h"

#include <QCoreApplication>
#include <QByteArray>
#include <unistd.h>

void QVWebEngineSetup::prepareBeforeApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--disable-gpu")) {
    if (!flags.isEmpty()) flags.append(' ');
    flags.append("--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  // Chromium refuses to start its sandbox as root; only then is it left off.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
