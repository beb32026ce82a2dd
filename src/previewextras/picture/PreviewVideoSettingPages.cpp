/*
 * Moves picture settings between the channel's records and the form's widgets, in both directions.
 * On the colour and light pages the init methods show a record with signals blocked, and a change
 * by the operator updates the record and leaves its encoded text in a pending member. The text
 * page instead collects its edits in the widgets until setLiveInfo() sends them. It keeps the
 * answer as an array indexed by channel number and puts its own entry back into it before the
 * whole array goes out.
 */
#include "previewextras/picture/PreviewVideoSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/tree/qvChannelData.h"
#include "previewextras/picture/PictureTexts.h"
#include "previewextras/picture/PreviewPicStream.h"
#include "previewextras/picture/PreviewVideoSettingForm.h"
#include "wrapper/qt/devBase.h"

// The dialog's three pages: colour (508), light and siren (715) and the
// on-screen text (573); the frame is in PreviewVideoSetting.cpp.

namespace {

// An entry the box lacks leaves it without a selection.
void selectEntry(QComboBox* box, int index) { box->setCurrentIndex(index < box->count() ? index : -1); }

}  // namespace

// ---- Colour page -------------------------------------------------------------------

void PreviewVideoSetting::getRgbInfo() {
  // Old values are dropped before the query, so initRgbValue() leaves the sliders where they are
  // until m_rgbValid is set again.
  m_rgbValid = false;
  m_rgbInfo = PictureColourBlock();
  query(kPictureColourMessage, channelNo());
}

void PreviewVideoSetting::initRgbValue() {
  DeviceIteminfo* device = channelDevice();
  if (!device) return;
  PreviewVideoSettingForm& f = *m_ui;
  const int uiType = device->m_paramWrap ? device->m_paramWrap->getDevUIType() : -1;
  const int maximum =
      PictureColourBlock::maximum(device->m_factoryType, uiType, m_rgbInfo.chroma, f.mColorSlider->maximum());
  // The order must match colourSliders() and colourSpinBoxes(), since the row number is all that
  // pairs the three.
  const int values[] = {m_rgbInfo.chroma, m_rgbInfo.brightness, m_rgbInfo.contrast, m_rgbInfo.saturation};
  for (int row = 0; row < 4; ++row) {
    QSlider* slider = f.colourSliders().at(row);
    QSpinBox* spin = f.colourSpinBoxes().at(row);
    // Lowering a maximum can clamp the value and emit valueChanged; with signals blocked, that
    // can't be taken for a change by the operator.
    const QSignalBlocker blockSlider(slider);
    const QSignalBlocker blockSpin(spin);
    slider->setMaximum(maximum);
    spin->setMaximum(maximum);
    if (m_rgbValid) {
      slider->setValue(PictureColourBlock::shown(values[row], maximum));
      // The spin box copies the slider after its clamping, as blocked signals can't keep the two
      // in step.
      spin->setValue(slider->value());
    }
  }
}

// Encodes the record for one key and keeps the text as pending; a further change replaces a text
// still waiting there. Without a channel or device no text is made.
void PreviewVideoSetting::setRgbInfo(int key) {
  if (!m_channel || !channelDevice()) return;
  m_pendingRgbJson = m_rgbInfo.setText(key);
  allowClose(false);
}

void PreviewVideoSetting::SetColor() {
  m_rgbInfo.chroma = m_ui->mColorSlider->value();
  setRgbInfo(PictureColourBlock::kKeyChroma);
}

void PreviewVideoSetting::SetBrightness() {
  m_rgbInfo.brightness = m_ui->mBrightnessSlider->value();
  setRgbInfo(PictureColourBlock::kKeyBrightness);
}

void PreviewVideoSetting::SetContrast() {
  m_rgbInfo.contrast = m_ui->mContrastSlider->value();
  setRgbInfo(PictureColourBlock::kKeyContrast);
}

void PreviewVideoSetting::SetSaturation() {
  m_rgbInfo.saturation = m_ui->mSaturationSlider->value();
  setRgbInfo(PictureColourBlock::kKeySaturation);
}

// Restoring changes no field of the record: the key alone tells setText() what is wanted. The
// button is disabled and m_defaultPending set before the text is made.
void PreviewVideoSetting::SetDefault() {
  m_ui->m_pBtnDefault->setEnabled(false);
  m_defaultPending = true;
  setRgbInfo(PictureColourBlock::kKeyRestore);
}

