// The picture settings dialog on the offscreen platform, bound to channel 2
// of an IP camera whose device object hands its requests to a worker that
// holds them; the test answers them as the device would. The send timer is
// stopped and ticked by the test. The device object has no login here, so
// the live session does not open and the dialog is disabled as for a
// failed session: buttons are worked through their slots. A second fixture
// binds a device object whose live session opens, for the picture's redraw
// and the relay stop, on a clock the test moves. Also the live picture
// widget's labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "preview/HeldParamQueue.h"
#include "preview/PreviewTestSupport.h"
#include "previewextras/picture/PictureSessionDev.h"
#include "previewextras/picture/PreviewPicStream.h"
#include "previewextras/picture/PreviewVideoSetting.h"
#include "previewextras/picture/PreviewVideoSettingForm.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/devBase.h"

namespace {

QJsonObject object(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Stores the channel's row, or fails to.
class ChannelStore : public QVGroupChannelStoreApi {
 public:
  bool modChannel(const qvChannelData& channel) override {
    stored << channel.itemName();
    return ok;
  }
  bool ok = true;
  QStringList stored;
};

QJsonObject osdObject(int ch) {
  return QJsonObject{{"ch", ch},           {"ChnNamePos_X", 100 + ch}, {"ChnNamePos_Y", 60},
                     {"DateTimePos_X", 400}, {"DateTimePos_Y", 500},   {"ChnName", QStringLiteral("Cam %1").arg(ch)},
                     {"NewNameFlag", 0},   {"ChnNameFlag", 1},        {"PreviewTimeFlag", 1},
                     {"RecTimeFlag", 1},   {"TimeMode", 0},           {"DateMode", 1},
                     {"Covert", 0},        {"ColorArr", QJsonArray{QJsonArray{1, 2, 3, 4}}}};
}

class PictureDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareChannel();
    object_ = devBase::createDev(QV_VENDOR_QV);
    open(object_);
  }
  void TearDown() override {
    dialog.reset();
    device->m_dev = nullptr;
    devBase::destroyDev(&object_);
    devBase::setMessageQueue(qvDevWrap::existingDevWrap());
  }
  void prepareChannel() {
    previewtest::prepare();
    devBase::setMessageQueue(&queue);
    device = devices.addDevice(7);
    QJsonObject info{{"PageControl2", 1 << 27}, {"UiType", 3}};
    device->m_paramWrap->init(4, info, 0);
    channel = devices.channel(7, 2);
    channel->setTreeItemName(QStringLiteral("Door"));
  }
  // The dialog on channel 2 of the device object, on the test's clock.
  void open(devBase* deviceObject) {
    device->m_dev = deviceObject;
    dialog = std::make_unique<PreviewVideoSetting>();
    dialog->sendTimer()->stop();
    dialog->setClock([this] { return now; });
    dialog->show();
    dialog->setChannel(deviceObject, channel);
    ui = dialog->form();
  }
  // The index of the last request of the page (query or set).
  int last(int page, bool set) const {
    for (int i = int(queue.held.size()) - 1; i >= 0; --i)
      if (queue.held[size_t(i)].page == page && queue.held[size_t(i)].set == set) return i;
    return -1;
  }
  void answer(int page, const QByteArray& reply) {
    const int i = last(page, false);
    ASSERT_GE(i, 0) << page;
    queue.answer(size_t(i), 0, reply.constData());
  }
  void answerSet(int page, int result) {
    const int i = last(page, true);
    ASSERT_GE(i, 0) << page;
    queue.answer(size_t(i), result);
  }
  int sets(int page) const {
    int n = 0;
    for (const auto& h : queue.held) n += h.set && h.page == page;
    return n;
  }
  QByteArray osdArray(int count) const {
    QJsonArray a;
    for (int ch = 0; ch < count; ++ch) a.append(osdObject(ch));
    return QJsonDocument(a).toJson();
  }
  void loadAll() {
    answer(508, R"({"Chroma":10,"Brightness":20,"contrast":30,"saturation":40})");
    answer(715, R"({"chn":2,"FloodLightMode":0,"FloodLightValue":20,"LineOutVolume":0})");
    answer(573, osdArray(4));
    ASSERT_TRUE(qvtest::waitUntil([&] { return dialog->closeAllowed(); }, 5000));
  }
  bool enabled(QWidget* w) const { return w->isEnabledTo(dialog.get()); }

  previewtest::HeldParamQueue queue;
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  devBase* object_ = nullptr;
  DeviceIteminfo* device = nullptr;
  qvChannelData* channel = nullptr;
  std::unique_ptr<PreviewVideoSetting> dialog;
  PreviewVideoSettingForm* ui = nullptr;
  qint64 now = 1000000;
};

