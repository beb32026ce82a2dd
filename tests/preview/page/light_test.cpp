// The light and buzzer buttons of the live-view page: the block written back
// for each pair of buttons, the requests that reach the device message
// worker, the confirmation of the alarm sound, the device's refusal and
// status reports, and answers that arrive after the selection has moved.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QToolButton>

#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/PageFixture.h"
#include "preview/page/PreviewLightRequests.h"
#include "support/qt/ModalAnswers.h"
#include "ui_QVPreview.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/DeviceMessageQueue.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

using pagetest::LoginDevice;
using pagetest::PageFixture;

QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Records what the page hands to the device message worker.
class RecordingQueue : public DeviceMessageQueue {
 public:
  struct Call {
    bool set;
    int page;
    QJsonObject request;
    QJsonObject data;
    QObject* receiver;
  };
  void postSetMsgToDev(VendorType, void*, int page, const QString& request, const QString& data,
                       QObject* receiver) override {
    calls.push_back({true, page, json(request), json(data), receiver});
  }
  void postQueryMsgToDev(VendorType, void*, int page, const QString& request, QObject* receiver) override {
    calls.push_back({false, page, json(request), {}, receiver});
  }
  std::vector<Call> calls;
};

// A device-login camera of two channels with the light page, two cells
// playing them, and a device object whose requests are recorded.
class LightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoginDevice d;
    d.devType = 4;
    d.channels = 2;
    d.analog = 0;
    d.lightSetting = true;
    dev = f.loginDevice(d);
    ASSERT_NE(dev, nullptr);
    page = f.makePage();
    ui = page->form();
    page->videoScreen()->openChannels(dev->m_channels, -1, false);
    ASSERT_GE(page->videoScreen()->cells().size(), 2);
    // The device object comes after the cells, which then start no session.
    sdk = devBase::createDev(QV_VENDOR_QV);
    dev->m_dev = sdk;
    devBase::setMessageQueue(&queue);
  }
  void TearDown() override {
    devBase::setMessageQueue(nullptr);
    if (dev) dev->m_dev = nullptr;
    devBase::destroyDev(&sdk);
  }
  void select(int cell) { page->videoScreen()->setSelectedVideo(page->videoScreen()->cells().at(cell)); }
  void queryReply(const QString& block, int result = 0) {
    const QByteArray text = block.toUtf8();
    QDevDataEvent event(EVT_PARAM_QUERY_RESULT, 715, result, text.constData(), nullptr);
    QCoreApplication::sendEvent(page, &event);
  }
  void setReply(int result) {
    QDevDataEvent event(EVT_PARAM_SET_RESULT, 715, result, nullptr, nullptr);
    QCoreApplication::sendEvent(page, &event);
  }
  bool light() const { return ui->m_pBtnLight->isChecked(); }
  bool buzzer() const { return ui->m_pBtnBuzzer->isChecked(); }

  PageFixture f{1};
  DeviceIteminfo* dev = nullptr;
  QVPreview* page = nullptr;
  Ui_QVPreview* ui = nullptr;
  devBase* sdk = nullptr;
  RecordingQueue queue;
};

}  // namespace

TEST(PreviewLightRequestsTable, TheBlockWrittenBackForEachPairOfButtons) {
  const QJsonObject read{{"FloodLightMode", 0}, {"AudioAlarmSwitch", 0}, {"OperBtn", 5}, {"Brightness", 60}};
  const struct {
    bool light;
    bool buzzer;
    int mode;
    int alarm;
    int oper;
  } cases[] = {{true, false, 1, 0, 2}, {false, true, 0, 1, 1}, {true, true, 1, 1, 1}, {false, false, 0, 0, 5}};
  for (const auto& c : cases) {
    const QJsonObject out = PreviewLightRequests::compose(read, c.light, c.buzzer);
    EXPECT_EQ(out.value("FloodLightMode").toInt(), c.mode) << c.light << c.buzzer;
    EXPECT_EQ(out.value("AudioAlarmSwitch").toInt(), c.alarm) << c.light << c.buzzer;
    EXPECT_EQ(out.value("OperBtn").toInt(), c.oper) << c.light << c.buzzer;
    EXPECT_EQ(out.value("Brightness").toInt(), 60) << "the device's other keys go back as read";
  }
  EXPECT_EQ(json(QString::fromUtf8(PreviewLightRequests::queryText(3))),
            (QJsonObject{{"data", ""}, {"type", 3}, {"message", 715}}));
  EXPECT_EQ(json(QString::fromUtf8(PreviewLightRequests::setHeader(3))), (QJsonObject{{"type", 3}, {"message", 715}}));
  EXPECT_FALSE(PreviewLightRequests::lightOn({}));
  EXPECT_FALSE(PreviewLightRequests::buzzerOn({{"AudioAlarmSwitch", 2}}));
}

