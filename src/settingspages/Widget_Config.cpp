/*
 * Runs the settings page: it hosts the General and File tabs, resets them to defaults and saves
 * what they show. A save collects the values of both tabs in a batch, writes them in one pass and
 * then shows one notice with the outcome. The login mode decides which tabs are offered and which
 * keys are written.
 */
#include "settingspages/Widget_Config.h"

#include <QLineEdit>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/qvGpuDec.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/QVSettingsSaveBatch.h"
#include "settingspages/SettingsPagesLog.h"
#include "settingspages/Widget_Config_File.h"
#include "settingspages/Widget_Config_General.h"
#include "ui_Widget_Config.h"
#include "widgets/Model_MsgHelper.h"

namespace {
constexpr int kNoticeMs = 7000;
constexpr int kSavedText = 228;
constexpr int kRestartText = 989;
// The settings file (or the account) could not be written.
constexpr int kNotSavedText = 4401;
}  // namespace

// The tab pages are made before the buttons are connected, since both slots use them without a
// null check.
Widget_Config::Widget_Config(QWidget* parent) : QFrame(parent), ui(new Ui::Widget_Config) {
  ui->setupUi(this);
  CreatConfigWidget();
  connect(ui->configsaveButton, &QPushButton::clicked, this, &Widget_Config::SaveSet);
  connect(ui->configdefaultButton, &QPushButton::clicked, this, &Widget_Config::DefaultSet);
  InitText();
}

// Frees only the structure of pointers; the widgets themselves belong to the Qt parent tree.
Widget_Config::~Widget_Config() { delete ui; }

void Widget_Config::CreatConfigWidget() {
  // Made without a parent; addTab() hands the page to the tab widget, which then owns it.
  m_pFile = new Widget_Config_File(nullptr);
  m_pGeneral = new Widget_Config_General(nullptr);
  ui->tabWidget->addTab(m_pGeneral, coreText(100));
  ui->tabWidget->addTab(m_pFile, coreText(86));
  if (QVSessionState::loginType() == 1) {
    // The general tab is not offered (the tab widget's stack still owns it).
    ui->tabWidget->removeTab(0);
  }
  ui->configlabel->setText(coreText(236));
  // The second hint line has no text; hidden, it leaves the first its height.
  ui->configlabel_2->clear();
  ui->configlabel_2->hide();
  ui->configdefaultButton->setObjectName(QStringLiteral("tablebtn"));
  ui->configsaveButton->setObjectName(QStringLiteral("tablebtn"));
}

void Widget_Config::InitText() {
  ui->configdefaultButton->setText(coreText(53));
  ui->configsaveButton->setText(coreText(224));
}

