#include "previewextras/picture/PreviewVideoSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <cmath>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "previewextras/picture/PreviewPicStream.h"
#include "previewextras/picture/PreviewVideoSettingForm.h"
#include "settings/QVSessionState.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"

namespace {

constexpr int kColourMessage = 508;
constexpr int kLightMessage = 715;
constexpr int kOsdMessage = 573;
constexpr int kOsdQueryAll = 1000;
constexpr int kOsdSaveAll = 2000;

// Texts.
constexpr int kTextNameEmpty = 36;
constexpr int kTextOff = 70;
constexpr int kTextOn = 75;
constexpr int kTextHigh = 104;
constexpr int kTextLightModeA = 123;
constexpr int kTextLightModeB = 124;
constexpr int kTextLow = 130;
constexpr int kTextMiddle = 137;
constexpr int kTextRenameFailed = 141;
constexpr int kTextRenamed = 145;
constexpr int kTextNoStream = 165;
constexpr int kTextNoChannel = 166;
constexpr int kText12Hour = 323;
constexpr int kText24Hour = 324;
constexpr int kTextRelayStop = 996;
constexpr int kTextSaveFailed = 17;
constexpr int kTextSaved = 18;
constexpr int kTextSending = 19;
constexpr int kTextReadFailed = 51;
constexpr int kTextName = 761;
constexpr int kTextOk = 768;
constexpr int kTextApply = 853;
constexpr int kTextDateFormat = 856;
constexpr int kTextTimeFormat = 857;
constexpr int kTextUseAsClientName = 858;
constexpr int kTextShowName = 859;
constexpr int kTextShowTime = 860;
constexpr int kTextClientName = 861;
constexpr int kTextColourTab = 862;
constexpr int kTextLightTab = 863;
constexpr int kTextDefault = 864;
constexpr int kTextLight = 865;
constexpr int kTextLevel = 866;
constexpr int kTextLightLevel = 867;
constexpr int kTextLightMode = 868;
constexpr int kTextStrobe = 869;
constexpr int kTextSiren = 870;
constexpr int kTextSirenDuration = 871;
constexpr int kTextChroma = 872;
constexpr int kTextContrast = 873;
constexpr int kTextBrightness = 874;
constexpr int kTextSaturation = 875;

static_assert(kTextSaveFailed == PictureRequests::kTextSaveFailed && kTextSaved == PictureRequests::kTextSaved &&
                  kTextSending == PictureRequests::kTextSending && kTextReadFailed == PictureRequests::kTextReadFailed,
              "the status line shows the bookkeeping's texts");

// The status line's text of a PictureRequests status.
QString statusText(int status) {
  switch (status) {
    case kTextSaveFailed:
      return coreText(kTextSaveFailed);
    case kTextSaved:
      return coreText(kTextSaved);
    case kTextSending:
      return coreText(kTextSending);
    case kTextReadFailed:
      return coreText(kTextReadFailed);
    default:
      return QString();
  }
}

qint64 monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// When the last picture was let through to the dialog (the dialog is modal,
// so one throttle serves it).
std::atomic<qint64> s_oldtime{0};

}  // namespace

