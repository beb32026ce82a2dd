/*
 * Builds the settings singleton and applies a customer edition to it. The first instance() call
 * creates the user's folder tree and passes its paths to the items as defaults, so the program
 * name must be set before it. The items hold only keys and defaults; their values come from the
 * shared store at each read. InitCampany then lays an edition over this: flags change in memory,
 * while settings go to the store. The store can be gone at process end, which is why the methods
 * here check it for null.
 */
#include "settings/QVAppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <initializer_list>

#include "settings/GlobalArg.h"
#include "settings/QVEditionTable.h"
#include "settings/QVSessionState.h"
#include "settings/SettingsLog.h"

// Carries the computed paths from makeFolderTree to the constructor, where all but facePicCache
// become defaults of settings items.
struct QVAppSettings::Folders {
  QString picture, video, report, log, facePicCache;
  QString devicePicture, deviceVideo;
  QString soundDefault;
};

namespace {

// "picture" with its three sub-folders, or "video" with its three: made only
// when the folder itself does not exist yet; an existing one is left alone.
void makeMediaFolder(const QString& folder, std::initializer_list<const char*> subFolders) {
  // The test covers the top folder only, so a sub-folder the user deleted from an existing
  // "picture" is not made again.
  if (QFileInfo::exists(folder)) return;
  QDir dir;
  dir.mkpath(folder);
  for (const char* sub : subFolders) dir.mkpath(folder + '/' + QLatin1String(sub));
}

void makePictureAndVideo(const QString& picture, const QString& video) {
  makeMediaFolder(picture, {"Manual Capture", "Alarm Capture", "Download Capture"});
  makeMediaFolder(video, {"Manual Record", "Alarm Record", "Download Record"});
}

// applicationFilePath() needs an application object; without one the path comes from the process's
// own link under /proc. "/opt/qv/Viewer" gives "/opt/qv/". A path with no "/" gives an empty
// string, because lastIndexOf returns -1 and left(0) keeps nothing.
QString executableFolder() {
  // The application file path up to and including its last "/".
  QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                             : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return exe.left(exe.lastIndexOf('/') + 1);
}

}  // namespace

// The user's files live in a folder named after the program in the user's
// XDG data home.
QVAppSettings::Folders QVAppSettings::makeFolderTree() {
  // The paths are filled in even when no folder is made, so the items get their defaults either
  // way. The report and face cache folders are only named here, not created.
  const QString* program = GlobalArg::programName();
  const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' +
                       (program ? *program : QString());
  Folders f;
  // Without a program name there is no folder of the program: nothing is
  // made (rather than folders loose in the data home).
  const bool make = program && !program->isEmpty();
  QDir dir;
  // Must come before the mkdir calls below: unlike mkpath, mkdir makes a single level and fails
  // when the parent is absent.
  if (make && !QFileInfo::exists(home)) dir.mkpath(home);

  f.picture = home + QStringLiteral("/picture");
  f.video = home + QStringLiteral("/video");
  f.report = home + QStringLiteral("/report");
  f.log = home + QStringLiteral("/log");
  // Cached face alarms are pictures of people: they live in the user's
  // cache folder, made private (0700) by the face store when it starts.
  f.facePicCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + '/' +
                   (program ? *program : QString()) + QStringLiteral("/facePicChche");
  const QString config = home + QStringLiteral("/config");
  const QString alarmConfig = home + QStringLiteral("/alarmConfig");

  // A second picture and video tree for device-login mode, which keeps its files apart from those
  // of account login.
  const QString device = home + QStringLiteral("/device");
  f.devicePicture = device + QStringLiteral("/picture");
  f.deviceVideo = device + QStringLiteral("/video");
  if (make) {
    makePictureAndVideo(f.picture, f.video);
    // The config and alarmConfig folders are created but not returned, as no settings item refers
    // to them.
    for (const QString& folder : {config, f.log, alarmConfig}) {
      if (!QFileInfo::exists(folder)) dir.mkdir(folder);
    }
    if (!QFileInfo::exists(device)) dir.mkdir(device);
    makePictureAndVideo(f.devicePicture, f.deviceVideo);
  }

  f.soundDefault = executableFolder() + QStringLiteral("Alarm.WAV");
  return f;
}

// The constructor is private, but Holder, being local to a member function, may call it. The
// destructor body runs before the settings member is destroyed, so the flag is already set while
// the items go away.
QVAppSettings* QVAppSettings::instance() {
  static std::atomic<bool> destroyed{false};
  struct Holder {
    QVAppSettings settings;
    ~Holder() { destroyed.store(true, std::memory_order_release); }
  };
  static Holder holder;
  return destroyed.load(std::memory_order_acquire) ? nullptr : &holder.settings;
}

// Delegates so that the tree is built once and every path item takes its default from the same
// result. Creating the folders is thus a side effect of the first instance() call.
QVAppSettings::QVAppSettings() : QVAppSettings(makeFolderTree()) {}