// ---- Light page --------------------------------------------------------------------

void PreviewVideoSetting::getLightInfo() { query(kPictureLightMessage, channelNo()); }

void PreviewVideoSetting::initLightInfo() {
  PreviewVideoSettingForm& f = *m_ui;
  // The widgets are filled from the record here; without the blockers an assignment could run a
  // change slot and queue the device's own values as a new setting.
  const QSignalBlocker b1(f.m_pLightControl), b2(f.m_pSetLightValue), b3(f.combox_Lightlevel),
      b4(f.combox_StrobeFrequency), b5(f.combox_lightMode), b6(f.m_pSirenControl), b7(f.m_pSetSirenValue);
  if (m_isIpc) {
    f.m_pSetLightValue->setValue(m_lightInfo.floodLightValue);
    f.m_pLabLightValue->setText(QString::number(m_lightInfo.floodLightValue));
  } else {
    f.combox_Lightlevel->setCurrentIndex(PictureLightBlock::levelEntry(m_lightInfo.floodLightValue));
  }
  selectEntry(f.m_pLightControl, m_lightInfo.floodLightMode);
  selectEntry(f.combox_StrobeFrequency, m_lightInfo.flashFrequency);
  selectEntry(f.combox_lightMode, m_lightInfo.flashLight);
  selectEntry(f.m_pSirenControl, m_lightInfo.audioAlarmSwitch);
  f.m_pSetSirenValue->setValue(m_lightInfo.lineOutVolume);
  f.m_pLabSirenValue->setText(QString::number(m_lightInfo.lineOutVolume));
}

// The text is made from the whole light record, so a slot must update its fields before calling
// this.
void PreviewVideoSetting::setLightInfo() {
  m_pendingLightJson = m_lightInfo.setText();
  allowClose(false);
}

void PreviewVideoSetting::onLightSwitch() {
  m_lightInfo.setLightSwitch(m_ui->m_pLightControl->currentIndex());
  setLightInfo();
}

void PreviewVideoSetting::onLightLevel(int v) {
  // The switch box follows the level, 0 giving entry 0 and for example 40 giving entry 1; blocked,
  // it doesn't also run a slot of its own for the same change.
  const QSignalBlocker block(m_ui->m_pLightControl);
  m_ui->m_pLightControl->setCurrentIndex(v != 0 ? 1 : 0);
  m_lightInfo.setLightLevel(v);
  m_ui->m_pLabLightValue->setText(QString::number(v));
  setLightInfo();
}

void PreviewVideoSetting::onSirenSwitch() {
  m_lightInfo.setSirenSwitch(m_ui->m_pSirenControl->currentIndex());
  setLightInfo();
}

void PreviewVideoSetting::onSirenLevel(int v) {
  const QSignalBlocker block(m_ui->m_pSirenControl);
  m_ui->m_pSirenControl->setCurrentIndex(v != 0 ? 1 : 0);
  m_lightInfo.setSirenLevel(v);
  m_ui->m_pLabSirenValue->setText(QString::number(v));
  setLightInfo();
}

// The index passed in is ignored because all three boxes are read afresh, whichever of them
// changed; a box without a selection gives -1.
void PreviewVideoSetting::SetLightComboxParams(int) {
  m_lightInfo.setBoxes(m_ui->combox_lightMode->currentIndex(), m_ui->combox_Lightlevel->currentIndex(),
                       m_ui->combox_StrobeFrequency->currentIndex());
  setLightInfo();
}

// ---- On-screen text page -------------------------------------------------------------

void PreviewVideoSetting::queryLiveInfo() { query(kPictureOsdMessage, kPictureOsdQueryAll); }

// Decides which of two flags the show-time box stands for: true makes initLiveValue() read
// recTimeFlag, false previewTimeFlag. setLiveInfo() passes the same answer to apply(), so showing
// and saving agree on the flag.
bool PreviewVideoSetting::timeInRecordings() const {
  DeviceIteminfo* device = channelDevice();
  if (!device) return false;
  if (device->m_devType == 6) return true;
  const int uiType = device->m_devInfo.value(QStringLiteral("UiType")).toInt();
  return uiType == 50 || uiType == 52;
}