TEST_F(PictureDialog, BindingAsksTheThreeBlocksOfTheChannelAndWaits) {
  ASSERT_EQ(queue.queries().size(), 3u);
  EXPECT_FALSE(dialog->isEnabled()) << "no live session without a login";
  EXPECT_EQ(services.notices(), QStringList{"T165"});
  const QJsonObject colour = object(queue.held[size_t(last(508, false))].request);
  EXPECT_EQ(colour.value("type").toInt(), 2);
  EXPECT_EQ(colour.value("data").toString("x"), QString());
  EXPECT_EQ(object(queue.held[size_t(last(715, false))].request).value("type").toInt(), 2);
  EXPECT_EQ(object(queue.held[size_t(last(573, false))].request).value("type").toInt(), 1000);
  EXPECT_FALSE(dialog->closeAllowed());
  EXPECT_EQ(ui->tabWidget->count(), 3);
  for (QWidget* box : {ui->groupBox_name, ui->groupBox_rgb, ui->groupBox_light}) EXPECT_FALSE(enabled(box));
}

TEST_F(PictureDialog, TheLoadCompletesOnTheLastAnswer) {
  // The colour answer enables its page at once; the close button waits.
  answer(508, R"({"Chroma":10,"Brightness":300,"contrast":30,"saturation":40})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return enabled(ui->groupBox_rgb); }, 5000));
  EXPECT_FALSE(dialog->closeAllowed());
  EXPECT_EQ(ui->mBrightnessSlider->maximum(), 255) << "UI type 3";
  EXPECT_EQ(ui->mBrightnessSlider->value(), 255) << "mended: 300 shows 255";
  EXPECT_TRUE(ui->mInfoLabel->text().isEmpty());
  EXPECT_EQ(sets(508), 0) << "loading sends nothing";
  // An on-screen text array without channel 2 is unusable.
  answer(573, osdArray(2));
  answer(715, R"({"chn":2})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return dialog->closeAllowed(); }, 5000));
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T51"));
  EXPECT_FALSE(enabled(ui->groupBox_name));
  EXPECT_TRUE(enabled(ui->groupBox_light));
}

TEST_F(PictureDialog, MovesBetweenTwoTicksLeaveAsOneSetWithTheLatestValues) {
  loadAll();
  ui->mBrightnessSlider->setValue(25);
  ui->mBrightnessSlider->setValue(40);
  ui->m_pSetSirenValue->setValue(3);
  ui->m_pSetSirenValue->setValue(5);
  EXPECT_FALSE(dialog->closeAllowed()) << "a change is pending";
  EXPECT_EQ(sets(508) + sets(715), 0) << "nothing leaves before the tick";
  dialog->setAllInfo();
  ASSERT_EQ(sets(508), 1);
  ASSERT_EQ(sets(715), 1);
  const auto& colour = queue.held[size_t(last(508, true))];
  EXPECT_EQ(object(colour.request).value("type").toInt(), 2);
  const QJsonObject rgb = object(colour.data);
  EXPECT_EQ(rgb.value("key").toInt(), 1);
  EXPECT_EQ(rgb.value("Brightness").toInt(), 40);
  EXPECT_EQ(rgb.value("Chroma").toInt(), 10);
  const auto& light = queue.held[size_t(last(715, true))];
  EXPECT_FALSE(object(light.request).contains("data"));
  const QJsonObject siren = object(light.data);
  EXPECT_EQ(siren.value("LineOutVolume").toInt(), 5);
  EXPECT_EQ(siren.value("AudioAlarmSwitch").toInt(), 1);
  EXPECT_EQ(siren.value("OperBtn").toInt(), 1);
  EXPECT_FALSE(siren.contains("SirenValue"));
  EXPECT_EQ(ui->m_pSirenControl->currentIndex(), 1);
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T19"));
  dialog->setAllInfo();
  EXPECT_EQ(sets(508) + sets(715), 2) << "an empty tick sends nothing";

  answerSet(508, 0);
  QTest::qWait(50);
  EXPECT_FALSE(dialog->closeAllowed()) << "the light set is still out";
  answerSet(715, -1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return dialog->closeAllowed(); }, 5000));
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T17"));
}

TEST_F(PictureDialog, AnAnswerThatNeverComesEndsAsAFailure) {
  loadAll();
  dialog->answerTimer()->setInterval(100);
  ui->mContrastSlider->setValue(50);
  dialog->setAllInfo();
  QTest::qWait(20);
  EXPECT_FALSE(dialog->closeAllowed()) << "the set is held";
  ASSERT_TRUE(qvtest::waitUntil([&] { return dialog->closeAllowed(); }, 5000)) << "mended: not unclosable";
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T17"));
  // Its late answer changes nothing.
  answerSet(508, 0);
  QTest::qWait(20);
  EXPECT_TRUE(dialog->closeAllowed());
}