PreviewVideoSetting::PreviewVideoSetting(QWidget* parent)
    : Widget_DialogBase(parent), m_ui(std::make_unique<PreviewVideoSettingForm>()) {
  m_ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  m_sendTimer = new QTimer(this);
  m_sendTimer->setInterval(kSendIntervalMs);
  m_sendTimer->start();
  m_redrawTimer = new QTimer(this);
  m_redrawTimer->setInterval(kRedrawIntervalMs);
  m_relayTimer = new QTimer(this);
  m_relayTimer->setSingleShot(true);
  m_answerTimer = new QTimer(this);
  m_answerTimer->setSingleShot(true);
  m_answerTimer->setInterval(kAnswerDeadlineMs);
  connect(m_relayTimer, &QTimer::timeout, this, &PreviewVideoSetting::onRelayStop);
  connect(m_redrawTimer, &QTimer::timeout, this, &PreviewVideoSetting::onRedraw);
  connect(m_answerTimer, &QTimer::timeout, this, &PreviewVideoSetting::onAnswerDeadline);
  readImage();
  connect(m_sendTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
  initWindows();
  createConnection();
}

PreviewVideoSetting::~PreviewVideoSetting() {
  m_sendTimer->stop();
  // The session ends first: no picture is posted to a dialog going away;
  // the worker drops the answers still due to it.
  stopPreview();
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

void PreviewVideoSetting::readImage() {
  const QString path = pngResUrl(QStringLiteral("file/black"));
  if (!path.isEmpty()) m_lastPicture.load(path);
}

void PreviewVideoSetting::initWindows() {
  PreviewVideoSettingForm& f = *m_ui;
  f.label_name->setText(coreText(kTextName));
  f.label_dateFormat->setText(coreText(kTextDateFormat));
  f.label_timeFormat->setText(coreText(kTextTimeFormat));
  f.m_pBtnSync->setText(coreText(kTextUseAsClientName));
  f.m_pChkShowName->setText(coreText(kTextShowName));
  f.m_pChkShowTime->setText(coreText(kTextShowTime));
  f.m_pBtnApply->setText(coreText(kTextApply));
  f.m_pModifyLoaclName->setText(coreText(kTextOk));
  f.label_LocalName->setText(coreText(kTextClientName));
  f.m_pBtnDefault->setText(coreText(kTextDefault));
  f.light_switch->setText(coreText(kTextLight));
  f.m_pLabLightSlider->setText(coreText(kTextLevel));
  f.label_lightLevel->setText(coreText(kTextLightLevel));
  f.label_lightMode->setText(coreText(kTextLightMode));
  f.label_lightFrequency->setText(coreText(kTextStrobe));
  f.m_pLabSiren->setText(coreText(kTextSiren));
  f.m_pLabSirenSlider->setText(coreText(kTextLevel));
  f.label_SirenDuration->setText(coreText(kTextSirenDuration));
  f.tabWidget->setTabText(0, coreText(kTextName));
  f.tabWidget->setTabText(1, coreText(kTextColourTab));
  f.tabWidget->setTabText(2, coreText(kTextLightTab));
  m_lightInfo = PictureLightBlock();

  // Colour rows: icons, tips and the range before the first answer.
  f.toolButton_rbg->setIcon(QIcon(pngResUrl(QStringLiteral("preview/Chroma"))));
  f.toolButton_brightness->setIcon(QIcon(pngResUrl(QStringLiteral("preview/Brightness"))));
  f.toolButton_contrast->setIcon(QIcon(pngResUrl(QStringLiteral("preview/contrast"))));
  f.toolButton_saturation->setIcon(QIcon(pngResUrl(QStringLiteral("preview/saturation"))));
  f.toolButton_rbg->setToolTip(coreText(kTextChroma));
  f.toolButton_brightness->setToolTip(coreText(kTextBrightness));
  f.toolButton_contrast->setToolTip(coreText(kTextContrast));
  f.toolButton_saturation->setToolTip(coreText(kTextSaturation));
  for (QToolButton* b : {f.toolButton_rbg, f.toolButton_brightness, f.toolButton_contrast, f.toolButton_saturation})
    b->setObjectName(QStringLiteral("toolbutton"));
  for (QSlider* s : f.colourSliders()) s->setRange(0, PictureColourBlock::kStartMaximum);
  for (QSpinBox* s : f.colourSpinBoxes()) s->setRange(0, PictureColourBlock::kStartMaximum);

  // Light rows.
  for (QComboBox* box : {f.m_pLightControl, f.m_pSirenControl}) box->addItems({coreText(kTextOff), coreText(kTextOn)});
  for (QComboBox* box : {f.combox_Lightlevel, f.combox_StrobeFrequency})
    box->addItems({coreText(kTextLow), coreText(kTextMiddle), coreText(kTextHigh)});
  f.combox_lightMode->addItems({coreText(kTextLightModeA), coreText(kTextLightModeB)});
  f.m_pSetLightValue->setRange(0, PictureLightBlock::kLightMaximum);
  f.m_pSetSirenValue->setRange(0, PictureLightBlock::kSirenMaximum);

  // On-screen text rows.
  // Written with the device's own separators.
  f.combox_dateFormat->addItems({QStringList{"MM", "DD", "YY"}.join(QLatin1Char('/')), QStringLiteral("YY-MM-DD"),
                                 QStringList{"DD", "MM", "YY"}.join(QLatin1Char('/'))});
  f.combox_timeFormat->addItems({coreText(kText24Hour), coreText(kText12Hour)});

  f.label_SirenDuration->hide();
  f.spinBox_SirenDuration->hide();
  if (QVSessionState::loginType() == 1) f.m_pBtnSync->hide();
  for (QSlider* s : f.colourSliders()) s->installEventFilter(this);
  f.m_pSetLightValue->installEventFilter(this);
  f.m_pSetSirenValue->installEventFilter(this);
  for (QPushButton* b : {f.m_pBtnApply, f.m_pModifyLoaclName, f.m_pBtnDefault, f.m_pBtnSync})
    b->setObjectName(QStringLiteral("tablebtn"));
  // The client's own name of the channel is not edited here.
  f.label_LocalName->hide();
  f.lineEdit_LocalName->hide();
  f.m_pModifyLoaclName->hide();
}

void PreviewVideoSetting::createConnection() {
  PreviewVideoSettingForm& f = *m_ui;
  connect(f.mColorSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetColor);
  connect(f.mBrightnessSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetBrightness);
  connect(f.mContrastSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetContrast);
  connect(f.mSaturationSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetSaturation);
  connect(f.m_pBtnDefault, &QPushButton::clicked, this, &PreviewVideoSetting::SetDefault);
  for (QComboBox* box : {f.combox_lightMode, f.combox_Lightlevel, f.combox_StrobeFrequency})
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PreviewVideoSetting::SetLightComboxParams);
  connect(f.m_pLightControl, &QComboBox::currentTextChanged, this, [this] { onLightSwitch(); });
  connect(f.m_pSetLightValue, &QSlider::valueChanged, this, [this](int v) { onLightLevel(v); });
  connect(f.m_pSirenControl, &QComboBox::currentTextChanged, this, [this] { onSirenSwitch(); });
  connect(f.m_pSetSirenValue, &QSlider::valueChanged, this, [this](int v) { onSirenLevel(v); });
  connect(f.m_pBtnApply, &QPushButton::clicked, this, &PreviewVideoSetting::setLiveInfo);
  connect(f.combox_dateFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &PreviewVideoSetting::modifyDataFormat);
  connect(f.combox_timeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &PreviewVideoSetting::modifyTimeFormat);
  const auto copyName = [this](QLineEdit* field) {
    if (field->text().isEmpty()) {
      QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), coreText(kTextNameEmpty), field);
      return;
    }
    modifyChannelName(field->text());
  };
  connect(f.m_pBtnSync, &QPushButton::clicked, this, [this, copyName] { copyName(m_ui->lineEdit_name); });
  connect(f.m_pModifyLoaclName, &QPushButton::clicked, this,
          [this, copyName] { copyName(m_ui->lineEdit_LocalName); });
  connect(f.tabWidget, &QTabWidget::currentChanged, this,
          [this](int index) { m_ui->PictureStream->HideOrShowLab(index == 0); });
}

