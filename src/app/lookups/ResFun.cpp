/*
 * Composes resource paths from a short name, the theme and a kind number. The PNG, icon, GIF and
 * BMP helpers pass through GetResUrlByName with a fixed kind, while the HTML helpers use folders
 * outside the theme. Only GetImageFromFile looks at the disk.
 */
#include "app/lookups/ResFun.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

// The generated skin (res/CMakeLists.txt) lives in a static library: naming
// its initialiser here links it into every program that looks pictures up,
// and registers it before main runs, as the theme is set. Outside any
// namespace, as Q_INIT_RESOURCE requires.
static int registerSkin() {
  Q_INIT_RESOURCE(qv_skin);
  return 0;
}
// The variable exists for its initialiser, which makes the call during static initialisation.
[[maybe_unused]] static const int g_skinRegistered = registerSkin();

namespace {
const char* const kTheme = "darkgreen";
}  // namespace

QString ResFun::strTheme = QString::fromLatin1(kTheme);

// For example "home/Header/HomeTab" with kind 0 and the extension gives
// ":/png/res/darkgreen/png/home/Header/HomeTab.png".
QString ResFun::GetResUrlByName(const QString& name, int kind, bool withExtension) {
  QString prefix;
  QString extension;
  switch (kind) {
    case 0:
      prefix = QStringLiteral(":/png/res/") + strTheme + QStringLiteral("/png/");
      extension = QStringLiteral(".png");
      break;
    case 1:
      prefix = QStringLiteral(":/icon/res/") + strTheme + QStringLiteral("/icon/");
      extension = QStringLiteral(".icon");
      break;
    case 2:
      prefix = QStringLiteral(":/qss/res/") + strTheme + QStringLiteral("/");
      extension = QStringLiteral(".qss");
      break;
    case 3:
      prefix = QStringLiteral(":/png/res/") + strTheme + QStringLiteral("/png/");
      extension = QStringLiteral(".gif");
      break;
    case 4:
      prefix = QStringLiteral(":/png/res/") + strTheme + QStringLiteral("/png/");
      extension = QStringLiteral(".bmp");
      break;
    default:
      return QString();
  }
  return prefix + name + (withExtension ? extension : QString());
}

QString ResFun::GetPngResUrlByName(const QString& name, bool png) { return GetResUrlByName(name, 0, png); }

QString ResFun::GetIconResUrlByName(const QString& name, bool icon) { return GetResUrlByName(name, 1, icon); }

QString ResFun::GetGifResUrlByName(const QString& name, bool gif) { return GetResUrlByName(name, 3, gif); }

QString ResFun::GetBmpResUrlByName(const QString& name, bool bmp) { return GetResUrlByName(name, 4, bmp); }

QString ResFun::GetImageFromFile(const QString& fileName) {
  // The folder of the executable is known only once the application object exists.
  const QString local = QCoreApplication::applicationDirPath() + QStringLiteral("/skin/") + fileName;
  if (QFileInfo::exists(local)) return local;
  // The file name brings its own extension, so none is added: "a.png" gives
  // ":/png/res/darkgreen/png/a.png".
  return GetResUrlByName(fileName, 0, false);
}

QIcon ResFun::GetWindowIcon(const QString& fileName) { return QIcon(GetImageFromFile(fileName)); }

QString ResFun::GetQrcHtml(const QString& name, bool withExtension) {
  // The "qrc:" form is a URL, as web pages need it; the ":/" form of the other helpers is the path
  // that QFile and QIcon open.
  const QString url = QStringLiteral("qrc:/html/html/") + name + (withExtension ? QStringLiteral(".html") : QString());
  qDebug() << "html:" << name << url;
  return url;
}

QString ResFun::GetHtmlImage(const QString& name, bool withExtension) {
  return QStringLiteral(":/html/html/image/") + name + (withExtension ? QStringLiteral(".png") : QString());
}

void ResFun::SetCurTheme(int /*theme*/) { strTheme = QString::fromLatin1(kTheme); }
