// The settings singleton: one typed item per key of the settings file, the
// customer-edition flags, and the folder tree of the user's files.
#pragma once

#include <QSize>
#include <QString>
#include <QVariantList>
#include <array>

#include "settings/QVAppSettingItem.h"
#include "settings/QVEditionFlag.h"
#include "settings/QVSessionState.h"

// The built-in key of the stored-password cipher, as 32 hex digits: the
// default of "security/passwordCipherKey", so that files written with it stay
// readable.
inline constexpr const char* kDefaultPasswordCipherKey = "5e3c0b7f28d6a4196f0e3d8c72b5a1e4";

class QVAppSettings {
 public:
  static constexpr int kEditionFlagCount = 87;

  // The singleton, built on first use (GlobalArg::programName() set before);
  // null once it was destroyed at process end.
  static QVAppSettings* instance();

  QVAppSettings(const QVAppSettings&) = delete;
  QVAppSettings& operator=(const QVAppSettings&) = delete;

  // Full path of the settings file.
  QString fileName() const;
  // Writes the store's pending changes to the file now.
  void sync();

  // Folders for pictures and records: the device-login folders when the
  // login mode (QVSessionState::loginType()) is not 0, else the account ones.
  QString getCapturePath() const;
  QString getRecordPath() const;

  // Selects the edition of QVEditionTable by its exact (case-sensitive) name
  // (its flags and settings writes; an unknown name changes nothing), keeps
  // the company name and version, writes "function-customize/AlarmSound" and
  // keeps the complete-version flag.
  void InitCampany(const QString& companyName, const QString& version, bool alarmSound, bool completeVersion);

  bool edition(QVEditionFlag flag) const { return m_editionFlags[static_cast<int>(flag)]; }
  void setEdition(QVEditionFlag flag, bool on) { m_editionFlags[static_cast<int>(flag)] = on; }

  // Edition flags by position 1 to 87 (index 0 unused): all false except 87.
  std::array<bool, kEditionFlagCount + 1> m_editionFlags{};
  QString m_companyName;
  QString m_version;
  QString m_languageCode;  // "ENU" and so on, set by the start-up code
  bool m_completeVersion = false;
  // Customer-edition flags read by the device capability model (PIR bit,
  // picture loading, main/sub stream choice of some models). The built-in
  // edition sets neither; the "factory-password" edition sets A, with which
  // a factory-default device password must be changed at device login.
  bool m_bEditionA = false;
  bool m_bEditionB = false;
  // The colour-swap flag of the playback pages is m_bEditionA: the time line
  // trades the colours of alarm and I/O records, and the device-fitted search
  // options list their record types the other way round.
  bool colourSwapEdition() const { return m_bEditionA; }
  // The edition whose trees draw their texts white; no built-in edition
  // sets it.
  bool m_lightTextEdition = false;
  // Editions whose devices count an empty password as the factory default
  // in device-login mode; the built-in edition sets neither.
  bool m_bEditionC = false;
  bool m_bEditionD = false;
  // Device objects hand face alarm data on only while set.
  bool m_bFaceAlarmEnabled = true;
  // Editions that hide the home page's e-map tile, and the editions whose
  // about box shows a fixed product name or a support e-mail line (with
  // their texts). No edition of this build sets them.
  std::array<bool, 3> m_emapHiddenEditions{};
  bool m_fixedProductNameEdition = false;
  QString m_fixedProductName;
  bool m_supportLineEdition = false;
  QString m_supportEmail;

  // Items in declaration order.
  QVAppSettingItem<int> logKeepingTime;
  QVAppSettingItem<int> liveDefaultStream;
  QVAppSettingItem<int> localRecordOverwriteIndex;
  QVAppSettingItem<int> localRecordDurationDays;
  QVAppSettingItem<int> screenAutoSwitchInterval;
  QVAppSettingItem<int> diskFree;
  QVAppSettingItem<int> recordType;
  QVAppSettingItem<int> maxSize;
  QVAppSettingItem<int> captureType;
  QVAppSettingItem<int> gpuNumber;
  QVAppSettingItem<unsigned> languageMask;
  QVAppSettingItem<unsigned> languageCurrent;
  QVAppSettingItem<unsigned> languageDefault;
  QVAppSettingItem<bool> alarmSound;
  QVAppSettingItem<bool> twoLevelPermission;
  QVAppSettingItem<bool> autoCreateSuper;
  QVAppSettingItem<bool> mainWindowFullScreen;
  QVAppSettingItem<bool> autoLogin;
  QVAppSettingItem<bool> enableMultiSound;
  QVAppSettingItem<bool> autoOpenSound;
  QVAppSettingItem<bool> liveViewStatus;
  QVAppSettingItem<bool> autoLive;
  QVAppSettingItem<bool> autoSwitch;
  QVAppSettingItem<bool> subStream;
  QVAppSettingItem<bool> screenAutoSwitchForceSync;
  QVAppSettingItem<bool> screenAutoSwitchIsOn;
  QVAppSettingItem<bool> localRecordSaveIsCover;
  QVAppSettingItem<bool> localRecordAutoCover;
  QVAppSettingItem<bool> privacy;
  QVAppSettingItem<bool> isSetDiskFree;
  QVAppSettingItem<bool> alarmPopup;
  QString m_facePicCacheFolder;
  QVAppSettingItem<QSize> mainWindowSize;
  QVAppSettingItem<QString> autoLoginUserName;
  QVAppSettingItem<QString> picturePath;
  QVAppSettingItem<QString> videoPath;
  QVAppSettingItem<QString> reportPath;
  QVAppSettingItem<QString> logPath;
  QVAppSettingItem<QString> soundMotionDetection;
  QVAppSettingItem<QString> soundVideoException;
  QVAppSettingItem<QString> soundAlarmInput;
  QVAppSettingItem<QString> soundDeviceException;
  QVAppSettingItem<QString> deviceVideoPath;
  QVAppSettingItem<QString> devicePicturePath;
  QVAppSettingItem<QString> version;
  QVAppSettingItem<QVariantList> alarmSubscribedDevices;
  QVAppSettingItem<bool> lastLoginType;
  // Key of the stored-password cipher (32 hex digits).
  QVAppSettingItem<QString> passwordCipherKey;
  // The device groups tab shows its editing controls (search field, add and
  // delete group, add and delete channels), which it otherwise keeps hidden.
  QVAppSettingItem<bool> groupEditingControls;

 private:
  struct Folders;
  static Folders makeFolderTree();
  QVAppSettings();
  explicit QVAppSettings(const Folders& folders);
};