TEST_F(PictureDialog, RestoringDefaultsReadsTheColoursAgain) {
  loadAll();
  dialog->SetDefault();
  EXPECT_FALSE(enabled(ui->m_pBtnDefault));
  dialog->setAllInfo();
  EXPECT_EQ(object(queue.held[size_t(last(508, true))].data).value("key").toInt(), 6);
  const size_t queries = queue.queries().size();
  answerSet(508, 0);
  ASSERT_TRUE(qvtest::waitUntil([&] { return queue.queries().size() == queries + 1; }, 5000));
  answer(508, R"({"Chroma":1,"Brightness":2,"contrast":3,"saturation":4})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return enabled(ui->m_pBtnDefault); }, 5000));
  EXPECT_EQ(ui->mSaturationSlider->value(), 4);
  EXPECT_EQ(sets(508), 1) << "the re-read sends nothing";
}

TEST_F(PictureDialog, APressOnTheGroovePutsTheSliderThere) {
  loadAll();
  ui->tabWidget->setCurrentWidget(ui->tab_3);
  QSlider* light = ui->m_pSetLightValue;
  ASSERT_GT(light->width(), 20);
  const int x = light->width() * 3 / 4;
  QTest::mousePress(light, Qt::LeftButton, Qt::NoModifier, QPoint(x, light->height() / 2));
  EXPECT_EQ(light->value(), 100 * x / light->width());
  QTest::mouseRelease(light, Qt::LeftButton, Qt::NoModifier, QPoint(x, light->height() / 2));
  dialog->setAllInfo();
  const QJsonObject set = object(queue.held[size_t(last(715, true))].data);
  EXPECT_EQ(set.value("FloodLightValue").toInt(), 100 * x / light->width());
  EXPECT_EQ(set.value("FloodLightMode").toInt(), 1);
}

TEST_F(PictureDialog, ApplySendsTheArrayWithTheMovedLabelOnly) {
  loadAll();
  PreviewPicStream* picture = ui->PictureStream;
  EXPECT_EQ(ui->lineEdit_name->text(), QStringLiteral("Cam 2"));
  EXPECT_EQ(picture->m_namePos, QPoint(51, 30)) << "102 units";
  // Drag the name label 40 px right with the mouse.
  const QPoint grab = picture->nameLabel()->geometry().center();
  QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, grab);
  for (int dx = 10; dx <= 40; dx += 10) {
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
  }
  EXPECT_EQ(picture->m_namePos, QPoint(91, 30));
  dialog->setLiveInfo();
  EXPECT_FALSE(enabled(ui->m_pBtnApply));
  EXPECT_FALSE(dialog->closeAllowed());
  const auto& save = queue.held[size_t(last(573, true))];
  EXPECT_EQ(object(save.request).value("type").toInt(), 2000);
  const QJsonArray sent = QJsonDocument::fromJson(save.data.toUtf8()).array();
  ASSERT_EQ(sent.size(), 4);
  for (int ch : {0, 1, 3}) EXPECT_EQ(sent.at(ch).toObject(), osdObject(ch)) << ch;
  const QJsonObject two = sent.at(2).toObject();
  EXPECT_EQ(two.value("ChnNamePos_X").toInt(), 182) << "moved: 91 px";
  EXPECT_EQ(two.value("ChnNamePos_Y").toInt(), 60) << "not moved: kept";
  EXPECT_EQ(two.value("DateTimePos_X").toInt(), 400);
  EXPECT_EQ(two.value("ChnName").toString(), QStringLiteral("Cam 2"));
  EXPECT_EQ(two.value("ColorArr"), osdObject(2).value("ColorArr"));
  answerSet(573, 0);
  ASSERT_TRUE(qvtest::waitUntil([&] { return dialog->closeAllowed(); }, 5000));
  EXPECT_TRUE(enabled(ui->m_pBtnApply));
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T18"));
}