// Checks the disk alarm level, gathers the values by login mode, adds the GPU count if it changed,
// then writes and reports. Apart from the language code and the account, nothing is stored before
// the batch is written.
void Widget_Config::SaveSet() {
  QVAppSettings* settings = QVAppSettings::instance();
  int diskFree = m_pFile->diskFreeAlarm();
  if (diskFree < Widget_Config_File::kDiskFreeMinimum) {
    if (m_pFile->isDiskFreeRowShown()) {
      // The operator can see the field here, so it gets its default back and this click saves
      // nothing.
      m_pFile->setDiskFreeAlarmDefault();
      return;
    }
    // Device-login mode hides the field: the operator could neither see nor
    // mend it, so the lowest level is taken and the save goes on.
    diskFree = Widget_Config_File::kDiskFreeMinimum;
    // The field is brought in line with the level about to be saved.
    m_pFile->diskFreeField()->setText(QString::number(diskFree));
  }

  const bool deviceLogin = QVSessionState::loginType() != 0;
  QVSettingsSaveBatch batch;
  bool accountSaved = true;
  QString code;
  if (deviceLogin) {
    // The General tab is not offered in this mode, so the language comes from the File page, and
    // the folders go to the device keys, apart from those of account login.
    const unsigned language = m_pFile->language(code);
    settings->m_languageCode = code;
    batch.add(settings->languageCurrent.key(), language);
    batch.add(settings->deviceVideoPath.key(), m_pFile->videoPath());
    batch.add(settings->devicePicturePath.key(), m_pFile->picturePath());
  } else {
    const unsigned language = m_pGeneral->language(code);
    // The batch stores the language's bit; its file code goes straight into the settings object.
    settings->m_languageCode = code;
    batch.add(settings->languageCurrent.key(), language);
    batch.add(settings->logKeepingTime.key(), m_pGeneral->LogKTime());
    // Without a current user the account step is skipped and accountSaved stays true, so the save
    // can still succeed.
    if (QVUser* user = Model_ServiceLocator::getCurUser()) {
      user->AutoLogin = m_pGeneral->autologin();
      QVUserTable table;
      accountSaved = table.modifyUserAutoLogin(*user);
      if (!accountSaved) qCWarning(lcSettingsPages) << "the account's automatic login could not be stored";
    }
    batch.add(settings->autoOpenSound.key(), m_pGeneral->enableAutoOpensound());
    batch.add(settings->liveViewStatus.key(), m_pGeneral->liveViewStatus());
    batch.add(settings->autoLive.key(), m_pGeneral->autoLiveStatus());
    batch.add(settings->autoSwitch.key(), m_pGeneral->autoSwitchStream());
    batch.add(settings->subStream.key(), m_pGeneral->substream());
    batch.add(settings->liveDefaultStream.key(), m_pGeneral->liveDefaultStream());
    batch.add(settings->videoPath.key(), m_pFile->videoPath());
    batch.add(settings->picturePath.key(), m_pFile->picturePath());
  }
  // From here on the values are common to both login modes.
  batch.add(settings->diskFree.key(), diskFree);
  batch.add(settings->isSetDiskFree.key(), m_pFile->isSetDiskFreeAlarm());
  batch.add(settings->recordType.key(), m_pFile->RecordType());
  batch.add(settings->reportPath.key(), m_pFile->reportPath());
  batch.add(settings->maxSize.key(), m_pFile->RecordSize());
  batch.add(settings->captureType.key(), m_pFile->CaptureType());
  batch.add(settings->soundAlarmInput.key(), m_pFile->alarmInputSound());
  batch.add(settings->soundVideoException.key(), m_pFile->videoExceptionSound());
  batch.add(settings->soundMotionDetection.key(), m_pFile->motionDetectionSound());

  bool restart = false;
  if (!deviceLogin && qvGpuDec::isSupportGpuDec()) {
    const int count = m_pGeneral->GpuNumSave();
    // Compared before the batch is written, while the stored count is still the old one. If 1 is
    // stored and 2 is chosen, the count is saved and the notice joins texts 228 and 989; an equal
    // count adds neither.
    if (count != settings->gpuNumber.value()) {
      batch.add(settings->gpuNumber.key(), count);
      restart = true;
    }
  }

  // write() stands first so that it runs even when the account could not be stored; the other way
  // round, && would skip it and lose the settings.
  const bool saved = batch.write() && accountSaved;
  Model_MsgHelper* notices = Msg();
  // The values are already written by now; without a message helper only the notice is left out.
  if (!notices) return;
  if (!saved) {
    notices->Popup(coreText(kNotSavedText), 0, false, false, kNoticeMs, true);
    return;
  }
  QString text = coreText(kSavedText);
  if (restart) text += coreText(kRestartText);
  notices->Popup(text, 0, true, false, kNoticeMs, true);
}

void Widget_Config::DefaultSet() {
  const int index = ui->tabWidget->currentIndex();
  // In device-login mode the File page sits at index 0, because the General tab was removed, so
  // its index alone would not find it.
  if (QVSessionState::loginType() != 0 || index == 1) m_pFile->setDefault();
  if (index == 0) m_pGeneral->setDefault();
}
