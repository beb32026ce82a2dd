// Settings store, typed items with their defaults, the folder tree, the save
// folders by login mode, the edition selection and the start-up reader.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "settings/CMergerCfgAndDatabase.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVCustomizeKeys.h"
#include "settings/QVEditionTable.h"
#include "settings/QVSessionState.h"
#include "support/qt/TemporaryHome.h"

namespace qvtest {
namespace {

// The settings of this program live in a temporary home, and its names and
// paths are those of an executable "/opt/qv/QvTestProg".
struct SettingsTestHome {
  TemporaryHome home;
  QString root = home.root;
  QString homeBase = home.dataHome + "/QvTestProg";
  QString iniPath = home.configHome + "/QvTestProg/qvtestprog.ini";
};

SettingsTestHome& settingsTestHome() {
  static SettingsTestHome home;
  return home;
}

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class SettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const SettingsTestHome& h = settingsTestHome();
    ASSERT_TRUE(h.home.dir.ok());

    // An earlier run left "picture" without its "Alarm Capture" folder.
    QDir().mkpath(h.homeBase + "/picture/Manual Capture");
    // Values as a text editor (or an older version) left them in the file.
    writeFile(h.iniPath,
              "[gen]\nsubstream=yes\n[file]\nMaxSize=abc\n[function-customize]\nLanguageMask=3\n"
              "company_name=quorvane\n");

    GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/QvTestProg"));
    // The singleton is built before the store exists, as at start-up.
    ASSERT_NE(QVAppSettings::instance(), nullptr);
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

QVSettingsStore* store() { return QVAppSettingItemBase::settings(); }

TEST(GlobalArgTest, PathsFollowTheProgramNameInsideTheXdgFolders) {
  const SettingsTestHome& h = settingsTestHome();
  EXPECT_EQ(*GlobalArg::programName(), QStringLiteral("QvTestProg"));
  EXPECT_EQ(*GlobalArg::settingConfigPath(), h.iniPath);
  EXPECT_EQ(*GlobalArg::statusConfigPath(), h.home.configHome + "/QvTestProg/statusConfig.ini");
  EXPECT_EQ(*GlobalArg::windowIconPath(), QStringLiteral("/opt/qv/window.png"));
  EXPECT_EQ(*GlobalArg::supportPlayBackWnd(), 16);
  EXPECT_EQ(QVAppSettings::instance()->fileName(), h.iniPath);
}

// One row of the defaults table: an item, its key and the value it must
// read while the file does not hold the key.
struct DefaultRow {
  const QVAppSettingItemBase* item;
  const char* key;
  std::function<QVariant()> read;
  std::function<QVariant()> declaredDefault;
  QVariant expected;
};

template <class T>
struct Exactly {
  using type = T;
};

template <class T>
DefaultRow row(const QVAppSettingItem<T>& item, const char* key, const typename Exactly<T>::type& expected) {
  return {&item, key, [&item] { return QVariant::fromValue(item.value()); },
          [&item] { return QVariant::fromValue(item.defaultValue()); }, QVariant::fromValue(expected)};
}

// Every item reads its default while the file does not hold its key.
TEST(SettingsItems, DefaultsOfEveryItem) {
  QVAppSettings& s = *QVAppSettings::instance();
  const QString home = settingsTestHome().homeBase;
  const QString sound = QCoreApplication::applicationDirPath() + "/Alarm.WAV";
  const std::vector<DefaultRow> rows = {
      row(s.logKeepingTime, "gen/logkeepingtime", 0),
      row(s.liveDefaultStream, "gen/liveDefaultStream", 1),
      row(s.localRecordOverwriteIndex, "localRecord/overwriteIndex", 0),
      row(s.localRecordDurationDays, "localRecord/durationDays", 30),
      row(s.screenAutoSwitchInterval, "screenAutoSwitch/interval", 1),
      row(s.diskFree, "file/DiskFree", 600),
      row(s.recordType, "file/RecordType", 2),
      row(s.captureType, "file/CaptureType", 2),
      row(s.gpuNumber, "gen/gpunumber", 0),
      row(s.languageCurrent, "function-customize/LanguageCurrent", 1u),
      row(s.languageDefault, "function-customize/LanguageDefault", 1u),
      row(s.twoLevelPermission, "function-customize/two_level_permission", false),
      row(s.autoCreateSuper, "function-customize/auto_create_super", false),
      row(s.mainWindowFullScreen, "mainwindow/fullscreen", false),
      row(s.autoLogin, "gen/autologin", false),
      row(s.enableMultiSound, "gen/enablemultisound", false),
      row(s.autoOpenSound, "gen/autoopensound", false),
      row(s.liveViewStatus, "gen/liveviewstatus", true),
      row(s.autoLive, "gen/autolive", false),
      row(s.autoSwitch, "gen/autoswitch", true),
      row(s.screenAutoSwitchForceSync, "screenAutoSwitch/forceSync", false),
      row(s.screenAutoSwitchIsOn, "screenAutoSwitch/isOn", false),
      row(s.localRecordSaveIsCover, "localRecord/saveIsCover", true),
      row(s.localRecordAutoCover, "localRecord/autoCover", true),
      row(s.privacy, "function-customize/Privacy", false),
      row(s.isSetDiskFree, "file/IsSetDiskFree", true),
      row(s.alarmPopup, "function-customize/AlarmPopup", false),
      row(s.mainWindowSize, "mainwindow/size", QSize(1024, 768)),
      row(s.autoLoginUserName, "autoLogin/username", QString()),
      row(s.picturePath, "file/picture", home + "/picture"),
      row(s.videoPath, "file/video", home + "/video"),
      row(s.reportPath, "file/report", home + "/report"),
      row(s.logPath, "file/log", home + "/log"),
      row(s.soundMotionDetection, "sound/motiondetection", sound),
      row(s.soundVideoException, "sound/videoexception", sound),
      row(s.soundAlarmInput, "sound/alarminput", sound),
      row(s.soundDeviceException, "sound/deviceexception", sound),
      row(s.deviceVideoPath, "file-device/video", home + "/device/video"),
      row(s.devicePicturePath, "file-device/picture", home + "/device/picture"),
      row(s.version, "function-customize/version", QStringLiteral("v1.0.0")),
      row(s.alarmSubscribedDevices, "alarmSubscribedDevice/values", QVariantList()),
      row(s.lastLoginType, "Login/LastLoginType", false),
      row(s.passwordCipherKey, "security/passwordCipherKey", QStringLiteral("5e3c0b7f28d6a4196f0e3d8c72b5a1e4")),
      row(s.groupEditingControls, "deviceGroups/editingControls", false),
  };
  for (const DefaultRow& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(r.item->key(), QLatin1String(r.key));
    ASSERT_FALSE(store()->contains(r.item->key()));
    EXPECT_EQ(r.read(), r.expected);
    EXPECT_EQ(r.declaredDefault(), r.expected);
  }
  // The face cache is the user's cache, not data: under the cache home.
  EXPECT_EQ(s.m_facePicCacheFolder, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + '/' +
                                        QFileInfo(home).fileName() + "/facePicChche");
}

// Values that arrive as text (from the file, or written as text) convert to
// the item's type; a text that does not convert reads as 0 (false), not as
// the default; a present but empty text item stays empty.
TEST(SettingsItems, TypedReadsOfStoredTexts) {
  QVAppSettings& s = *QVAppSettings::instance();
  // From the file written before the store existed.
  EXPECT_TRUE(s.subStream.value());  // "yes"
  EXPECT_EQ(s.maxSize.value(), 0);   // "abc"
  EXPECT_EQ(s.languageMask.value(), 3u);

  struct BoolCase {
    const char* text;
    bool expected;
  };
  for (const BoolCase& c : {BoolCase{"0", false}, BoolCase{"false", false}, BoolCase{"", false},
                            BoolCase{"FALSE", false}, BoolCase{"no", true}, BoolCase{"1", true},
                            BoolCase{"true", true}}) {
    SCOPED_TRACE(c.text);
    store()->setValue(s.autoSwitch.key(), QString::fromLatin1(c.text));
    EXPECT_EQ(s.autoSwitch.value(), c.expected);
  }
  struct IntCase {
    const char* text;
    int expected;
  };
  for (const IntCase& c : {IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"650", 650}, IntCase{"-5", -5},
                           IntCase{"1.5", 0}}) {
    SCOPED_TRACE(c.text);
    store()->setValue(s.diskFree.key(), QString::fromLatin1(c.text));
    EXPECT_EQ(s.diskFree.value(), c.expected);
  }
  store()->setValue(s.languageDefault.key(), QStringLiteral("8"));
  EXPECT_EQ(s.languageDefault.value(), 8u);
  store()->setValue(s.autoLoginUserName.key(), QString(""));
  EXPECT_TRUE(s.autoLoginUserName.value().isEmpty());
  store()->setValue(s.reportPath.key(), QString(""));
  EXPECT_EQ(s.reportPath.value(), QString());

