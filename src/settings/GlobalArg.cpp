/*
 * Keeps the program's process-wide names and paths, and fills their defaults from the path of the
 * executable. Callers read and write through the returned pointers, so setDefaultPaths has to run
 * before code that takes a copy of a path, as the settings store does when it is created.
 */
#include "settings/GlobalArg.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/ProcessValue.h"

namespace {
// Declared but not defined: the tags serve only as template arguments, which give values of the
// same type separate storage.
struct CompanyNameTag;
struct ProgramNameTag;
struct SettingPathTag;
struct StatusPathTag;
struct WindowIconTag;
struct PlaybackWndTag;
}  // namespace

QString* GlobalArg::companyName() { return qvsettings::processValue<QString, CompanyNameTag>(); }
QString* GlobalArg::programName() { return qvsettings::processValue<QString, ProgramNameTag>(); }
QString* GlobalArg::settingConfigPath() { return qvsettings::processValue<QString, SettingPathTag>(); }
QString* GlobalArg::statusConfigPath() { return qvsettings::processValue<QString, StatusPathTag>(); }
QString* GlobalArg::windowIconPath() { return qvsettings::processValue<QString, WindowIconTag>(); }
int* GlobalArg::supportPlayBackWnd() { return qvsettings::processValue<int, PlaybackWndTag>(); }

QString GlobalArg::configFolder(const QString& programName) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + programName;
}

void GlobalArg::setDefaultPaths(const QString& executablePath) {
  const QFileInfo exe(executablePath);
  // Only the last suffix goes: "/opt/Viewer.2.bin" gives the name "Viewer.2" and the settings file
  // "viewer.2.ini".
  const QString name = exe.completeBaseName();
  const QString folder = configFolder(name);
  QDir().mkpath(folder);
  *programName() = name;
  *settingConfigPath() = folder + '/' + name.toLower() + QStringLiteral(".ini");
  *statusConfigPath() = folder + QStringLiteral("/statusConfig.ini");
  *windowIconPath() = exe.absolutePath() + QStringLiteral("/window.png");
  *supportPlayBackWnd() = 16;
}