// Nothing is written to the store here: a default such as 600 for "file/DiskFree" is what a read
// returns while the key is absent. Members are initialised in the header's declaration order
// whatever the order of this list, so keep the two in step. The face cache folder is a plain
// string with no key, so the settings file cannot change it.
QVAppSettings::QVAppSettings(const Folders& f)
    : logKeepingTime(QStringLiteral("gen/logkeepingtime"), 0),
      liveDefaultStream(QStringLiteral("gen/liveDefaultStream"), 1),
      localRecordOverwriteIndex(QStringLiteral("localRecord/overwriteIndex"), 0),
      localRecordDurationDays(QStringLiteral("localRecord/durationDays"), 30),
      screenAutoSwitchInterval(QStringLiteral("screenAutoSwitch/interval"), 1),
      diskFree(QStringLiteral("file/DiskFree"), 600),
      recordType(QStringLiteral("file/RecordType"), 2),
      maxSize(QStringLiteral("file/MaxSize"), 0),
      captureType(QStringLiteral("file/CaptureType"), 2),
      gpuNumber(QStringLiteral("gen/gpunumber"), 0),
      languageMask(QStringLiteral("function-customize/LanguageMask"), 1u),
      languageCurrent(QStringLiteral("function-customize/LanguageCurrent"), 1u),
      languageDefault(QStringLiteral("function-customize/LanguageDefault"), 1u),
      alarmSound(QStringLiteral("function-customize/AlarmSound"), false),
      twoLevelPermission(QStringLiteral("function-customize/two_level_permission"), false),
      autoCreateSuper(QStringLiteral("function-customize/auto_create_super"), false),
      mainWindowFullScreen(QStringLiteral("mainwindow/fullscreen"), false),
      autoLogin(QStringLiteral("gen/autologin"), false),
      enableMultiSound(QStringLiteral("gen/enablemultisound"), false),
      autoOpenSound(QStringLiteral("gen/autoopensound"), false),
      liveViewStatus(QStringLiteral("gen/liveviewstatus"), true),
      autoLive(QStringLiteral("gen/autolive"), false),
      autoSwitch(QStringLiteral("gen/autoswitch"), true),
      subStream(QStringLiteral("gen/substream"), false),
      screenAutoSwitchForceSync(QStringLiteral("screenAutoSwitch/forceSync"), false),
      screenAutoSwitchIsOn(QStringLiteral("screenAutoSwitch/isOn"), false),
      localRecordSaveIsCover(QStringLiteral("localRecord/saveIsCover"), true),
      localRecordAutoCover(QStringLiteral("localRecord/autoCover"), true),
      privacy(QStringLiteral("function-customize/Privacy"), false),
      isSetDiskFree(QStringLiteral("file/IsSetDiskFree"), true),
      alarmPopup(QStringLiteral("function-customize/AlarmPopup"), false),
      m_facePicCacheFolder(f.facePicCache),
      mainWindowSize(QStringLiteral("mainwindow/size"), QSize(1024, 768)),
      autoLoginUserName(QStringLiteral("autoLogin/username"), QString()),
      picturePath(QStringLiteral("file/picture"), f.picture),
      videoPath(QStringLiteral("file/video"), f.video),
      reportPath(QStringLiteral("file/report"), f.report),
      logPath(QStringLiteral("file/log"), f.log),
      soundMotionDetection(QStringLiteral("sound/motiondetection"), f.soundDefault),
      soundVideoException(QStringLiteral("sound/videoexception"), f.soundDefault),
      soundAlarmInput(QStringLiteral("sound/alarminput"), f.soundDefault),
      soundDeviceException(QStringLiteral("sound/deviceexception"), f.soundDefault),
      deviceVideoPath(QStringLiteral("file-device/video"), f.deviceVideo),
      devicePicturePath(QStringLiteral("file-device/picture"), f.devicePicture),
      version(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0")),
      alarmSubscribedDevices(QStringLiteral("alarmSubscribedDevice/values"), QVariantList()),
      lastLoginType(QStringLiteral("Login/LastLoginType"), false),
      passwordCipherKey(QStringLiteral("security/passwordCipherKey"), QString::fromLatin1(kDefaultPasswordCipherKey)),
      groupEditingControls(QStringLiteral("deviceGroups/editingControls"), false) {
  // The other flags start false from the array's initialiser. An edition row can still clear this
  // one in InitCampany.
  setEdition(QVEditionFlag::faceFeaturesEdition, true);
}

QString QVAppSettings::fileName() const {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  return store ? store->fileName() : QString();
}

void QVAppSettings::sync() {
  if (QVSettingsStore* store = QVAppSettingItemBase::settings()) store->sync();
}

// Any login type other than kAccountLogin counts as device login. It is asked at each call, so the
// capture and record paths follow a change of login mode without a restart.
static bool deviceLoginMode() {
  return QVSessionState::loginType() != QVSessionState::kAccountLogin;
}

QString QVAppSettings::getCapturePath() const {
  return deviceLoginMode() ? devicePicturePath.value() : picturePath.value();
}

QString QVAppSettings::getRecordPath() const {
  return deviceLoginMode() ? deviceVideoPath.value() : videoPath.value();
}

// Flags the chosen row does not mention keep their current values, as nothing is reset first; a
// second call therefore adds to the first. Without a store the flags and members are still set and
// only the settings writes are skipped.
void QVAppSettings::InitCampany(const QString& companyName, const QString& versionText, bool alarmSoundOn,
                                bool completeVersion) {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  if (const QVEditionTable::Row* row = QVEditionTable::find(companyName)) {
    for (QVEditionFlag flag : row->set) setEdition(flag, true);
    // Clearing comes after setting, so a flag listed in both ends up false.
    for (QVEditionFlag flag : row->cleared) setEdition(flag, false);
    if (row->customerA) m_bEditionA = true;
    if (store)
      for (const QVEditionTable::Write& write : row->writes) store->setValue(QLatin1String(write.key), write.value);
    qCInfo(lcEdition) << "edition" << companyName;
  } else {
    // Not an early return: the company name, version, alarm sound and complete-version values
    // below are still taken over.
    qCWarning(lcEdition) << "no edition is named" << companyName << "- every edition flag keeps its default";
  }
  m_companyName = companyName;
  // Changes only the member; the "function-customize/version" item keeps its own value.
  m_version = versionText;
  // Comes after the row's writes, so the argument wins if the row also writes the alarm sound key.
  if (store) store->setValue(alarmSound.key(), alarmSoundOn);
  m_completeVersion = completeVersion;
}