  for (const QString& key : {s.autoSwitch.key(), s.diskFree.key(), s.languageDefault.key(),
                             s.autoLoginUserName.key(), s.reportPath.key()})
    store()->remove(key);
}

TEST(SettingsItems, WritesAreSeenAtOnceAndReachTheFile) {
  QVAppSettings& s = *QVAppSettings::instance();
  store()->setValue(s.gpuNumber.key(), 3);
  store()->setValue(s.languageCurrent.key(), 4u);
  store()->setValue(s.mainWindowSize.key(), QSize(800, 600));
  EXPECT_EQ(s.gpuNumber.value(), 3);
  EXPECT_EQ(s.languageCurrent.value(), 4u);
  EXPECT_EQ(s.mainWindowSize.value(), QSize(800, 600));
  s.sync();
  const QSettings file(settingsTestHome().iniPath, QSettings::IniFormat);
  EXPECT_EQ(file.value("gen/gpunumber").toInt(), 3);
  EXPECT_EQ(file.value("function-customize/LanguageCurrent").toUInt(), 4u);
  EXPECT_EQ(file.value("mainwindow/size").toSize(), QSize(800, 600));
  for (const QString& key : {s.gpuNumber.key(), s.languageCurrent.key(), s.mainWindowSize.key()})
    store()->remove(key);
  s.sync();
}

TEST(SettingsFolders, TreeIsMadeButAnExistingPictureFolderIsLeftAlone) {
  const QString home = settingsTestHome().homeBase;
  // "picture" existed: nothing was added inside it.
  EXPECT_TRUE(QFileInfo::exists(home + "/picture/Manual Capture"));
  EXPECT_FALSE(QFileInfo::exists(home + "/picture/Alarm Capture"));
  EXPECT_FALSE(QFileInfo::exists(home + "/picture/Download Capture"));
  for (const char* folder :
       {"video/Manual Record", "video/Alarm Record", "video/Download Record", "config", "log", "alarmConfig",
        "device/picture/Manual Capture", "device/picture/Alarm Capture",
        "device/picture/Download Capture", "device/video/Manual Record", "device/video/Alarm Record",
        "device/video/Download Record"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(QFileInfo(home + '/' + folder).isDir());
  }
  EXPECT_FALSE(QFileInfo::exists(home + "/report"));
}

TEST(SettingsFolders, SaveFoldersFollowTheLoginMode) {
  QVAppSettings& s = *QVAppSettings::instance();
  store()->setValue(s.videoPath.key(), QStringLiteral("/records/account"));
  store()->setValue(s.picturePath.key(), QStringLiteral("/pictures/account"));
  QVSessionState::setLoginType(1);
  EXPECT_EQ(s.getRecordPath(), s.deviceVideoPath.value());
  EXPECT_EQ(s.getCapturePath(), s.devicePicturePath.value());
  QVSessionState::setLoginType(0);
  EXPECT_EQ(s.getRecordPath(), QStringLiteral("/records/account"));
  EXPECT_EQ(s.getCapturePath(), QStringLiteral("/pictures/account"));
  store()->remove(s.videoPath.key());
  store()->remove(s.picturePath.key());
}

TEST(SettingsEdition, NameIsMatchedExactlyAndOnlyDeclaredKeysAreWritten) {
  QVAppSettings& s = *QVAppSettings::instance();
  // A name that differs only in case selects no edition: every flag keeps
  // its constructed value.
  s.InitCampany(QStringLiteral("Quorvane"), QStringLiteral("2.1.0"), true, true);
  for (int position = 1; position <= QVAppSettings::kEditionFlagCount; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(s.m_editionFlags[position], position == 87);
  }
  EXPECT_TRUE(s.edition(QVEditionFlag::faceFeaturesEdition));
  EXPECT_EQ(s.m_companyName, QStringLiteral("Quorvane"));
  EXPECT_EQ(s.m_version, QStringLiteral("2.1.0"));
  EXPECT_TRUE(s.m_completeVersion);
  EXPECT_TRUE(s.alarmSound.value());

  s.InitCampany(QStringLiteral("quorvane"), QStringLiteral("1.0.0"), false, false);
  EXPECT_FALSE(s.alarmSound.value());
  EXPECT_TRUE(s.edition(QVEditionFlag::faceFeaturesEdition));
  s.sync();

  // The declared items that no operation writes never reach the file.
  const QSettings file(settingsTestHome().iniPath, QSettings::IniFormat);
  EXPECT_TRUE(file.contains("function-customize/AlarmSound"));
  for (const char* key :
       {"function-customize/two_level_permission", "function-customize/auto_create_super",
        "function-customize/Privacy", "mainwindow/fullscreen", "mainwindow/size", "gen/autologin",
        "autoLogin/username", "file/log", "sound/deviceexception", "screenAutoSwitch/interval",
        "screenAutoSwitch/forceSync", "screenAutoSwitch/isOn", "localRecord/durationDays",
        "localRecord/saveIsCover", "localRecord/autoCover", "alarmSubscribedDevice/values",
        "security/passwordCipherKey", "deviceGroups/editingControls"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(file.contains(QLatin1String(key)));
  }
}

// Every edition by its company name: exactly the flags it sets and clears,
// and the settings it writes at once; any other name, one that differs in
// case or spacing included, changes no flag and writes nothing.
TEST(SettingsEdition, EachNameSetsItsFlagsAndWritesAndNoOtherNameSetsAny) {
  struct Case {
    const char* name;
    std::vector<int> set;     // positions turned on
    std::vector<int> cleared; // positions turned off
    bool liveViewStatusWritten;  // "gen/liveviewstatus" = false
    bool multiSoundWritten;      // "gen/enablemultisound" = true
    bool customerA = false;      // m_bEditionA
  };
  const std::vector<Case> cases = {
      {"quorvane", {}, {}, false, false},
      {"fisheye", {19, 86}, {}, false, false},
      {"lf-record", {2}, {}, false, false},
      {"stream-options", {18, 23, 39, 44, 64}, {}, true, true},
      {"theme-green", {66, 68, 69}, {}, false, false},
      {"theme-red", {67, 78}, {}, false, false},
      {"theme-dark", {79}, {87}, false, false},
      {"theme-dark-titles", {81}, {}, false, false},
      {"theme-gold", {80}, {}, false, false},
      {"factory-password", {}, {}, false, false, true},
      {"Fisheye", {}, {}, false, false},
      {"theme-green ", {}, {}, false, false},
      {"", {}, {}, false, false},
      {"unknown-maker", {}, {}, false, false},
  };
  // Every edition of the table has its case above.
  for (const QVEditionTable::Row& row : QVEditionTable::rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return QString(c.name) == row.name; }));
  }