TEST_F(PictureDialog, CopyingTheNameToTheClient) {
  qvtest::ScopedService<QVGroupChannelStoreApi, ChannelStore> store;
  loadAll();
  dialog->modifyChannelName(QStringLiteral("Gate"));
  EXPECT_EQ(channel->itemName(), QStringLiteral("Gate"));
  EXPECT_EQ(store->stored, QStringList{"Gate"});
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T145"));
  // mended: a failed rename leaves the tree with the stored name
  store->ok = false;
  dialog->modifyChannelName(QStringLiteral("Yard"));
  EXPECT_EQ(channel->itemName(), QStringLiteral("Gate"));
  EXPECT_EQ(ui->mInfoLabel->text(), QStringLiteral("T141"));
  EXPECT_EQ(store->stored.size(), 2);
  EXPECT_EQ(sets(573), 0) << "the device is not addressed";
}

// The dialog on a device object whose live session opens: the redraw of a
// stalled picture and the end of the picture on a relay login. Pictures are
// posted as the session's callback posts them; timers are fired by the test.
class PictureDialogLive : public PictureDialog {
 protected:
  void SetUp() override { prepareChannel(); }
  void start(bool relay) {
    device->m_relayMode = relay ? 1 : 0;
    open(&live);
    ASSERT_TRUE(dialog->isPreviewing());
    ASSERT_EQ(live.starts, 1);
  }
  // Delivers one picture of the bytes, as the live session's callback does.
  void post(const QByteArray& bytes) {
    QCoreApplication::postEvent(dialog.get(), new QPicDataEvent(EVT_PICTURE_DATA, bytes.constData(),
                                                                int(bytes.size()), 0, dialog.get()));
    QCoreApplication::sendPostedEvents(dialog.get(), EVT_PICTURE_DATA);
  }
  static QByteArray png(const QColor& colour) {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  static void fire(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }
  // Sets the time label to a time long past: a redraw writes the current one.
  QString ageTimeLabel() {
    ui->PictureStream->UpdataTime(QDateTime(QDate(2019, 3, 5), QTime(13, 7, 9)));
    return ui->PictureStream->timeLabel()->text();
  }
  QRgb shown() const { return ui->PictureStream->image().pixel(0, 0); }

  PictureSessionDev live;
};

TEST_F(PictureDialogLive, AStalledPictureIsDrawnAgainWithTheTimeRunning) {
  start(false);
  EXPECT_FALSE(dialog->relayTimer()->isActive()) << "not a relay login";
  QTimer* redraw = dialog->redrawTimer();
  ASSERT_TRUE(redraw->isActive());
  EXPECT_EQ(redraw->interval(), PreviewVideoSetting::kRedrawIntervalMs);
  EXPECT_FALSE(redraw->isSingleShot());
  QLabel* time = ui->PictureStream->timeLabel();

  // No picture comes: the black placeholder shows once 401 ms have passed
  // since the session opened.
  QString aged = ageTimeLabel();
  now += PreviewVideoSetting::kStalledMs - 1;
  fire(redraw);
  EXPECT_TRUE(ui->PictureStream->image().isNull()) << "not stalled yet";
  EXPECT_EQ(time->text(), aged);
  now += 1;
  fire(redraw);
  ASSERT_FALSE(ui->PictureStream->image().isNull()) << "the placeholder";
  EXPECT_EQ(qGray(shown()), 0);
  EXPECT_NE(time->text(), aged);

  // A picture arrives; the stall counts from it. Bytes that do not decode
  // are no picture: the last one is drawn again.
  post(png(Qt::red));
  ASSERT_EQ(dialog->picturesShown(), 1);
  EXPECT_EQ(shown(), QColor(Qt::red).rgb());
  aged = ageTimeLabel();
  now += PreviewVideoSetting::kStalledMs - 1;
  post(QByteArray("\x01\x02\x03", 3));
  fire(redraw);
  EXPECT_EQ(time->text(), aged) << "a picture came 400 ms ago";
  now += 1;
  fire(redraw);
  EXPECT_NE(time->text(), aged);
  EXPECT_EQ(shown(), QColor(Qt::red).rgb());
  // And again on every tick while the stream stays still.
  aged = ageTimeLabel();
  now += PreviewVideoSetting::kRedrawIntervalMs;
  fire(redraw);
  EXPECT_NE(time->text(), aged);
  EXPECT_EQ(dialog->picturesShown(), 1);
}

TEST_F(PictureDialogLive, ARelayLoginEndsThePictureAfterFiveMinutes) {
  start(true);
  QTimer* relay = dialog->relayTimer();
  ASSERT_TRUE(relay->isActive());
  EXPECT_EQ(relay->interval(), 300000);
  EXPECT_TRUE(relay->isSingleShot());
  post(png(Qt::red));
  ASSERT_EQ(dialog->picturesShown(), 1);

  // The five minutes pass: a notice, and the session ends once.
  fire(relay);
  EXPECT_FALSE(dialog->isPreviewing());
  EXPECT_EQ(live.stops, 1);
  EXPECT_EQ(services.notices(), QStringList{"T996"});
  // The picture stays frozen, even for a picture still on its way.
  post(png(Qt::blue));
  EXPECT_EQ(shown(), QColor(Qt::red).rgb());
  EXPECT_EQ(dialog->picturesShown(), 1);
  // Its time label keeps running.
  ASSERT_TRUE(dialog->redrawTimer()->isActive());
  const QString aged = ageTimeLabel();
  now += PreviewVideoSetting::kStalledMs;
  fire(dialog->redrawTimer());
  EXPECT_NE(ui->PictureStream->timeLabel()->text(), aged);
  EXPECT_EQ(shown(), QColor(Qt::red).rgb());
  // A second expiry does nothing more.
  fire(relay);
  EXPECT_EQ(services.notices(), QStringList{"T996"});

  // The pages keep working.
  loadAll();
  ui->mBrightnessSlider->setValue(60);
  dialog->setAllInfo();
  ASSERT_EQ(sets(508), 1);
  EXPECT_EQ(object(queue.held[size_t(last(508, true))].data).value("Brightness").toInt(), 60);
  // Closing stops nothing further.
  dialog.reset();
  EXPECT_EQ(live.stops, 1);
  EXPECT_EQ(live.foreignStops, 0);
}

TEST(PreviewPicStream, LabelsStayInsideThePicture) {
  previewtest::prepare();
  PreviewPicStream w;
  w.setFixedSize(352, 288);
  w.show();
  w.InitPos(QStringLiteral("Gate"), QPoint(-5, 400), QPoint(400, -3));
  QLabel* name = w.nameLabel();
  QLabel* time = w.timeLabel();
  EXPECT_EQ(w.m_namePos, QPoint(0, 288 - name->height()));
  EXPECT_EQ(w.m_timePos, QPoint(352 - time->width(), 0));

  // Drags: a move past an edge is refused, one exactly at it accepted.
  w.InitPos(QStringLiteral("Gate"), QPoint(100, 100), QPoint(100, 100));
  const QPoint grab(102, 102);  // where both overlap: the name wins
  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, grab);
  EXPECT_EQ(w.dragLabel(), 0);
  const struct {
    QPoint to;
    QPoint at;
  } moves[] = {
      {grab + QPoint(20, 0), QPoint(120, 100)},
      {grab + QPoint(400, 0), QPoint(120, 100)},  // past the right edge: stays
      {grab + QPoint(20 + 352 - name->width() - 120, 0), QPoint(352 - name->width(), 100)},  // exactly at it
      {grab + QPoint(20, -200), QPoint(352 - name->width(), 100)},                         // above the top
  };
  QPoint last = grab;
  for (const auto& m : moves) {
    QMouseEvent move(QEvent::MouseMove, m.to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    EXPECT_EQ(w.m_namePos, m.at) << m.to.x() << "," << m.to.y();
    last = m.to;
  }
  EXPECT_EQ(w.m_timePos, QPoint(100, 100));
  // A press outside both labels drags nothing.
  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 280));
  EXPECT_EQ(w.dragLabel(), -1);

  w.HideOrShowLab(false);
  EXPECT_FALSE(name->isVisible());
  EXPECT_FALSE(time->isVisible());
  w.HideOrShowLab(true);
  EXPECT_TRUE(time->isVisible());
}

