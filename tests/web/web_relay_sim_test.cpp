// The relay against the simulator in process, through the bridge's slots
// as the pages' script calls them: a read of the motion page 516 answers
// the block's JSON as MainType 5, a write changes the simulator's block, a
// write the device refuses answers "result" 0; the status reports 610 and
// 611 reach the page right after its login answer and never before it, and
// a 611 cut short reports only the channels it holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <memory>
#include <string>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimAlarmChannels.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "web/SimReports.h"
#include "web/WebPageProbe.h"
#include "web/host/qvWebPage.h"

namespace {

const char* const kRelaySimConfig =
    "[device]\nname = RelaySim\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

constexpr int kWaitMs = 20000;

class WebRelaySim : public ::testing::Test, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    device = std::make_unique<DeviceIteminfo>(false);
    device->m_user = QStringLiteral("admin");
    device->m_paramWrap = new QVDevParamWrap(device.get());
    // UI type 40; face operations (ControlBitArray bit 7) for the face channel.
    QJsonObject info{{"UiType", 40}, {"ControlBitArray", QJsonArray{0x80}}};
    device->m_paramWrap->init(6, info, 0);
    ASSERT_TRUE(startSimDevice(kRelaySimConfig, device.get()));
    ASSERT_TRUE(webtest::waitForLoginStatusAnswers(rec));
    device->m_connStatus = 1;
    host = std::make_unique<WebPageProbe>();
    host->page->setDev(device.get());
    host->page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  }
  void TearDown() override {
    if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
    host.reset();
    stopSimDevice(device.get());
  }

  // Waits for the page's next message after the first `from`.
  bool nextMessage(int from) {
    return qvtest::waitUntil([&] { return host->count() > from; }, kWaitMs);
  }
  devsim::ParamBlock stored(uint16_t message) { return sim->Services().Params().Current(message).value(); }
  size_t deliverReports(int kind, size_t from) { return webtest::deliverReports(rec, device.get(), kind, from); }
  bool waitForReport(int kind, size_t from) { return webtest::waitForReport(rec, kind, from); }

  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<WebPageProbe> host;
};

QString paramMessage(int page, int type, const QString& data, int optType) {
  const QJsonObject message{{"message", page}, {"type", type}, {"data", data}, {"optType", optType}};
  return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

TEST_F(WebRelaySim, ReadWriteAndRefusedWriteOfTheMotionPage) {
  // Read all channels: the block's own bytes in the page's JSON.
  host->paramFromPage(paramMessage(516, 1000, QString(), 0));
  ASSERT_TRUE(nextMessage(0));
  const QJsonObject read = host->last();
  EXPECT_EQ(read.value("MainType").toInt(), 5);
  EXPECT_EQ(read.value("SubType").toInt(-1), 0);
  const QJsonObject readData = read.value("Data").toObject();
  EXPECT_EQ(readData.value("Page").toInt(), 516);
  const QJsonArray channels = readData.value("ParamData").toArray();
  const devsim::ParamBlock before = stored(516);
  ASSERT_EQ(channels.size(), int(before.list.size()));
  for (int c = 0; c < channels.size(); ++c) {
    EXPECT_EQ(channels.at(c).toObject().value("Sensitivity").toInt(), before.list[size_t(c)][8]) << c;
    EXPECT_EQ(channels.at(c).toObject().value("AlarmOut").toInt(), before.list[size_t(c)][54]) << c;
  }

  // Write channel 2's sensitivity: byte 8 of its block changes, nothing else.
  const int sensitivity = (before.list[2][8] + 3) & 0xFF;
  const QString change = QStringLiteral("[null, null, {\"Sensitivity\": %1}]").arg(sensitivity);
  host->paramFromPage(paramMessage(516, 2000, change, 1));
  ASSERT_TRUE(nextMessage(1));
  EXPECT_EQ(host->last(), (QJsonObject{{"MainType", 5}, {"SubType", 1},
                                       {"Data", QJsonObject{{"ParamData", QJsonObject{{"result", 1}}}, {"Page", 516}}}}));
  const devsim::ParamBlock after = stored(516);
  for (size_t c = 0; c < before.list.size(); ++c)
    for (size_t b = 0; b < before.list[c].size(); ++b)
      if (c == 2 && b == 8) {
        EXPECT_EQ(after.list[c][b], sensitivity);
      } else {
        ASSERT_EQ(after.list[c][b], before.list[c][b]) << c << "/" << b;
      }

  // The device refuses the next save: "result" 0, the block unchanged.
  ASSERT_EQ(sim->Command("refuse 216:516 18"), "ok");
  host->paramFromPage(paramMessage(516, 2000, QStringLiteral("[{\"Sensitivity\": 1}]"), 1));
  ASSERT_TRUE(nextMessage(2));
  EXPECT_EQ(host->last().value("Data").toObject().value("ParamData"), QJsonValue(QJsonObject{{"result", 0}}));
  EXPECT_EQ(stored(516).list, after.list);
}

TEST_F(WebRelaySim, WrongMemberTypesAreAnsweredErrAndDataIsNeverLogged) {
  qvtest::QtLogCapture log;
  host->paramFromPage(QStringLiteral(R"({"message": "516", "type": 1000, "data": "", "optType": 0})"));
  host->paramFromPage(QStringLiteral(R"({"message": 516, "type": 2000, "data": {"pw": "x"}, "optType": 1})"));
  ASSERT_EQ(host->count(), 2);
  EXPECT_EQ(host->at(0).value("Data").toObject(), (QJsonObject{{"ParamData", "err"}, {"Page", 0}}));
  EXPECT_EQ(host->at(1).value("SubType").toInt(), 1);
  EXPECT_EQ(host->at(1).value("Data").toObject(), (QJsonObject{{"ParamData", "err"}, {"Page", 516}}));
  // A write whose data holds a password reaches the device; its text reaches no log line.
  host->paramFromPage(paramMessage(429, 2000, QStringLiteral("{\"msgType\":\"setUser\",\"data\":{\"Password\":\"Secret-981\"}}"), 1));
  ASSERT_TRUE(nextMessage(2));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("Secret-981")) << line.toStdString();
}

