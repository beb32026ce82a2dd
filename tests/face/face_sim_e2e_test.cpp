// The face service against two simulated devices, through real device
// objects and their face channels: a snapshot search on the first runs its
// exchange to the end while the second's face channel comes up (and is
// asked for its groups), every follow-up going to the first; and a matched
// face alarm of the first reaches the live list by the report route with
// its match.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "face/protocol/FaceRequests.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/DiskThreadWrap.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

using qvtest::kSimWaitMs;
const char* const kSimConfig = "[device]\nchannels=2\n[user admin]\npassword=admin1\nadmin=1\n";

// A device of the test logged in to its simulator, offering face alarms and
// face operations as its device information would say.
struct FaceDevice {
  std::unique_ptr<devsim::DevSimServer> sim;
  DeviceIteminfo device;
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = nullptr;
  QJsonObject info{{"ControlBitArray", QJsonArray{0xC0}}};  // face alarms (bit 6), face operations (bit 7)

  ::testing::AssertionResult start(const char* host, quint64 id) {
    sim = devsimtest::StartSim(kSimConfig, host, 120000);
    if (!sim) return ::testing::AssertionFailure() << "no simulator on " << host;
    device.m_ID = id;
    device.m_name = QStringLiteral("Device %1").arg(id);
    ::testing::AssertionResult in = qvtest::loginToSim(*sim, &device, rec, &loginTag, &sdk);
    if (!in) return in;
    device.m_paramWrap = new QVDevParamWrap(&device);
    device.m_paramWrap->init(0, info, 0);
    return ::testing::AssertionSuccess();
  }
  // Opens the face channel as the device object does after a login.
  void openFaceChannel() { device.queryDevInfo(); }
  std::vector<std::string> texts() const { return sim->Services().Alarms().TextsReceived(); }
  int received(const char* type) const {
    int n = 0;
    for (const std::string& t : texts())
      if (t.find(std::string("\"") + type + "\"") != std::string::npos) ++n;
    return n;
  }
  // The logout ends the face sessions and destroys the SDK object.
  ~FaceDevice() {
    if (device.m_dev == sdk) sdk = nullptr;
    device.logout();
    if (sdk) devBase::destroyDev(&sdk);
    rec.Drain();
  }
};

class FaceSim : public ::testing::Test {
 protected:
  void SetUp() override {
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    ServiceRegistry::instance().install<QVFaceOperateApi, FaceOperateObj>(
        std::shared_ptr<FaceOperateObj>(&face, [](FaceOperateObj*) {}));
  }
  void TearDown() override { ServiceRegistry::instance().remove<QVFaceOperateApi>(); }

  qvtest::TempDir dir;
  DiskThreadWrap store;
  FaceOperateObj face{nullptr, &store, QString::fromStdString(dir.file("facePicChche"))};
};

