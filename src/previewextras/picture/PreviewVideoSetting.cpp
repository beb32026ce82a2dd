/*
 * Runs the picture settings dialog for one channel: it loads three pages from the device, sends
 * the operator's changes and shows the live picture. setChannel() binds the channel, asks the
 * queries and starts the preview; the answers come back through customEvent(), which sorts them by
 * message number. Colour and light changes wait as pending texts until the send timer hands them
 * to the device. m_requests tracks what is unanswered, and the dialog may close once neither a
 * request nor a pending text is left, or when the answer deadline gives up.
 */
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
#include "previewextras/picture/PictureTexts.h"
#include "previewextras/picture/PreviewPicStream.h"
#include "previewextras/picture/PreviewVideoSettingForm.h"
#include "settings/QVSessionState.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"

namespace {

// A steady clock is used because the intervals measured with it must not jump when the system time
// is changed.
qint64 monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// When the last picture was let through to the dialog (the dialog is modal,
// so one throttle serves it).
std::atomic<qint64> s_oldtime{0};

}  // namespace

PreviewVideoSetting::PreviewVideoSetting(QWidget* parent)
    : Widget_DialogBase(parent), m_ui(std::make_unique<PreviewVideoSettingForm>()), m_clock(monotonicMs) {
  m_ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  m_sendTimer = new QTimer(this);
  m_sendTimer->setInterval(kSendIntervalMs);
  // Runs from the start, although setAllInfo() does nothing until a device and a channel are
  // bound.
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
  // Loads the black picture before any frame exists, so a stream that stalls at once still has
  // something to redraw.
  readImage();
  connect(m_sendTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
  // The widgets are filled before any signal is connected. In the other order, adding box entries
  // and setting ranges would run the change slots as if the operator had worked the controls.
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

// An empty clock falls back to the steady one, so m_clock can be called without a test. The
// throttle in pictureCb() does not use this clock.
void PreviewVideoSetting::setClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(monotonicMs); }

void PreviewVideoSetting::readImage() {
  const QString path = pngResUrl(QStringLiteral("file/black"));
  if (!path.isEmpty()) m_lastPicture.load(path);
}

void PreviewVideoSetting::initWindows() {
  PreviewVideoSettingForm& f = *m_ui;
  f.label_name->setText(coreText(kPictureTextName));
  f.label_dateFormat->setText(coreText(kPictureTextDateFormat));
  f.label_timeFormat->setText(coreText(kPictureTextTimeFormat));
  f.m_pBtnSync->setText(coreText(kPictureTextUseAsClientName));
  f.m_pChkShowName->setText(coreText(kPictureTextShowName));
  f.m_pChkShowTime->setText(coreText(kPictureTextShowTime));
  f.m_pBtnApply->setText(coreText(kPictureTextApply));
  f.m_pModifyLoaclName->setText(coreText(kPictureTextOk));
  f.label_LocalName->setText(coreText(kPictureTextClientName));
  f.m_pBtnDefault->setText(coreText(kPictureTextDefault));
  f.light_switch->setText(coreText(kPictureTextLight));
  f.m_pLabLightSlider->setText(coreText(kPictureTextLevel));
  f.label_lightLevel->setText(coreText(kPictureTextLightLevel));
  f.label_lightMode->setText(coreText(kPictureTextLightMode));
  f.label_lightFrequency->setText(coreText(kPictureTextStrobe));
  f.m_pLabSiren->setText(coreText(kPictureTextSiren));
  f.m_pLabSirenSlider->setText(coreText(kPictureTextLevel));
  f.label_SirenDuration->setText(coreText(kPictureTextSirenDuration));
  f.tabWidget->setTabText(0, coreText(kPictureTextName));
  f.tabWidget->setTabText(1, coreText(kPictureTextColourTab));
  f.tabWidget->setTabText(2, coreText(kPictureTextLightTab));
  // Starts from a zero block, so no operBtn is carried in before the operator works a control.
  m_lightInfo = PictureLightBlock();

  // Colour rows: icons, tips and the range before the first answer.
  f.toolButton_rbg->setIcon(QIcon(pngResUrl(QStringLiteral("preview/Chroma"))));
  f.toolButton_brightness->setIcon(QIcon(pngResUrl(QStringLiteral("preview/Brightness"))));
  f.toolButton_contrast->setIcon(QIcon(pngResUrl(QStringLiteral("preview/contrast"))));
  f.toolButton_saturation->setIcon(QIcon(pngResUrl(QStringLiteral("preview/saturation"))));
  f.toolButton_rbg->setToolTip(coreText(kPictureTextChroma));
  f.toolButton_brightness->setToolTip(coreText(kPictureTextBrightness));
  f.toolButton_contrast->setToolTip(coreText(kPictureTextContrast));
  f.toolButton_saturation->setToolTip(coreText(kPictureTextSaturation));
  for (QToolButton* b : {f.toolButton_rbg, f.toolButton_brightness, f.toolButton_contrast, f.toolButton_saturation})
    b->setObjectName(QStringLiteral("toolbutton"));
  // A provisional range for sliders and spin boxes alike, in force until the device has answered.
  for (QSlider* s : f.colourSliders()) s->setRange(0, PictureColourBlock::kStartMaximum);
  for (QSpinBox* s : f.colourSpinBoxes()) s->setRange(0, PictureColourBlock::kStartMaximum);

  // Light rows.
  for (QComboBox* box : {f.m_pLightControl, f.m_pSirenControl})
    box->addItems({coreText(kPictureTextOff), coreText(kPictureTextOn)});
  // The order low, middle, high is fixed by PictureLightBlock::levelOfEntry(), which maps entries
  // 0, 1 and 2 to the levels 40, 70 and 90.
  for (QComboBox* box : {f.combox_Lightlevel, f.combox_StrobeFrequency})
    box->addItems({coreText(kPictureTextLow), coreText(kPictureTextMiddle), coreText(kPictureTextHigh)});
  f.combox_lightMode->addItems({coreText(kPictureTextLightModeA), coreText(kPictureTextLightModeB)});
  f.m_pSetLightValue->setRange(0, PictureLightBlock::kLightMaximum);
  f.m_pSetSirenValue->setRange(0, PictureLightBlock::kSirenMaximum);

  // On-screen text rows.
  // Written with the device's own separators.
  f.combox_dateFormat->addItems({QStringList{"MM", "DD", "YY"}.join(QLatin1Char('/')), QStringLiteral("YY-MM-DD"),
                                 QStringList{"DD", "MM", "YY"}.join(QLatin1Char('/'))});
  // The entry's index is the time format itself: 0 for 24-hour and 1 for 12-hour, as in the
  // picture's format table. The date box above follows the same rule with month, year and day
  // first.
  f.combox_timeFormat->addItems({coreText(kPictureText24Hour), coreText(kPictureText12Hour)});

  f.label_SirenDuration->hide();
  f.spinBox_SirenDuration->hide();
  // Login type 1 loses this button here and the light page in setControlWidgets().
  if (QVSessionState::loginType() == 1) f.m_pBtnSync->hide();
  // The filter lets eventFilter() see a press on a slider before the slider does.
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
  // One slot serves the three boxes, as PictureLightBlock::setBoxes() takes all three entries
  // together.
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
  // Shared by both name buttons. An empty field shows a hint beside itself and nothing is passed
  // on. The lambdas below take a copy, because this local is gone by the time a button is clicked.
  const auto copyName = [this](QLineEdit* field) {
    if (field->text().isEmpty()) {
      QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), coreText(kPictureTextNameEmpty), field);
      return;
    }
    modifyChannelName(field->text());
  };
  connect(f.m_pBtnSync, &QPushButton::clicked, this, [this, copyName] { copyName(m_ui->lineEdit_name); });
  connect(f.m_pModifyLoaclName, &QPushButton::clicked, this,
          [this, copyName] { copyName(m_ui->lineEdit_LocalName); });
  // The labels belong to the name page, so they are drawn over the picture only while the first
  // tab is open.
  connect(f.tabWidget, &QTabWidget::currentChanged, this,
          [this](int index) { m_ui->PictureStream->HideOrShowLab(index == 0); });
}