// ---- Binding --------------------------------------------------------------------

int PreviewVideoSetting::channelNo() const { return m_channel ? int(m_channel->m_no) : -1; }

DeviceIteminfo* PreviewVideoSetting::channelDevice() const { return m_channel ? m_channel->getDevice() : nullptr; }

void PreviewVideoSetting::allowClose(bool allowed) {
  m_closeAllowed = allowed;
  emit doneClose(allowed);
}

void PreviewVideoSetting::setChannel(devBase* dev, qvChannelData* ch) {
  m_device = dev;
  m_channel = ch;
  if (!dev || !ch || !ch->getDevice()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoChannel));
    setEnabled(false);
    return;
  }
  DeviceIteminfo* device = ch->getDevice();
  m_isIpc = device->m_paramWrap && device->m_paramWrap->isIPCDevice();
  const bool light = device->m_paramWrap && device->m_paramWrap->isSupportLightSetting(ch->m_no);
  setControlWidgets(light, true);
}

void PreviewVideoSetting::setControlWidgets(bool lightPage, bool osdPage) {
  PreviewVideoSettingForm& f = *m_ui;
  DeviceIteminfo* device = channelDevice();
  if (QVSessionState::loginType() != 1 && lightPage) {
    // An IP camera has sliders, a camera behind a recorder three-step boxes.
    for (QWidget* w : {static_cast<QWidget*>(f.m_pLabLightSlider), static_cast<QWidget*>(f.m_pSirenLevelFrame),
                       static_cast<QWidget*>(f.m_pLabSirenSlider), static_cast<QWidget*>(f.m_pLightLevelFrame)})
      w->setVisible(m_isIpc);
    for (QWidget* w : {static_cast<QWidget*>(f.label_lightLevel), static_cast<QWidget*>(f.combox_Lightlevel),
                       static_cast<QWidget*>(f.label_lightMode), static_cast<QWidget*>(f.combox_lightMode),
                       static_cast<QWidget*>(f.label_lightFrequency), static_cast<QWidget*>(f.combox_StrobeFrequency)})
      w->setVisible(!m_isIpc);
    getLightInfo();
    m_requests.queryAsked(PictureRequests::Page::Light);
    f.groupBox_light->setEnabled(false);
  } else {
    f.groupBox_light->hide();
    f.tabWidget->removeTab(f.tabWidget->indexOf(f.tab_3));
  }
  if (osdPage) {
    if (!m_isIpc && device) {
      const bool analog = channelNo() < device->m_devInfo.value(QStringLiteral("AnalogChNum")).toInt();
      for (QWidget* w : {static_cast<QWidget*>(f.label_dateFormat), static_cast<QWidget*>(f.label_timeFormat),
                         static_cast<QWidget*>(f.combox_dateFormat), static_cast<QWidget*>(f.combox_timeFormat)})
        w->setVisible(!analog);
    }
    queryLiveInfo();
    m_requests.queryAsked(PictureRequests::Page::Osd);
    f.groupBox_name->setEnabled(false);
  } else {
    f.groupBox_name->hide();
    f.tabWidget->removeTab(f.tabWidget->indexOf(f.tab));
  }
  f.lineEdit_LocalName->setText(m_channel ? m_channel->itemName() : QString());
  getRgbInfo();
  m_requests.queryAsked(PictureRequests::Page::Colour);
  allowClose(false);
  f.groupBox_rgb->setEnabled(false);
  startPreview();
}