TEST_F(FaceSim, FollowUpsStayWithTheSearchedDeviceWhileAnotherComesUp) {
  FaceDevice first, second;
  ASSERT_TRUE(first.start("127.0.0.1", 1));
  ASSERT_TRUE(second.start("127.0.0.2", 2));
  QSignalSpy groups(&face, &FaceOperateObj::updateAlarmGrpReq);
  first.openFaceChannel();
  ASSERT_TRUE(qvtest::waitUntil([&] { return first.device.m_faceGroupsLoaded; }, kSimWaitMs));
  EXPECT_EQ(first.device.m_faceGroups.value(1).value("Name").toString(), "Staff");

  // The search on the first; as soon as its total is in, the second's face
  // channel comes up.
  QSignalSpy total(&face, &FaceOperateObj::updatePageCountReq);
  QSignalSpy page(&face, &FaceOperateObj::updatePicForPageReq);
  const FaceRequests::SearchSpan span{QDateTime(QDate(2024, 4, 30), QTime(0, 0), Qt::LocalTime),
                                      QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59), Qt::LocalTime),
                                      {0, 1}};
  const QByteArray search = FaceRequests::text(FaceRequests::searchSnapedFaces(span, {1, 2}));
  face.OnOperateRsp(search.constData(), search.size(), &first.device);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !total.isEmpty(); }, kSimWaitMs));
  EXPECT_EQ(total.first().first().toInt(), 80);
  second.openFaceChannel();
  ASSERT_TRUE(qvtest::waitUntil([&] { return second.device.m_faceGroupsLoaded && !page.isEmpty(); }, kSimWaitMs));
  EXPECT_EQ(face.m_pageFaceList.size(), 30);

  // A later page, after the second came up: still the first.
  page.clear();
  face.getPicForPage(60);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !page.isEmpty(); }, kSimWaitMs));
  ASSERT_EQ(face.m_pageFaceList.size(), 20);
  EXPECT_EQ(face.m_pageFaceList.last().value("UUId").toInt(), 10040);
  EXPECT_FALSE(QByteArray::fromBase64(face.m_pageFaceList.first().value("FaceImage").toString().toLatin1()).isEmpty());

  EXPECT_EQ(first.received("AI_searchSnapedFaces"), 1);
  EXPECT_EQ(first.received("AI_getSnapedFaces"), 1);
  EXPECT_EQ(first.received("AI_getSnapedFacesById"), 2);
  EXPECT_EQ(second.received("AI_getGroupConfig"), 1);
  for (const char* type : {"AI_searchSnapedFaces", "AI_getSnapedFaces", "AI_getSnapedFacesById"})
    EXPECT_EQ(second.received(type), 0) << type;
  ASSERT_EQ(groups.count(), 2);
  EXPECT_EQ(groups.at(1).at(0).toULongLong(), 2u);
}

TEST_F(FaceSim, MatchedFaceAlarmReachesTheListWithItsMatch) {
  FaceDevice dev;
  ASSERT_TRUE(dev.start("127.0.0.1", 7));
  dev.openFaceChannel();
  ASSERT_TRUE(qvtest::waitUntil([&] { return dev.device.m_faceGroupsLoaded; }, kSimWaitMs));
  // The report session, as the device object opens it after a login.
  DevSessionHandle reports = DevSessionHandle::startHumanFaceAlarmReport(dev.sdk, &dev.device);
  ASSERT_TRUE(reports);
  ASSERT_TRUE(qvtest::waitUntil([&] { return dev.sim->Services().Alarms().InfoStreams() == 1; }, kSimWaitMs));
  QList<QJsonObject> shown;
  QObject::connect(&face, &FaceOperateObj::previewFaceAlarm, [&](QJsonObject* entry) { shown.append(*entry); });
  EXPECT_EQ(dev.sim->Command("face-alarm matched 1 4"), "ok streams=1");
  EXPECT_EQ(dev.sim->Command("face-alarm unmatched 0"), "ok streams=1");
  ASSERT_TRUE(qvtest::waitUntil([&] { return shown.size() == 2; }, kSimWaitMs));
  const QJsonObject match = shown[0];
  EXPECT_EQ(match.value("alarmType").toString(), "FaceInfo");
  EXPECT_EQ(match.value("Chn").toInt(), 1);
  EXPECT_EQ(match.value("Id").toInt(), 5);
  EXPECT_EQ(match.value("GrpId").toInt(), 1);
  EXPECT_EQ(match.value("Name").toString(), "Person 5");
  EXPECT_GT(match.value("Similarity").toDouble(), 80.0);
  EXPECT_FALSE(QByteArray::fromBase64(match.value("Image1").toString().toLatin1()).isEmpty());
  EXPECT_FALSE(QByteArray::fromBase64(match.value("Image2").toString().toLatin1()).isEmpty());
  EXPECT_FALSE(match.contains("Image4")) << "stripped for the list";
  EXPECT_TRUE(match.value("UniquelyId").toString().startsWith("7-1-{"));
  EXPECT_EQ(shown[1].value("Id").toInt(), -1);
  EXPECT_FALSE(shown[1].contains("Name"));
  reports.stop();
}

}  // namespace