// Returns false, leaving the widgets as they were, when read() refuses the record. A malformed
// answer gives an empty array and a channel number outside the array an empty object, so both
// cases reach read() as an empty object.
bool PreviewVideoSetting::readLiveAnswer(const QByteArray& answer) {
  const QJsonDocument doc = QJsonDocument::fromJson(answer);
  m_liveArray = doc.isArray() ? doc.array() : QJsonArray();
  const int no = channelNo();
  m_liveObject = no >= 0 && no < m_liveArray.size() ? m_liveArray.at(no).toObject() : QJsonObject();
  if (!m_osd.read(m_liveObject)) return false;
  PreviewPicStream* stream = m_ui->PictureStream;
  const QSize picture = stream->size();
  m_ui->lineEdit_name->setText(m_osd.name);
  stream->InitPos(m_osd.name, PictureOsdRecord::toPicture(m_osd.namePosX, m_osd.namePosY, picture),
                  PictureOsdRecord::toPicture(m_osd.timePosX, m_osd.timePosY, picture));
  // The starting pixels are read back from the stream, so setLiveInfo() can hand apply() both the
  // shown and the current positions.
  m_nameShown = stream->m_namePos;
  m_timeShown = stream->m_timePos;
  stream->InitFormat(m_osd.dateMode, m_osd.timeMode);
  initLiveValue();
  return true;
}

void PreviewVideoSetting::initLiveValue() {
  PreviewVideoSettingForm& f = *m_ui;
  f.m_pChkShowName->setChecked(m_osd.chnNameFlag != 0);
  f.m_pChkShowTime->setChecked(timeInRecordings() ? m_osd.recTimeFlag != 0 : m_osd.previewTimeFlag != 0);
  selectEntry(f.combox_dateFormat, m_osd.dateMode);
  selectEntry(f.combox_timeFormat, m_osd.timeMode);
}

void PreviewVideoSetting::setLiveInfo() {
  if (!m_device || !channelDevice()) return;
  PreviewVideoSettingForm& f = *m_ui;
  allowClose(false);
  m_requests.osdSaveSent();
  f.m_pBtnApply->setEnabled(false);
  PictureOsdRecord::Edit edit;
  edit.showName = f.m_pChkShowName->isChecked();
  edit.showTime = f.m_pChkShowTime->isChecked();
  edit.dateIndex = f.combox_dateFormat->currentIndex();
  edit.timeIndex = f.combox_timeFormat->currentIndex();
  edit.namePixel = f.PictureStream->m_namePos;
  edit.timePixel = f.PictureStream->m_timePos;
  edit.nameShown = m_nameShown;
  edit.timeShown = m_timeShown;
  edit.picture = f.PictureStream->size();
  edit.name = f.lineEdit_name->text();
  m_osd.apply(edit, timeInRecordings());
  const int no = channelNo();
  // Only this channel's entry is replaced; the others go back as they stand in the array.
  if (no >= 0 && no < m_liveArray.size()) m_liveArray.replace(no, m_osd.saveObject(m_liveObject));
  // A second Apply starts from what this one sent.
  m_liveObject = m_liveArray.at(no).toObject();
  m_nameShown = edit.namePixel;
  m_timeShown = edit.timePixel;
  m_device->setParam(envelope(kPictureOsdMessage, kPictureOsdSaveAll, true),
                     QString::fromUtf8(QJsonDocument(m_liveArray).toJson(QJsonDocument::Compact)), kPictureOsdMessage,
                     this);
  setMessage(pictureStatusText(kPictureTextSending));
  armAnswerDeadline();
}

void PreviewVideoSetting::modifyDataFormat(int index) {
  m_ui->PictureStream->InitFormat(index, m_ui->combox_timeFormat->currentIndex());
}

void PreviewVideoSetting::modifyTimeFormat(int index) {
  m_ui->PictureStream->InitFormat(m_ui->combox_dateFormat->currentIndex(), index);
}

void PreviewVideoSetting::modifyChannelName(const QString& name) {
  if (!m_channel) return;
  const QString old = m_channel->itemName();
  // Set on the node first because modChannel() is given the node itself; a missing store or a
  // failed save puts the old name back.
  m_channel->setTreeItemName(name);
  QVGroupChannelStoreApi* store = Model_ServiceLocator::service<QVGroupChannelStoreApi>();
  if (store && store->modChannel(*m_channel)) {
    m_ui->lineEdit_LocalName->setText(name);
    setMessage(coreText(kPictureTextRenamed));
    return;
  }
  // The tree keeps showing what the database holds.
  m_channel->setTreeItemName(old);
  setMessage(coreText(kPictureTextRenameFailed));
}