  QVAppSettings& s = *QVAppSettings::instance();
  QVSettingsStore& store = *QVAppSettingItemBase::settings();
  const auto saved = s.m_editionFlags;
  const bool savedA = s.m_bEditionA;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags as the settings object is built: all off but 87.
    s.m_editionFlags.fill(false);
    s.m_editionFlags[87] = true;
    store.remove(s.liveViewStatus.key());
    store.remove(s.enableMultiSound.key());
    s.m_bEditionA = false;

    s.InitCampany(QString::fromUtf8(c.name), QStringLiteral("1.0.0"), false, false);

    for (int position = 1; position <= QVAppSettings::kEditionFlagCount; ++position) {
      SCOPED_TRACE(position);
      const bool on = std::count(c.set.begin(), c.set.end(), position) > 0;
      const bool off = std::count(c.cleared.begin(), c.cleared.end(), position) > 0;
      EXPECT_EQ(s.m_editionFlags[position], on || (position == 87 && !off));
    }
    EXPECT_EQ(store.contains(s.liveViewStatus.key()), c.liveViewStatusWritten);
    EXPECT_EQ(store.contains(s.enableMultiSound.key()), c.multiSoundWritten);
    EXPECT_EQ(s.liveViewStatus.value(), !c.liveViewStatusWritten);
    EXPECT_EQ(s.enableMultiSound.value(), c.multiSoundWritten);
    EXPECT_EQ(s.m_companyName, QString::fromUtf8(c.name));
    EXPECT_EQ(store.value(s.alarmSound.key(), true), QVariant(false));
    EXPECT_EQ(s.m_bEditionA, c.customerA);
  }
  s.m_editionFlags = saved;
  s.m_bEditionA = savedA;
  store.remove(s.liveViewStatus.key());
  store.remove(s.enableMultiSound.key());
}