QString PreviewVideoSetting::envelope(int message, int type, bool withData) const {
  QJsonObject o{{"type", type}, {"message", message}};
  if (withData) o.insert(QStringLiteral("data"), QString());
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void PreviewVideoSetting::query(int message, int type) {
  if (!m_device || !channelDevice()) return;
  m_device->queryParam(envelope(message, type, true), message, this);
  armAnswerDeadline();
}

void PreviewVideoSetting::armAnswerDeadline() { m_answerTimer->start(); }

void PreviewVideoSetting::onAnswerDeadline() {
  int loadText = -1, setText = -1;
  if (!m_requests.giveUp(loadText, setText)) return;
  qWarning() << "picture settings: no answer from the device within" << m_answerTimer->interval() << "ms";
  if (loadText >= 0) setMessage(statusText(loadText));
  if (setText >= 0) setMessage(statusText(setText));
  m_defaultPending = false;
  m_ui->m_pBtnDefault->setEnabled(true);
  m_ui->m_pBtnApply->setEnabled(true);
  allowClose(true);
}

// ---- The live picture ------------------------------------------------------------

void PreviewVideoSetting::startPreview() {
  const QJsonObject request{{"channel", channelNo()}, {"stream type", "sub stream"}, {"auto connect", true}};
  const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  params.json = json.constData();
  params.pictureCallback = &PreviewVideoSetting::pictureCb;
  m_previewHandle = DevSessionHandle::startPreview(m_device, params);
  s_oldtime = monotonicMs();
  if (m_previewHandle) {
    m_ui->PictureStream->setPreviewID(m_device, m_previewHandle.get());
    m_lastPictureTime.start();
    m_redrawTimer->start();
    DeviceIteminfo* device = channelDevice();
    if (device && device->m_relayMode != 0) m_relayTimer->start(kRelayStopMs);
    return;
  }
  setEnabled(false);
  QVNotice::show(QVNoticeType::Failure, coreText(kTextNoStream));
}

void PreviewVideoSetting::stopPreview() {
  m_redrawTimer->stop();
  if (m_channel && m_previewHandle) m_previewHandle.stop();
  m_previewHandle = DevSessionHandle();
}

void PreviewVideoSetting::pictureCb(const QVPlayPictureInfo* picture, void* user) {
  // At most one picture per 200 ms goes on: the others are dropped here,
  // before anything is copied.
  const qint64 now = monotonicMs();
  if (now - s_oldtime.load() <= kPictureGapMs) return;
  s_oldtime = now;
  qvDev::pictureCallback(picture, user);
}

void PreviewVideoSetting::onPicture(const char* data, int length) {
  if (length <= 0 || !data) return;
  PreviewPicStream* stream = m_ui->PictureStream;
  if (!stream->drawPic(reinterpret_cast<const unsigned char*>(data), length)) return;
  stream->UpdataTime(QDateTime::currentDateTime());
  m_lastPicture = stream->image();
  m_lastPictureTime.restart();
  ++m_picturesShown;
}

void PreviewVideoSetting::onRedraw() {
  if (m_lastPicture.isNull()) return;
  if (m_lastPictureTime.isValid() && m_lastPictureTime.elapsed() < kStalledMs) return;
  m_ui->PictureStream->drawPic(m_lastPicture.copy());
  m_ui->PictureStream->UpdataTime(QDateTime::currentDateTime());
}

void PreviewVideoSetting::onRelayStop() {
  if (!m_previewHandle) return;
  QVNotice::show(QVNoticeType::Information, coreText(kTextRelayStop));
  stopPreview();
  // The time label keeps running over the frozen picture.
  m_redrawTimer->start();
}

// ---- Sending and answers ---------------------------------------------------------

void PreviewVideoSetting::setMessage(const QString& text) {
  m_ui->mInfoLabel->setText(text);
  m_ui->mInfoLabel->repaint();
}

void PreviewVideoSetting::setAllInfo() {
  if (!m_device || !channelDevice()) return;
  if (!m_pendingRgbJson.isEmpty()) {
    m_device->setParam(envelope(kColourMessage, channelNo(), true), QString::fromUtf8(m_pendingRgbJson),
                       kColourMessage, this);
    m_pendingRgbJson.clear();
    m_requests.setSent();
    setMessage(statusText(kTextSending));
    armAnswerDeadline();
  }
  if (!m_pendingLightJson.isEmpty()) {
    m_device->setParam(envelope(kLightMessage, channelNo(), false), QString::fromUtf8(m_pendingLightJson),
                       kLightMessage, this);
    m_pendingLightJson.clear();
    m_requests.setSent();
    setMessage(statusText(kTextSending));
    armAnswerDeadline();
  }
}

void PreviewVideoSetting::customEvent(QEvent* event) {
  const int type = int(event->type());
  if (type == EVT_PICTURE_DATA) {
    const auto* picture = static_cast<QPicDataEvent*>(event);
    onPicture(picture->m_data, picture->m_len);
    return;
  }
  if (type != EVT_PARAM_QUERY_RESULT && type != EVT_PARAM_SET_RESULT) return;
  const auto* data = static_cast<QDevDataEvent*>(event);
  if (type == EVT_PARAM_QUERY_RESULT)
    onQueryAnswer(data->m_id, data->m_data ? QByteArray(data->m_data) : QByteArray());
  else
    onSetAnswer(data->m_id, data->m_result);
  if (!m_requests.anythingOut()) m_answerTimer->stop();
}

void PreviewVideoSetting::onQueryAnswer(int message, const QByteArray& answer) {
  int text = 0;
  bool completed = false;
  if (message == kColourMessage) {
    m_rgbValid = m_rgbInfo.read(answer);
    if (m_rgbValid) {
      initRgbValue();
      m_ui->groupBox_rgb->setEnabled(true);
    }
    if (m_defaultPending) {
      m_defaultPending = false;
      m_ui->m_pBtnDefault->setEnabled(true);
    }
    completed = m_requests.queryAnswered(PictureRequests::Page::Colour, m_rgbValid, text);
  } else if (message == kLightMessage) {
    const bool usable = m_lightInfo.read(answer);
    if (usable) {
      initLightInfo();
      m_ui->groupBox_light->setEnabled(true);
    }
    completed = m_requests.queryAnswered(PictureRequests::Page::Light, usable, text);
  } else if (message == kOsdMessage) {
    qDebug() << "live:" << answer;
    const bool usable = readLiveAnswer(answer);
    if (usable) m_ui->groupBox_name->setEnabled(true);
    completed = m_requests.queryAnswered(PictureRequests::Page::Osd, usable, text);
  }
  if (completed) loadCompleted(text);
}

void PreviewVideoSetting::loadCompleted(int text) {
  setMessage(statusText(text));
  if (!m_requests.setsOut() && m_pendingRgbJson.isEmpty() && m_pendingLightJson.isEmpty()) allowClose(true);
}

void PreviewVideoSetting::onSetAnswer(int message, int result) {
  int text = 0;
  bool over = false;
  if (message == kColourMessage) {
    if (result == 0 && m_defaultPending) getRgbInfo();
    over = m_requests.setAnswered(result == 0, text);
  } else if (message == kLightMessage) {
    over = m_requests.setAnswered(result == 0, text);
  } else if (message == kOsdMessage) {
    m_ui->m_pBtnApply->setEnabled(true);
    over = m_requests.osdSaveAnswered(result == 0, text);
  }
  if (over) batchOver(text);
}

void PreviewVideoSetting::batchOver(int text) {
  setMessage(statusText(text));
  if (!m_requests.loading() && m_pendingRgbJson.isEmpty() && m_pendingLightJson.isEmpty()) allowClose(true);
}

bool PreviewVideoSetting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* slider = qobject_cast<QSlider*>(watched);
    if (slider && mouse->button() == Qt::LeftButton && slider->width() > 0) {
      QStyleOptionSlider option;
      option.initFrom(slider);
      option.orientation = slider->orientation();
      option.minimum = slider->minimum();
      option.maximum = slider->maximum();
      option.sliderPosition = slider->sliderPosition();
      option.sliderValue = slider->value();
      const QRect handle =
          slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
      // A press on the handle starts the slider's own drag.
      if (!handle.contains(mouse->pos())) {
        // A press on the groove puts the slider there; the slider does not
        // then add a page step of its own towards the press.
        const int x = int(std::lround(mouse->localPos().x()));
        const int value = slider->minimum() + (slider->maximum() - slider->minimum()) * x / slider->width();
        if (value != slider->value()) slider->setValue(value);
        return true;
      }
    }
  }
  return Widget_DialogBase::eventFilter(watched, event);
}