// ---- Binding --------------------------------------------------------------------

int PreviewVideoSetting::channelNo() const { return m_channel ? int(m_channel->m_no) : -1; }

DeviceIteminfo* PreviewVideoSetting::channelDevice() const { return m_channel ? m_channel->getDevice() : nullptr; }

// Stores the permission and announces it, so the flag and the listeners to doneClose change
// together.
void PreviewVideoSetting::allowClose(bool allowed) {
  m_closeAllowed = allowed;
  emit doneClose(allowed);
}

void PreviewVideoSetting::setChannel(devBase* dev, qvChannelData* ch) {
  m_device = dev;
  m_channel = ch;
  // The pointers are stored before this test, so a refused binding can leave one of them set. That
  // is why query() and setAllInfo() test both the device and the channel's device.
  if (!dev || !ch || !ch->getDevice()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kPictureTextNoChannel));
    setEnabled(false);
    return;
  }
  DeviceIteminfo* device = ch->getDevice();
  // A device without parameter data counts as no IP camera and as having no light page.
  m_isIpc = device->m_paramWrap && device->m_paramWrap->isIPCDevice();
  const bool light = device->m_paramWrap && device->m_paramWrap->isSupportLightSetting(ch->m_no);
  setControlWidgets(light, true);
}

// Shows the controls that fit the device, then asks for the values of each page shown. A page's
// group stays disabled until a usable answer fills it, so the operator cannot change values that
// were never read.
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
    // The page must be registered for its answer to count. An answer handled before this would be
    // ignored, and the page would then stay outstanding until the deadline.
    m_requests.queryAsked(PictureRequests::Page::Light);
    f.groupBox_light->setEnabled(false);
  } else {
    f.groupBox_light->hide();
    // removeTab() takes the page out of the tab widget without deleting it, so the form's pointers
    // to its controls stay valid.
    f.tabWidget->removeTab(f.tabWidget->indexOf(f.tab_3));
  }
  if (osdPage) {
    if (!m_isIpc && device) {
      // Analog channels have the lowest numbers: with AnalogChNum 4, channels 0 to 3 hide the
      // format rows and channel 4 shows them. A missing key gives 0, so no channel counts as
      // analog.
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
  // The colour page is asked for in every case, so the first load always has at least one page to
  // wait for.
  m_requests.queryAsked(PictureRequests::Page::Colour);
  // Closing is locked here and released by loadCompleted(), batchOver() or onAnswerDeadline().
  allowClose(false);
  f.groupBox_rgb->setEnabled(false);
  startPreview();
}

// Builds the small JSON header that goes with a request. envelope(508, 3, true) gives type 3,
// message 508 and an empty "data" string; without withData that key is absent.
QString PreviewVideoSetting::envelope(int message, int type, bool withData) const {
  QJsonObject o{{"type", type}, {"message", message}};
  if (withData) o.insert(QStringLiteral("data"), QString());
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Sends the question and arms the deadline, but does not register the page with m_requests; that
// is left to the caller. Without a device it returns silently.
void PreviewVideoSetting::query(int message, int type) {
  if (!m_device || !channelDevice()) return;
  m_device->queryParam(envelope(message, type, true), message, this);
  armAnswerDeadline();
}

// Starting a running timer restarts it, so the deadline counts from the latest request and not
// from the first.
void PreviewVideoSetting::armAnswerDeadline() { m_answerTimer->start(); }

void PreviewVideoSetting::onAnswerDeadline() {
  int loadText = -1, setText = -1;
  // Nothing was outstanding, so the buttons and the close permission stay as they are.
  if (!m_requests.giveUp(loadText, setText)) return;
  qWarning() << "picture settings: no answer from the device within" << m_answerTimer->interval() << "ms";
  if (loadText >= 0) setMessage(pictureStatusText(loadText));
  // When both the load and a batch were cut off, this later message is the one that remains
  // visible.
  if (setText >= 0) setMessage(pictureStatusText(setText));
  m_defaultPending = false;
  // The answers that would have enabled these buttons again are no longer expected, so it is done
  // here.
  m_ui->m_pBtnDefault->setEnabled(true);
  m_ui->m_pBtnApply->setEnabled(true);
  allowClose(true);
}

// ---- The live picture ------------------------------------------------------------

void PreviewVideoSetting::startPreview() {
  const QJsonObject request{{"channel", channelNo()}, {"stream type", "sub stream"}, {"auto connect", true}};
  // params.json points into this array, so it must live until startPreview() has returned.
  const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
  _Stream_Params_ params;
  params.receiver = this;
  // Comes back as the user argument of pictureCb(), a static function that has no other way to
  // reach the dialog.
  params.user = this;
  params.json = json.constData();
  params.pictureCallback = &PreviewVideoSetting::pictureCb;
  m_previewHandle = DevSessionHandle::startPreview(m_device, params);
  // Starts the throttle afresh, so a picture arriving within the first gap after the start is
  // dropped.
  s_oldtime = monotonicMs();
  if (m_previewHandle) {
    m_ui->PictureStream->setPreviewID(m_device, m_previewHandle.get());
    // Counting from the start gives the stream the full stall time before onRedraw() steps in.
    m_lastPictureTime = m_clock();
    m_redrawTimer->start();
    DeviceIteminfo* device = channelDevice();
    // A relayed session is shown for a limited time, after which onRelayStop() ends it; a relay
    // mode of 0 sets no limit.
    if (device && device->m_relayMode != 0) m_relayTimer->start(kRelayStopMs);
    return;
  }
  setEnabled(false);
  QVNotice::show(QVNoticeType::Failure, coreText(kPictureTextNoStream));
}

// Ends the session and leaves an empty handle. onPicture() and onRelayStop() test that handle to
// tell whether a session is running, and a second call finds nothing to stop.
void PreviewVideoSetting::stopPreview() {
  m_redrawTimer->stop();
  if (m_channel && m_previewHandle) m_previewHandle.stop();
  m_previewHandle = DevSessionHandle();
}

void PreviewVideoSetting::pictureCb(const QVPlayPictureInfo* picture, void* user) {
  // At most one picture per 200 ms goes on: the others are dropped here,
  // before anything is copied.
  const qint64 now = monotonicMs();
  // The comparison includes equality, so a picture exactly one gap after the last is still
  // dropped. The time advances only for a picture let through; otherwise a fast stream would keep
  // pushing it on and starve the dialog.
  if (now - s_oldtime.load() <= kPictureGapMs) return;
  s_oldtime = now;
  qvDev::pictureCallback(picture, user);
}

void PreviewVideoSetting::onPicture(const char* data, int length) {
  // A picture still queued when the session ended (the relay stop) would
  // move the frozen picture on.
  if (length <= 0 || !data || !m_previewHandle) return;
  PreviewPicStream* stream = m_ui->PictureStream;
  // A picture that does not decode leaves m_lastPictureTime alone, so a run of bad data counts as
  // a stall and onRedraw() takes over.
  if (!stream->drawPic(reinterpret_cast<const unsigned char*>(data), length)) return;
  stream->UpdataTime(QDateTime::currentDateTime());
  m_lastPicture = stream->image();
  m_lastPictureTime = m_clock();
  ++m_picturesShown;
}

void PreviewVideoSetting::onRedraw() {
  if (m_lastPicture.isNull()) return;
  // While pictures keep coming, onPicture() updates the time label and this returns early. Once
  // none has come for kStalledMs, the last picture is drawn again and the label's clock goes on.
  if (m_clock() - m_lastPictureTime < kStalledMs) return;
  m_ui->PictureStream->drawPic(m_lastPicture.copy());
  m_ui->PictureStream->UpdataTime(QDateTime::currentDateTime());
}

void PreviewVideoSetting::onRelayStop() {
  if (!m_previewHandle) return;
  QVNotice::show(QVNoticeType::Information, coreText(kPictureTextRelayStop));
  // This also stops the redraw timer, which is why it is started again below. With no session
  // left, m_lastPictureTime no longer moves, so every later tick past the stall time redraws.
  stopPreview();
  // The time label keeps running over the frozen picture.
  m_redrawTimer->start();
}

// ---- Sending and answers ---------------------------------------------------------

void PreviewVideoSetting::setMessage(const QString& text) {
  m_ui->mInfoLabel->setText(text);
  // Paints at once instead of waiting for the event loop, so the text is visible even if the
  // calling code goes on working.
  m_ui->mInfoLabel->repaint();
}

// Each page has a single pending text, so a tick sends at most one colour set and one light set,
// however often a slider moved in between. Both may go out in the same tick, and each is counted
// as a request of its own.
void PreviewVideoSetting::setAllInfo() {
  if (!m_device || !channelDevice()) return;
  if (!m_pendingRgbJson.isEmpty()) {
    m_device->setParam(envelope(kPictureColourMessage, channelNo(), true), QString::fromUtf8(m_pendingRgbJson),
                       kPictureColourMessage, this);
    // From here the set is tracked by m_requests instead of the pending text. Clearing it also
    // keeps the next tick from sending it again.
    m_pendingRgbJson.clear();
    m_requests.setSent();
    setMessage(pictureStatusText(kPictureTextSending));
    armAnswerDeadline();
  }
  if (!m_pendingLightJson.isEmpty()) {
    // Unlike the colour set, the light set's envelope has no "data" key.
    m_device->setParam(envelope(kPictureLightMessage, channelNo(), false), QString::fromUtf8(m_pendingLightJson),
                       kPictureLightMessage, this);
    m_pendingLightJson.clear();
    m_requests.setSent();
    setMessage(pictureStatusText(kPictureTextSending));
    armAnswerDeadline();
  }
}

// Receives pictures, query answers and set results as events. The type is checked before each
// cast, because the cast itself does not verify the event's class.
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
  // One timer watches all requests, so it may stop only when the load, the sets and the on-screen
  // text save are all settled.
  if (!m_requests.anythingOut()) m_answerTimer->stop();
}

// Reads the answer into its page's block, enables the page if the answer was usable, and reports
// to m_requests in either case. An unusable answer must be reported as well, or the load would
// never complete.
void PreviewVideoSetting::onQueryAnswer(int message, const QByteArray& answer) {
  int text = 0;
  bool completed = false;
  if (message == kPictureColourMessage) {
    m_rgbValid = m_rgbInfo.read(answer);
    if (m_rgbValid) {
      initRgbValue();
      m_ui->groupBox_rgb->setEnabled(true);
    }
    // The re-read that follows a restore of the defaults ends here, usable or not, and frees the
    // button.
    if (m_defaultPending) {
      m_defaultPending = false;
      m_ui->m_pBtnDefault->setEnabled(true);
    }
    // For such a re-read the page is no longer registered, so this returns false and the status
    // line is left alone.
    completed = m_requests.queryAnswered(PictureRequests::Page::Colour, m_rgbValid, text);
  } else if (message == kPictureLightMessage) {
    const bool usable = m_lightInfo.read(answer);
    if (usable) {
      initLightInfo();
      m_ui->groupBox_light->setEnabled(true);
    }
    completed = m_requests.queryAnswered(PictureRequests::Page::Light, usable, text);
  } else if (message == kPictureOsdMessage) {
    qDebug() << "live:" << answer;
    const bool usable = readLiveAnswer(answer);
    if (usable) m_ui->groupBox_name->setEnabled(true);
    completed = m_requests.queryAnswered(PictureRequests::Page::Osd, usable, text);
  }
  if (completed) loadCompleted(text);
}

void PreviewVideoSetting::loadCompleted(int text) {
  setMessage(pictureStatusText(text));
  // A set may already be waiting or under way when the load ends. The dialog then stays locked,
  // and batchOver() releases it later.
  if (!m_requests.setsOut() && m_pendingRgbJson.isEmpty() && m_pendingLightJson.isEmpty()) allowClose(true);
}

// Result 0 is success. The set is counted off whatever the result, so a refused set cannot hold
// the dialog open.
void PreviewVideoSetting::onSetAnswer(int message, int result) {
  int text = 0;
  bool over = false;
  if (message == kPictureColourMessage) {
    // After a restore the dialog does not know the device's new values, so it asks for them again.
    if (result == 0 && m_defaultPending) getRgbInfo();
    over = m_requests.setAnswered(result == 0, text);
  } else if (message == kPictureLightMessage) {
    over = m_requests.setAnswered(result == 0, text);
  } else if (message == kPictureOsdMessage) {
    // Enabled after a failure too, so the operator can try again.
    m_ui->m_pBtnApply->setEnabled(true);
    over = m_requests.osdSaveAnswered(result == 0, text);
  }
  if (over) batchOver(text);
}

void PreviewVideoSetting::batchOver(int text) {
  setMessage(pictureStatusText(text));
  // The counterpart of the test in loadCompleted(): a batch that ends during the first load leaves
  // the release to the load, so whichever finishes last allows closing.
  if (!m_requests.loading() && m_pendingRgbJson.isEmpty() && m_pendingLightJson.isEmpty()) allowClose(true);
}

// Makes a left press on a slider's groove jump to that point. Other events, and presses on the
// handle, go on to the base class.
bool PreviewVideoSetting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* slider = qobject_cast<QSlider*>(watched);
    if (slider && mouse->button() == Qt::LeftButton && slider->width() > 0) {
      // The option is filled by hand, because the slider's own initStyleOption() is protected. The
      // style needs the range and position to work out where the handle lies.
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
        // Whole-number scaling along the width: with a range of 0 to 99 and a slider 200 wide, a
        // press at x 100 gives 99 * 100 / 200 = 49.
        const int value = slider->minimum() + (slider->maximum() - slider->minimum()) * x / slider->width();
        // setValue() emits valueChanged, so a jump reaches the same slots as a drag.
        if (value != slider->value()) slider->setValue(value);
        return true;
      }
    }
  }
  return Widget_DialogBase::eventFilter(watched, event);
}
