/*
 * Builds the option panel whose combo boxes are filled for the logged-in device. InitWindows
 * reduces the device to plain facts, lets RecordTypeChoices pick the items and stores each item's
 * value as combo data, from which getRecordType later gets the mask. The stream list starts with
 * the main stream alone, and updateStreamRadio extends it; getStreamType relies on the sub stream
 * being the second entry.
 */
#include "playback/options/Widget_Playback_Optionl.h"

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/options/SearchOptionTimes.h"
#include "settings/QVAppSettings.h"
#include "ui_Widget_Playback_Optionl.h"
#include "wrapper/qt/DevRequests.h"

Widget_Playback_Optionl::Widget_Playback_Optionl(QWidget* parent)
    : Widget_Playback_SearchConfig(parent), ui(new Ui::Widget_Playback_Optionl) {
  ui->setupUi(this);
  setWindowFlags(Qt::Popup);
  InitWindows();
  CreateConnection();
}

Widget_Playback_Optionl::~Widget_Playback_Optionl() { delete ui; }

// Without a device or its parameter object the default facts are returned with present false,
// which selects the default list. The device fields are read after this check only.
RecordTypeChoices::Device Widget_Playback_Optionl::deviceFacts(const DeviceIteminfo* device) {
  RecordTypeChoices::Device facts;
  if (!device || !device->m_paramWrap) return facts;
  const QVDevParamWrap* wrap = device->m_paramWrap;
  const QVAppSettings* settings = QVAppSettings::instance();
  facts.present = true;
  // Missing settings count as the ordinary edition.
  facts.colourSwapEdition = settings && settings->colourSwapEdition();
  facts.devType = device->m_devType;
  facts.pir = wrap->isSupportPir();
  facts.intelAnalysis = wrap->isSupportIntelAnalysis();
  facts.alarmInput = wrap->hasAlarmInput();
  facts.wireless = wrap->isWirelessDev();
  return facts;
}

void Widget_Playback_Optionl::InitWindows() {
  ui->m_pLabStream->setText(coreText(843));
  ui->m_pLabRecord->setText(coreText(844));
  ui->m_pLabStartTime->setText(coreText(798));
  ui->m_pLabEndTime->setText(coreText(799));
  ui->m_SynchronousLab->setText(coreText(842));
  ui->m_pSynchronous->setImage(pngResUrl(QStringLiteral("common/switch_off")),
                               pngResUrl(QStringLiteral("common/switch_on")));

  ui->m_pComStreamType->clear();
  ui->m_pComStreamType->addItem(coreText(845));
  ui->m_pComStreamType->setCurrentIndex(0);

  SearchOptionTimes::initEditors(ui->m_pEditBeginTime, ui->m_pEditEndTime);
  ui->m_pSynchronous->setChecked(false, false);

  using RecordTypeChoices::choiceTextId;
  const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  ui->m_pComRecordType->clear();
  // The value travels as item data, so the mask depends neither on the translated text nor on the
  // item's position.
  for (const RecordTypeChoices::Item& item : RecordTypeChoices::itemsFor(deviceFacts(device)))
    ui->m_pComRecordType->addItem(coreText(choiceTextId(item.text)), item.value);
  ui->m_pComRecordType->setCurrentIndex(0);
  // Kept for updateStreamRadio, which runs later and has to cope with null when no device is
  // logged in.
  m_devParamWrap = device ? device->m_paramWrap : nullptr;
}

void Widget_Playback_Optionl::CreateConnection() {
  connect(ui->m_pSynchronous, &QVSwitchControl::checkedChanged, this,
          &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

quint64 Widget_Playback_Optionl::getRecordType(bool) {
  // With no current item, currentData() is an invalid variant that converts to 0, the value for
  // every type.
  return RecordTypeChoices::maskOfValue(ui->m_pComRecordType->currentData().toUInt());
}

QString Widget_Playback_Optionl::getStartTime() { return SearchOptionTimes::text(ui->m_pEditBeginTime); }

QString Widget_Playback_Optionl::getEndTime() { return SearchOptionTimes::text(ui->m_pEditEndTime); }

QString Widget_Playback_Optionl::getStreamType() {
  // Index 1 is the sub stream in both lists that updateStreamRadio can build; index 0, or no
  // selection, gives the main stream.
  return devrequest::streamName(ui->m_pComStreamType->currentIndex() == 1 ? 1 : 0);
}

void Widget_Playback_Optionl::updateStreamRadio() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // A count other than 1 means the sub stream was added before, so repeated calls do not add it
  // twice.
  if (ui->m_pComStreamType->count() != 1 || !settings || !settings->edition(QVEditionFlag::playbackStreamChoice))
    return;
  if (m_devParamWrap && m_devParamWrap->isUseHDAndSD()) {
    // The single main-stream entry is replaced, not extended: HD takes index 0 as main stream and
    // SD index 1 as sub stream. Adding to an emptied combo box makes the first item current, so
    // the choice falls back to the main stream.
    ui->m_pComStreamType->clear();
    ui->m_pComStreamType->addItem(QStringLiteral("HD"));
    ui->m_pComStreamType->addItem(QStringLiteral("SD"));
  } else {
    ui->m_pComStreamType->addItem(coreText(275));
  }
}

void Widget_Playback_Optionl::setRemotePlayWay(bool on) { ui->m_pSynchronous->setChecked(on, false); }