// ---- Colour page -------------------------------------------------------------------

void PreviewVideoSetting::getRgbInfo() {
  m_rgbValid = false;
  m_rgbInfo = PictureColourBlock();
  query(kColourMessage, channelNo());
}

void PreviewVideoSetting::initRgbValue() {
  DeviceIteminfo* device = channelDevice();
  if (!device) return;
  PreviewVideoSettingForm& f = *m_ui;
  const int uiType = device->m_paramWrap ? device->m_paramWrap->getDevUIType() : -1;
  const int maximum =
      PictureColourBlock::maximum(device->m_factoryType, uiType, m_rgbInfo.chroma, f.mColorSlider->maximum());
  const int values[] = {m_rgbInfo.chroma, m_rgbInfo.brightness, m_rgbInfo.contrast, m_rgbInfo.saturation};
  for (int row = 0; row < 4; ++row) {
    QSlider* slider = f.colourSliders().at(row);
    QSpinBox* spin = f.colourSpinBoxes().at(row);
    const QSignalBlocker blockSlider(slider);
    const QSignalBlocker blockSpin(spin);
    slider->setMaximum(maximum);
    spin->setMaximum(maximum);
    if (m_rgbValid) {
      slider->setValue(PictureColourBlock::shown(values[row], maximum));
      spin->setValue(slider->value());
    }
  }
}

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

