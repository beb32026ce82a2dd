/*
 * Builds the file tab from the settings store, reacts to edits in its controls and hands their
 * state back through getters. InitWindows runs before CreateConnection, so filling the controls
 * triggers none of the slots here, and tooltips or enabled states needed at once are set by hand.
 * The login type decides which rows show, yet the hidden language and capture lists are filled
 * too, so their getters still have an entry to read. Record and capture lists carry the stored
 * number as item data, so a getter returns that number and not a list position.
 */
#include "settingspages/Widget_Config_File.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSound>
#include <QToolTip>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/QVLanguageList.h"
#include "ui_Widget_Config_File.h"

namespace {

// Must match the item data given to the PNG entry in InitWindows.
constexpr int kPngCapture = 2;

// Every non-zero login type counts as device login on this tab.
bool deviceLoginMode() { return QVSessionState::loginType() != 0; }

// The logged-in device of device-login mode is a camera or a wireless model.
bool cameraOrWirelessDevice() {
  // Both the device and its parameter wrapper can be null; either case gives false, which leaves
  // the video exception sound row visible.
  const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  const QVDevParamWrap* wrap = device ? device->m_paramWrap : nullptr;
  return wrap && (wrap->isIPCDevice() || wrap->isWirelessDev());
}

// The fallback is a list index, not item data. With capture values 0, 1 and 2, a stored 7 is not
// found and index 2 (PNG) is taken; a fallback of -1 leaves the box with nothing selected.
void selectData(QComboBox* box, int value, int fallback) {
  const int at = box->findData(value);
  box->setCurrentIndex(at >= 0 ? at : fallback);
}

// Index -1 covers both an empty list and a stored value that matched no entry.
int currentData(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

// Leaves the text as entry 0, the one the sound getters and playSound read. On a folder chooser
// that is already connected, the change of text also runs doComboBoxTextChanged.
void setOneEntry(QComboBox* box, const QString& text) {
  box->clear();
  box->addItem(text);
  box->setToolTip(text);
}

}  // namespace

Widget_Config_File::Widget_Config_File(QWidget* parent) : QWidget(parent), ui(new Ui::Widget_Config_File) {
  ui->setupUi(this);
  InitWindows();
  CreateConnection();
}

// The form struct is no QObject, so it is deleted by hand; its widgets are children of this page
// and go with it. The destructor sits here because m_sound needs the complete QSound type.
Widget_Config_File::~Widget_Config_File() { delete ui; }

void Widget_Config_File::InitWindows() {
  QVAppSettings* settings = QVAppSettings::instance();

  ui->groupBox->setTitle(coreText(888));
  ui->groupBox_filePath->setTitle(coreText(889));
  ui->groupBox_alarmsound->setTitle(coreText(890));
  ui->LanguageLab->setText(coreText(891));
  ui->RecordType->setText(coreText(87));
  ui->RecordType_3->setText(coreText(892));
  ui->m_DiskFreecheckBox->setText(coreText(13));
  ui->label->setText(tr("MB"));
  ui->picturelabel->setText(coreText(897));
  ui->videolabel->setText(coreText(896));
  ui->m_pLabAlarm->setText(coreText(893));
  ui->m_pLabVideo->setText(coreText(894));
  ui->m_pLabMotion->setText(coreText(895));

  // Has to come before the stored record type is selected below, as selectData can only find
  // entries that exist.
  fillRecordTypes();

  ui->CaptureTypeComboBox->addItem(QStringLiteral("JPG"), 0);
  ui->CaptureTypeComboBox->addItem(QStringLiteral("BMP"), 1);
  ui->CaptureTypeComboBox->addItem(QStringLiteral("PNG"), 2);
  selectData(ui->CaptureTypeComboBox, settings->captureType.value(), kPngCapture);
  if (!deviceLoginMode()) {
    ui->CaptureType->hide();
    ui->CaptureTypeComboBox->hide();
    // Account mode takes PNG snapshots; the hidden list says so too, so
    // that a Save keeps it.
    QVAppSettingItemBase::settings()->setValue(settings->captureType.key(), kPngCapture);
    selectData(ui->CaptureTypeComboBox, kPngCapture, kPngCapture);
  }

  // The data is one less than the size shown: "1G" carries 0 and "4G" carries 3, so RecordSize
  // returns 3 for 4G.
  for (int n = 0; n < 4; ++n) ui->RecordSizeCombox->addItem(QStringLiteral("%1G").arg(n + 1), n);
  selectData(ui->RecordTypeCombox, settings->recordType.value(), -1);
  selectData(ui->RecordSizeCombox, settings->maxSize.value(), -1);

  ui->configfilevideoBox->addItem(settings->getRecordPath());
  ui->configfilepictureBox->addItem(settings->getCapturePath());
  // Called directly because nothing is connected yet, to give both folder boxes their tooltips. It
  // also checks the low-disk-space box, so the stored flag must be applied after this call.
  doComboBoxTextChanged();
  ui->configfilevideoBox->setTitle(coreText(232));
  ui->configfilevideoBox->setFileMode(QFileDialog::Directory);
  ui->configfilevideoBox->setFileOption(QFileDialog::ShowDirsOnly);
  ui->configfilevideoBox->setCurrentDir(settings->videoPath.value());
  ui->configfilepictureBox->setTitle(coreText(231));
  ui->configfilepictureBox->setFileMode(QFileDialog::Directory);
  ui->configfilepictureBox->setFileOption(QFileDialog::ShowDirsOnly);
  ui->configfilepictureBox->setCurrentDir(settings->picturePath.value());

  ui->m_DiskFreecheckBox->setChecked(settings->isSetDiskFree.value());
  diskFreeField()->setText(QString::number(settings->diskFree.value()));
  // StateChangeRes is not connected yet, so the field is matched to the check box here.
  diskFreeField()->setEnabled(ui->m_DiskFreecheckBox->isChecked());

  for (QPushButton* button : {ui->hornButton_Alarm, ui->hornButton_Video, ui->hornButton_Motion}) {
    button->setIcon(QIcon(pngResUrl(QStringLiteral("home/controlPanel/Config_volume"))));
    button->setIconSize(QSize(18, 18));
    button->setObjectName(QStringLiteral("tablebtn"));
  }

  initSound(ui->configsoundMotion, coreText(167), settings->soundMotionDetection);
  initSound(ui->configsoundvideo, coreText(170), settings->soundVideoException);
  initSound(ui->configsoundAlarm, coreText(162), settings->soundAlarmInput);

  // The language row and the low-disk-space row take turns: account mode shows the disk row,
  // device login the language row.
  ui->LanguageLab->hide();
  ui->languagecomboBox->hide();
  if (deviceLoginMode()) {
    ui->m_DiskFrame->hide();
    ui->LanguageLab->show();
    ui->languagecomboBox->show();
  }
  // Filled in both modes, so language() and setDefault work on the list even while it is hidden.
  QVLanguageList::fill(ui->languagecomboBox, settings->languageMask.value(), settings->languageCurrent.value());
}

// An empty stored path is replaced by the item's default, so the chooser and its play button start
// from that file.
void Widget_Config_File::initSound(QvFileComboBox* chooser, const QString& title,
                                   const QVAppSettingItem<QString>& item) {
  chooser->setTitle(title);
  chooser->setFileMode(QFileDialog::ExistingFile);
  chooser->setNameFilter(tr("Audio File(*.wav)"));
  QString file = item.value();
  if (file.isEmpty()) file = item.defaultValue();
  setOneEntry(chooser, file);
  // The file dialog opens where the current sound lies.
  chooser->setCurrentDir(QFileInfo(file).absolutePath());
}

// Positions differ between the lists while the data stays fixed. A wireless device gets LF (0) and
// mp4 (2) without AVI, so index 1 means mp4 there and AVI in the other filled lists.
void Widget_Config_File::fillRecordTypes() {
  QVAppSettings* settings = QVAppSettings::instance();
  QComboBox* types = ui->RecordTypeCombox;
  if (!settings->edition(QVEditionFlag::lfRecordEdition)) {
    types->addItem(QStringLiteral("rf"), 0);
    types->addItem(QStringLiteral("AVI"), 1);
    types->addItem(QStringLiteral("mp4"), 2);
    return;
  }
  if (!deviceLoginMode()) return;  // this edition offers no choice in account mode
  const bool hideVideoException = cameraOrWirelessDevice();
  const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  const bool wireless = device && device->m_paramWrap && device->m_paramWrap->isWirelessDev();
  types->addItem(QStringLiteral("LF"), 0);
  if (!wireless) types->addItem(QStringLiteral("AVI"), 1);
  types->addItem(QStringLiteral("mp4"), 2);
  // Only the row is hidden; the chooser keeps its file, so videoExceptionSound still returns it.
  if (hideVideoException) {
    ui->m_pLabVideo->hide();
    ui->configsoundvideo->hide();
    ui->hornButton_Video->hide();
  }
}

void Widget_Config_File::CreateConnection() {
  connect(ui->configfilevideoBox, &QvFileComboBox::currentTextChanged, this,
          &Widget_Config_File::doComboBoxTextChanged);
  connect(ui->configfilepictureBox, &QvFileComboBox::currentTextChanged, this,
          &Widget_Config_File::doComboBoxTextChanged);
  // textEdited fires for typing only. Numbers put in by setText, as in setDefault or
  // StateChangeRes, do not pass through dotextEditedResponse.
  connect(diskFreeField(), &QLineEdit::textEdited, this, &Widget_Config_File::dotextEditedResponse);
  connect(ui->m_DiskFreecheckBox, &QCheckBox::stateChanged, this, &Widget_Config_File::StateChangeRes);
  connect(ui->hornButton_Video, &QPushButton::clicked, this, &Widget_Config_File::playvideosound);
  connect(ui->hornButton_Alarm, &QPushButton::clicked, this, &Widget_Config_File::playalarmsound);
  connect(ui->hornButton_Motion, &QPushButton::clicked, this, &Widget_Config_File::playmotionsound);
  // With no selection the index is -1 and itemText gives an empty string, which clears the
  // tooltip.
  connect(ui->languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { Languageboxtip(ui->languagecomboBox->itemText(index)); });
}

QLineEdit* Widget_Config_File::diskFreeField() const { return ui->m_DiskFreelineEdit; }

unsigned Widget_Config_File::language(QString& code) const {
  return QVLanguageList::language(ui->languagecomboBox, code);
}

QString Widget_Config_File::videoPath() const { return ui->configfilevideoBox->currentText(); }

QString Widget_Config_File::picturePath() const { return ui->configfilepictureBox->currentText(); }

int Widget_Config_File::RecordType() const { return currentData(ui->RecordTypeCombox); }

int Widget_Config_File::RecordSize() const { return currentData(ui->RecordSizeCombox); }

int Widget_Config_File::CaptureType() const { return currentData(ui->CaptureTypeComboBox); }

// An empty field, letters or a number too large for int all fail to convert and give 0, which lies
// below kDiskFreeMinimum.
int Widget_Config_File::diskFreeAlarm() const {
  bool ok = false;
  const int value = diskFreeField()->text().toInt(&ok, 10);
  return ok ? value : 0;
}

bool Widget_Config_File::isSetDiskFreeAlarm() const { return ui->m_DiskFreecheckBox->checkState() == Qt::Checked; }

QString Widget_Config_File::alarmInputSound() const { return ui->configsoundAlarm->itemText(0); }

QString Widget_Config_File::videoExceptionSound() const { return ui->configsoundvideo->itemText(0); }

QString Widget_Config_File::motionDetectionSound() const { return ui->configsoundMotion->itemText(0); }

// Asks isHidden and not isVisible, because isVisible is also false while the whole page or tab is
// not on screen.
bool Widget_Config_File::isDiskFreeRowShown() const { return !ui->m_DiskFrame->isHidden(); }

// An empty text takes the current tip down; any other text is shown at the field's top left
// corner.
void Widget_Config_File::showFieldTip(const QString& text) {
  QLineEdit* field = diskFreeField();
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

// clear and setText do not emit textEdited, so dotextEditedResponse does not run and take the tip
// down again.
void Widget_Config_File::setDiskFreeAlarmDefault() {
  QLineEdit* field = diskFreeField();
  field->setFocus(Qt::OtherFocusReason);
  showFieldTip(coreText(317));
  field->clear();
  field->setText(QString::number(kDiskFreeMinimum));
}

// Replacing the entries runs doComboBoxTextChanged when the text changes, which checks the
// low-disk-space box as a side effect.
void Widget_Config_File::resetFolders() {
  const QVAppSettings* settings = QVAppSettings::instance();
  setOneEntry(ui->configfilevideoBox, settings->getRecordPath());
  setOneEntry(ui->configfilepictureBox, settings->getCapturePath());
}

// The folders go first: resetting them can check the low-disk-space box, and the default flag set
// afterwards then has the last word.
void Widget_Config_File::setDefault() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // The stored folders again: unsaved folder choices go.
  resetFolders();
  diskFreeField()->setText(QString::number(settings->diskFree.defaultValue()));
  ui->m_DiskFreecheckBox->setChecked(settings->isSetDiskFree.defaultValue());
  // This is a list position: AVI in most lists, mp4 for a wireless device, and no effect when the
  // list is empty.
  ui->RecordTypeCombox->setCurrentIndex(1);
  if (ui->languagecomboBox->count())
    ui->languagecomboBox->setCurrentIndex(
        QVLanguageList::position(settings->languageMask.value(), settings->languageDefault.value()));
  ui->RecordSizeCombox->setCurrentIndex(0);
  // The hidden list of account mode stays on PNG.
  if (deviceLoginMode()) ui->CaptureTypeComboBox->setCurrentIndex(0);
}

void Widget_Config_File::doComboBoxTextChanged() {
  ui->configfilevideoBox->setToolTip(ui->configfilevideoBox->currentText());
  ui->configfilepictureBox->setToolTip(ui->configfilepictureBox->currentText());
  // A folder picked for the files switches the low-disk-space alarm on.
  ui->m_DiskFreecheckBox->setChecked(true);
}

// Only advises while the user types and leaves the text alone. "abc" or an empty field shows text
// 97, "120" shows text 317, and "800" hides the tip.
void Widget_Config_File::dotextEditedResponse(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  diskFreeField()->setFocus(Qt::OtherFocusReason);
  if (!ok) showFieldTip(coreText(97));
  else if (value < kDiskFreeMinimum) showFieldTip(coreText(317));
  else showFieldTip(QString());
}

// Unchecking disables the field and lifts a level that is too low or not a number: "120" becomes
// "500", while "800" stays. Checking only enables it.
void Widget_Config_File::StateChangeRes(int state) {
  Q_UNUSED(state);
  switch (ui->m_DiskFreecheckBox->checkState()) {
    case Qt::Unchecked:
      diskFreeField()->setEnabled(false);
      if (diskFreeAlarm() < kDiskFreeMinimum) diskFreeField()->setText(QString::number(kDiskFreeMinimum));
      break;
    case Qt::Checked:
      diskFreeField()->setEnabled(true);
      break;
    case Qt::PartiallyChecked:
      break;
  }
}

// The first preview creates m_sound; later ones stop it and use the static QSound::play, so
// keptSound returns the same object from then on.
void Widget_Config_File::playSound(const QvFileComboBox* chooser) {
  const QString file = chooser->itemText(0);
  if (!m_sound) {
    m_sound = std::make_unique<QSound>(file);
    m_sound->play();
    return;
  }
  // The kept sound keeps its first file; others play once on their own.
  m_sound->stop();
  QSound::play(file);
}

void Widget_Config_File::playalarmsound() { playSound(ui->configsoundAlarm); }

void Widget_Config_File::playvideosound() { playSound(ui->configsoundvideo); }

void Widget_Config_File::playmotionsound() { playSound(ui->configsoundMotion); }

void Widget_Config_File::Languageboxtip(const QString& text) { ui->languagecomboBox->setToolTip(text); }