TEST(PreviewPicStream, TimeTextByFormat) {
  previewtest::prepare();
  PreviewPicStream w;
  const QDateTime when(QDate(2019, 3, 5), QTime(13, 7, 9));
  const struct {
    int date, time;
    QString text;
  } cases[] = {
      {0, 0, "03-05-2019 13:07:09"},
      {1, 0, "2019-03-05 13:07:09"},
      {2, 0, "05-03-2019 13:07:09"},
      {1, 1, "2019-03-05 01:07:09 " + when.toString("AP")},
  };
  for (const auto& c : cases) {
    w.InitFormat(c.date, c.time);
    w.UpdataTime(when);
    EXPECT_EQ(w.timeLabel()->text(), c.text) << c.date << " " << c.time;
  }
  w.InitFormat(3, 0);
  w.UpdataTime(when.addSecs(1));
  EXPECT_EQ(w.timeLabel()->text(), cases[3].text) << "a format outside the table keeps the text";
  // Pictures: one that does not decode leaves the held one.
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  w.drawPic(red);
  const unsigned char junk[] = {1, 2, 3};
  EXPECT_FALSE(w.drawPic(junk, 3));
  EXPECT_EQ(w.image().pixel(0, 0), QColor(Qt::red).rgb());
}

}  // namespace