void PreviewVideoSetting::SetDefault() {
  m_ui->m_pBtnDefault->setEnabled(false);
  m_defaultPending = true;
  setRgbInfo(PictureColourBlock::kKeyRestore);
}

// ---- Light page --------------------------------------------------------------------

void PreviewVideoSetting::getLightInfo() { query(kLightMessage, channelNo()); }

void PreviewVideoSetting::initLightInfo() {
  PreviewVideoSettingForm& f = *m_ui;
  const QSignalBlocker b1(f.m_pLightControl), b2(f.m_pSetLightValue), b3(f.combox_Lightlevel),
      b4(f.combox_StrobeFrequency), b5(f.combox_lightMode), b6(f.m_pSirenControl), b7(f.m_pSetSirenValue);
  f.m_pLightControl->setCurrentIndex(m_lightInfo.floodLightMode < f.m_pLightControl->count() ? m_lightInfo.floodLightMode : -1);
  if (m_isIpc) {
    f.m_pSetLightValue->setValue(m_lightInfo.floodLightValue);
    f.m_pLabLightValue->setText(QString::number(m_lightInfo.floodLightValue));
  } else {
    f.combox_Lightlevel->setCurrentIndex(PictureLightBlock::levelEntry(m_lightInfo.floodLightValue));
  }
  const auto entry = [](QComboBox* box, int index) { box->setCurrentIndex(index < box->count() ? index : -1); };
  entry(f.combox_StrobeFrequency, m_lightInfo.flashFrequency);
  entry(f.combox_lightMode, m_lightInfo.flashLight);
  entry(f.m_pSirenControl, m_lightInfo.audioAlarmSwitch);
  f.m_pSetSirenValue->setValue(m_lightInfo.lineOutVolume);
  f.m_pLabSirenValue->setText(QString::number(m_lightInfo.lineOutVolume));
}

