#include "settings/GlobalArg.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/ProcessValue.h"

namespace {
struct CompanyNameTag;
struct ProgramNameTag;
struct SettingPathTag;
struct StatusPathTag;
struct WindowIconTag;
struct PlaybackWndTag;
struct LoginTypeTag;
}  // namespace

using qvsettings::processValue;

QString* GlobalArg::companyName() { return processValue<QString, CompanyNameTag>(); }
QString* GlobalArg::programName() { return processValue<QString, ProgramNameTag>(); }
QString* GlobalArg::settingConfigPath() { return processValue<QString, SettingPathTag>(); }
QString* GlobalArg::statusConfigPath() { return processValue<QString, StatusPathTag>(); }
QString* GlobalArg::windowIconPath() { return processValue<QString, WindowIconTag>(); }
int* GlobalArg::supportPlayBackWnd() { return processValue<int, PlaybackWndTag>(); }
int* GlobalArg::loginType() { return processValue<int, LoginTypeTag>(); }

QString GlobalArg::configFolder(const QString& programName) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + programName;
}

void GlobalArg::setDefaultPaths(const QString& executablePath) {
  const QFileInfo exe(executablePath);
  const QString name = exe.completeBaseName();
  const QString folder = configFolder(name);
  QDir().mkpath(folder);
  *programName() = name;
  *settingConfigPath() = folder + '/' + name.toLower() + QStringLiteral(".ini");
  *statusConfigPath() = folder + QStringLiteral("/statusConfig.ini");
  *windowIconPath() = exe.absolutePath() + QStringLiteral("/window.png");
  *supportPlayBackWnd() = 16;
}