TEST_F(LightTest, ASelectionShowsTheButtonsAndTheDevicesStateWithoutWritingIt) {
  select(1);
  EXPECT_TRUE(ui->m_pBtnLight->isVisible());
  EXPECT_TRUE(ui->m_pBtnBuzzer->isVisible());
  ASSERT_EQ(queue.calls.size(), 1u);
  EXPECT_FALSE(queue.calls[0].set);
  EXPECT_EQ(queue.calls[0].page, 715);
  EXPECT_EQ(queue.calls[0].request, (QJsonObject{{"data", ""}, {"type", 1}, {"message", 715}}));
  EXPECT_EQ(queue.calls[0].receiver, page);
  queryReply(R"({"FloodLightMode": 1, "AudioAlarmSwitch": 0, "OperBtn": 2})");
  EXPECT_TRUE(light());
  EXPECT_FALSE(buzzer());
  EXPECT_EQ(queue.calls.size(), 1u) << "a refresh writes nothing";

  // A reply that is no JSON object unchecks both.
  page->OnSelVideoQueryParam();
  queryReply(QStringLiteral("not json"));
  EXPECT_FALSE(light());
  EXPECT_FALSE(buzzer());

  // Status reports of the device: only the selected channel's count.
  emit dev->updateFloodLightBtnStatus(QJsonObject{{"chn", 0}, {"FloodLightMode", 1}, {"AudioAlarmSwitch", 1}});
  EXPECT_FALSE(light());
  emit dev->updateFloodLightBtnStatus(QJsonObject{{"chn", 1}, {"FloodLightMode", 1}, {"AudioAlarmSwitch", 1}});
  EXPECT_TRUE(light());
  EXPECT_TRUE(buzzer());

  page->videoScreen()->setSelectedVideo(nullptr);
  EXPECT_TRUE(ui->m_pBtnLight->isHidden());
}

TEST_F(LightTest, AClickReadsTheBlockAndWritesItBackWithTheButtons) {
  select(0);
  queryReply(R"({"FloodLightMode": 0, "AudioAlarmSwitch": 0, "OperBtn": 7, "Brightness": 40})");
  queue.calls.clear();
  ui->m_pBtnLight->click();
  ASSERT_EQ(queue.calls.size(), 1u);
  EXPECT_FALSE(queue.calls[0].set);
  queryReply(R"({"FloodLightMode": 0, "AudioAlarmSwitch": 0, "OperBtn": 7, "Brightness": 40})");
  ASSERT_EQ(queue.calls.size(), 2u);
  const RecordingQueue::Call& set = queue.calls[1];
  EXPECT_TRUE(set.set);
  EXPECT_EQ(set.request, (QJsonObject{{"type", 0}, {"message", 715}}));
  EXPECT_EQ(set.data, (QJsonObject{{"FloodLightMode", 1}, {"AudioAlarmSwitch", 0}, {"OperBtn", 2}, {"Brightness", 40}}));
  setReply(0);
  EXPECT_TRUE(light()) << "a success changes nothing";

  // The alarm sound asks first: Cancel sends nothing, Yes sends the block.
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), -1).answer(QStringLiteral("Dialog_Base"), 0);
  queue.calls.clear();
  ui->m_pBtnBuzzer->click();
  EXPECT_TRUE(queue.calls.empty());
  EXPECT_TRUE(buzzer()) << "the button stays checked until the next refresh";
  ui->m_pBtnBuzzer->click();  // unchecks: no question
  ui->m_pBtnBuzzer->click();  // checks again: Yes
  ASSERT_EQ(queue.calls.size(), 2u);
  queryReply(R"({"FloodLightMode": 1, "AudioAlarmSwitch": 0, "OperBtn": 2})");
  queryReply(R"({"FloodLightMode": 1, "AudioAlarmSwitch": 0, "OperBtn": 2})");
  ASSERT_EQ(queue.calls.size(), 4u);
  EXPECT_EQ(queue.calls[2].data, (QJsonObject{{"FloodLightMode", 1}, {"AudioAlarmSwitch", 0}, {"OperBtn", 2}}))
      << "the unchecking click is written with the buttons it left";
  EXPECT_EQ(queue.calls[3].data, (QJsonObject{{"FloodLightMode", 1}, {"AudioAlarmSwitch", 1}, {"OperBtn", 1}}));
  EXPECT_EQ(answers.pending(), 0);

  // The device refuses: both buttons go off.
  setReply(0);
  setReply(-3);
  EXPECT_FALSE(light());
  EXPECT_FALSE(buzzer());
}

TEST_F(LightTest, AnswersThatArriveAfterTheSelectionMovedStayWithTheirChannel) {
  select(0);
  ui->m_pBtnLight->click();  // channel 0: light on, query sent
  select(1);                 // channel 1: refresh query sent
  ASSERT_EQ(queue.calls.size(), 3u);
  ui->m_pBtnLight->setChecked(false);

  // The refresh of channel 0 and the click's answer arrive now, after the
  // selection moved to channel 1.
  queryReply(R"({"FloodLightMode": 1, "AudioAlarmSwitch": 1, "OperBtn": 1})");
  EXPECT_FALSE(light()) << "channel 0's state is not shown on channel 1";
  queryReply(R"({"FloodLightMode": 0, "AudioAlarmSwitch": 0, "OperBtn": 0})");
  ASSERT_EQ(queue.calls.size(), 4u);
  const RecordingQueue::Call& set = queue.calls[3];
  EXPECT_TRUE(set.set);
  EXPECT_EQ(set.request.value("type").toInt(), 0) << "the click is written to the channel it was made on";
  EXPECT_EQ(set.data.value("FloodLightMode").toInt(), 1);
  EXPECT_FALSE(light()) << "and it changes nothing on channel 1";

  // Channel 1's own refresh shows.
  queryReply(R"({"FloodLightMode": 0, "AudioAlarmSwitch": 1})");
  EXPECT_FALSE(light());
  EXPECT_TRUE(buzzer());
  // Channel 0's set is refused: channel 1's buttons stay.
  setReply(-1);
  EXPECT_TRUE(buzzer());
  EXPECT_EQ(page->lightRequests().waiting(), 0);
  // An answer nobody asked for is dropped.
  queryReply(R"({"FloodLightMode": 1})");
  EXPECT_FALSE(light());
}