// The user interface and the recording workers use the store at the same
// time, while the store writes itself out from the main thread's events.
TEST(SettingsStore, ConcurrentReadersAndWritersSeeWholeValues) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::atomic<int> mismatches{0};
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(QThread::create([t, &mismatches] {
      const QString own = QStringLiteral("stress/thread%1").arg(t);
      for (int i = 0; i < kRounds; ++i) {
        store()->setValue(own, i);
        if (store()->value(own).toInt() != i) ++mismatches;
        store()->setValue(QStringLiteral("stress/shared"), QStringLiteral("value-%1-%2").arg(t).arg(i));
        const QString shared = store()->value(QStringLiteral("stress/shared")).toString();
        if (!shared.startsWith(QLatin1String("value-"))) ++mismatches;
      }
    }));
    threads.back()->start();
  }
  for (auto& thread : threads) {
    while (!thread->wait(5)) QCoreApplication::processEvents();  // lets the store write itself
  }
  EXPECT_EQ(mismatches.load(), 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(store()->value(QStringLiteral("stress/thread%1").arg(t)).toInt(), kRounds - 1);
  store()->remove(QStringLiteral("stress"));
  QVAppSettings::instance()->sync();
  EXPECT_EQ(store()->status(), QSettings::NoError);
}

// At start the backed-up settings are merged into the file the store is open
// on while the store holds values it has not written yet (those the start-up
// just set): after the store's sync the file holds both, and the store reads
// the added keys.
TEST(SettingsStore, BackupMergedIntoItsFileIsSeenAfterSync) {
  QVAppSettings& s = *QVAppSettings::instance();
  store()->setValue(QStringLiteral("merge/pending"), 7);
  const QString backup = settingsTestHome().root + "/backup/qvtestprog.ini";
  writeFile(backup, "[merge]\nadded=from-backup\npending=99\n");
  EXPECT_TRUE(CMergerCfgAndDatabase::MergerConfig(s.fileName(), backup, true));
  s.sync();
  EXPECT_EQ(store()->value(QStringLiteral("merge/added")).toString(), QStringLiteral("from-backup"));
  EXPECT_EQ(store()->value(QStringLiteral("merge/pending")).toInt(), 7);
  QFile file(settingsTestHome().iniPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[merge]\nadded=from-backup\npending=7\n")) << text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(backup));
  store()->remove(QStringLiteral("merge"));
  s.sync();
}

TEST(CustomizeKeys, DefaultsForMissingKeysAndFiles) {
  const QString root = settingsTestHome().root;
  const QVCustomizeKeys none = readCustomizeKeys(root + "/missing.ini");
  EXPECT_EQ(none.companyName, QStringLiteral("quorvane"));
  EXPECT_FALSE(none.alarmSound);
  EXPECT_EQ(none.languageCurrent, 1u);
  EXPECT_EQ(none.version, QStringLiteral("1.0.0"));
  EXPECT_FALSE(none.completeVersion);

  writeFile(root + "/custom.ini",
            "[function-customize]\ncompany_name=Acme\nAlarmSound=true\nLanguageCurrent=16\ncomplete_version=1\n");
  const QVCustomizeKeys keys = readCustomizeKeys(root + "/custom.ini");
  EXPECT_EQ(keys.companyName, QStringLiteral("Acme"));
  EXPECT_TRUE(keys.alarmSound);
  EXPECT_EQ(keys.languageCurrent, 16u);
  EXPECT_EQ(keys.version, QStringLiteral("1.0.0"));
  EXPECT_TRUE(keys.completeVersion);
}

}  // namespace
}  // namespace qvtest