TEST_F(WebRelaySim, StatusReportsOnlyAfterTheLoginAnswer) {
  // Pushed before the page has its login answer: not shown.
  size_t mark = rec.Events().size();
  ASSERT_EQ(sim->Command("report 610"), "ok mains=1");
  ASSERT_EQ(sim->Command("report 611"), "ok mains=1");
  ASSERT_TRUE(waitForReport(610, mark));
  ASSERT_TRUE(waitForReport(611, mark));
  ASSERT_EQ(deliverReports(610, mark) + deliverReports(611, mark), 2u);
  EXPECT_EQ(host->count(), 0);

  // The login answer, then the device's answers to the status requests.
  mark = rec.Events().size();
  host->requestFromPage(R"({"msgID": 1})");
  ASSERT_EQ(host->count(), 1);
  EXPECT_EQ(host->at(0).value("SubType").toInt(), 101);
  ASSERT_TRUE(waitForReport(611, mark));
  ASSERT_TRUE(waitForReport(610, mark));
  deliverReports(611, mark);
  deliverReports(610, mark);
  ASSERT_EQ(host->count(), 3);
  const QJsonObject channelStatus = host->at(1);
  EXPECT_EQ(channelStatus.value("MainType").toInt(), 3);
  EXPECT_EQ(channelStatus.value("SubType").toInt(), 611);
  const QJsonArray channels = channelStatus.value("Data").toArray();
  ASSERT_EQ(channels.size(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(channels.at(c).toObject().value("CurChnName").toString(), QString("CH%1").arg(c + 1));
    EXPECT_EQ(channels.at(c).toObject().value("ChannelNum").toInt(), c);
    EXPECT_EQ(channels.at(c).toObject().value("CurChnState").toInt(), 2);  // online
  }
  const QJsonObject allStatus = host->at(2);
  EXPECT_EQ(allStatus.value("SubType").toInt(), 610);
  EXPECT_EQ(allStatus.value("Data").toObject().value("RecordEnable").toInt(), 0xF) << "four channels enabled";
  EXPECT_TRUE(allStatus.value("Data").toObject().contains("VersFlag")) << "the simulator is a hybrid recorder";

  // A report cut inside the third element: the two channels it holds.
  mark = rec.Events().size();
  ASSERT_EQ(sim->Command("report 611 cut " + std::to_string(2 * 312 + 100)), "ok mains=1");
  ASSERT_TRUE(waitForReport(611, mark));
  deliverReports(611, mark);
  ASSERT_EQ(host->count(), 4);
  EXPECT_EQ(host->last().value("Data").toArray().size(), 2);
  // A state report of one channel (the simulator's records are long).
  mark = rec.Events().size();
  ASSERT_EQ(sim->Command("report 190 3"), "ok mains=1");
  ASSERT_TRUE(waitForReport(190, mark));
  deliverReports(190, mark);
  ASSERT_EQ(host->count(), 5);
  EXPECT_EQ(host->last().value("SubType").toInt(), 190);
  EXPECT_EQ(host->last().value("Data").toObject().value("Channel").toInt(), 3);
  EXPECT_EQ(host->last().value("Data").toObject().value("Status").toInt(), 2);
}

TEST_F(WebRelaySim, OnePagesRepliesNeverReachAnother) {
  WebPageProbe other;
  other.page->setDev(device.get());
  host->paramFromPage(paramMessage(516, 1000, QString(), 0));
  other.paramFromPage(paramMessage(517, 1000, QString(), 0));
  ASSERT_TRUE(nextMessage(0));
  ASSERT_TRUE(qvtest::waitUntil([&] { return other.count() > 0; }, kWaitMs));
  QCoreApplication::processEvents();
  ASSERT_EQ(host->count(), 1);
  ASSERT_EQ(other.count(), 1);
  EXPECT_EQ(host->last().value("Data").toObject().value("Page").toInt(), 516);
  EXPECT_EQ(other.last().value("Data").toObject().value("Page").toInt(), 517);
}

TEST_F(WebRelaySim, FaceRequestsAndRepliesBothWays) {
  // The device object opens its face channel as after a login; the page
  // hears the link state.
  device->queryDevInfo();
  ASSERT_TRUE(nextMessage(0));
  EXPECT_EQ(host->last(), (QJsonObject{{"MainType", 17}, {"SubType", 0}, {"Data", QJsonObject{{"ConStatus", true}}}}));

  host->requestFromPage(
      R"({"msgID": 136, "Data": {"msgType": "AI_getGroupConfig", "data": {"TypeFlags": 1, "Name": "Gate"}}})");
  host->requestFromPage(R"({"msgID": 136, "Data": {"msgType": "AI_getGroupConfig", "data": [1]}})");  // ignored
  ASSERT_TRUE(qvtest::waitUntil([&] { return !sim->Services().Alarms().TextsReceived().empty(); }, kWaitMs));
  const std::vector<std::string> texts = sim->Services().Alarms().TextsReceived();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(texts[0])).object(),
            (QJsonObject{{"msgType", "AI_getGroupConfig"}, {"data", QJsonObject{{"TypeFlags", 1}, {"Name", "Gate"}}}}));

  // The device's answer to the request comes back on the same channel.
  ASSERT_TRUE(nextMessage(1));
  EXPECT_EQ(host->at(1).value("MainType").toInt(), 18);
  const QJsonObject answer = host->at(1).value("Data").toObject();
  EXPECT_EQ(answer.value("msgType").toString(), "AI_getGroupConfig");
  EXPECT_EQ(answer.value("data").toObject().value("Group").toArray().at(0).toObject().value("Name").toString(), "Staff");

  // The device's own texts, in the order it sends them, one message each.
  ASSERT_EQ(sim->Command(R"(alarm-param {"msgType": "AI_getGroupConfig", "data": {"Count": 2}})"), "ok sessions=1");
  ASSERT_EQ(sim->Command(R"(alarm-param {"msgType": "AI_addGroup", "data": {"result": "success"}})"), "ok sessions=1");
  ASSERT_TRUE(qvtest::waitUntil([&] { return host->count() >= 4; }, kWaitMs));
  EXPECT_EQ(host->at(2), (QJsonObject{{"MainType", 18}, {"SubType", 0},
                                      {"Data", QJsonObject{{"msgType", "AI_getGroupConfig"},
                                                           {"data", QJsonObject{{"Count", 2}}}}}}));
  EXPECT_EQ(host->at(3).value("Data").toObject().value("msgType").toString(), "AI_addGroup");
  EXPECT_EQ(host->count(), 4);

  // The logout ends the face channel with the SDK object.
  if (device->m_dev == sdk) sdk = nullptr;
  device->logout();
}

}  // namespace