void PreviewVideoSetting::setLightInfo() {
  m_pendingLightJson = m_lightInfo.setText();
  allowClose(false);
}

void PreviewVideoSetting::onLightSwitch() {
  m_lightInfo.setLightSwitch(m_ui->m_pLightControl->currentIndex());
  setLightInfo();
}

void PreviewVideoSetting::onLightLevel(int v) {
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

void PreviewVideoSetting::SetLightComboxParams(int) {
  m_lightInfo.setBoxes(m_ui->combox_lightMode->currentIndex(), m_ui->combox_Lightlevel->currentIndex(),
                       m_ui->combox_StrobeFrequency->currentIndex());
  setLightInfo();
}

// ---- On-screen text page -------------------------------------------------------------

void PreviewVideoSetting::queryLiveInfo() { query(kOsdMessage, kOsdQueryAll); }

bool PreviewVideoSetting::timeInRecordings() const {
  DeviceIteminfo* device = channelDevice();
  if (!device) return false;
  if (device->m_devType == 6) return true;
  const int uiType = device->m_devInfo.value(QStringLiteral("UiType")).toInt();
  return uiType == 50 || uiType == 52;
}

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
  const auto entry = [](QComboBox* box, int index) { box->setCurrentIndex(index < box->count() ? index : -1); };
  entry(f.combox_dateFormat, m_osd.dateMode);
  entry(f.combox_timeFormat, m_osd.timeMode);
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
  if (no >= 0 && no < m_liveArray.size()) m_liveArray.replace(no, m_osd.saveObject(m_liveObject));
  // A second Apply starts from what this one sent.
  m_liveObject = m_liveArray.at(no).toObject();
  m_nameShown = edit.namePixel;
  m_timeShown = edit.timePixel;
  m_device->setParam(envelope(kOsdMessage, kOsdSaveAll, true),
                     QString::fromUtf8(QJsonDocument(m_liveArray).toJson(QJsonDocument::Compact)), kOsdMessage, this);
  setMessage(statusText(kTextSending));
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
  m_channel->setTreeItemName(name);
  QVGroupChannelStoreApi* store = Model_ServiceLocator::service<QVGroupChannelStoreApi>();
  if (store && store->modChannel(*m_channel)) {
    m_ui->lineEdit_LocalName->setText(name);
    setMessage(coreText(kTextRenamed));
    return;
  }
  // The tree keeps showing what the database holds.
  m_channel->setTreeItemName(old);
  setMessage(coreText(kTextRenameFailed));
}
