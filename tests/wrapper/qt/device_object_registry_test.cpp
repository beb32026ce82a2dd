// The liveness registries of the device objects without a device: each
// callback posts its event only while its object, context, record or search
// is registered, with the payload and context of its row; stops and
// destroys unregister before anything is freed; a late answer never
// reaches a later object at the same address.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "DevEventRecorder.h"
#include "DevRegistryProbe.h"
#include "events/CustomEvents.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"
#include "wrapper/qt/searchBase.h"

namespace {

// Registers a session context by hand, as a start does.
_Session_Context_* Register(devBase* dev, QObject* receiver, void* user, int type, void* handle) {
  auto* context = new _Session_Context_;
  context->receiver = receiver;
  context->user = user;
  context->device = dev;
  context->eventType = type;
  context->devHandle = dev->devHandle();
  DevRegistryProbe::addSession(context, handle);
  return context;
}

bool Registered(_Session_Context_* context) { return DevRegistryProbe::hasSession(context); }

class DeviceQueue : public DeviceMessageQueue {
 public:
  void postSetMsgToDev(VendorType vendor, void* device, int page, const QString& request, const QString& data,
                       QObject* receiver) override {
    calls.push_back({vendor, device, page, request + "|" + data, receiver});
  }
  void postQueryMsgToDev(VendorType vendor, void* device, int page, const QString& request,
                         QObject* receiver) override {
    calls.push_back({vendor, device, page, request, receiver});
  }
  struct Call {
    VendorType vendor;
    void* device;
    int page;
    QString texts;
    QObject* receiver;
  };
  std::vector<Call> calls;
};

}  // namespace

TEST(DeviceObjectRegistry, DeviceCallbacksPostOnlyForLiveObjects) {
  DevEventRecorder rec;
  int user = 0;
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  ASSERT_NE(dev->devHandle(), nullptr);
  // A login that cannot start still keeps the receivers.
  EXPECT_EQ(dev->startConnect({&rec, &user, "{"}), -3);
  const unsigned char raw[5] = {1, 0, 2, 0, 3};
  qvDev::connectcallback(R"({"status": "connecting"})", dev);
  qvDev::alarmRptCallback(190, raw, sizeof raw, dev);
  qvDev::alarmJsonRptCallback("alarm", "{}", dev);  // the maker's alarms come raw only
  qvDev::connectcallback("{}", nullptr);
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Events().size(), 2u);
  EXPECT_EQ(rec.Events()[0].type, EVT_DEV_LOGIN_STATUS);
  EXPECT_EQ(rec.Events()[0].context, &user);
  EXPECT_EQ(rec.Events()[0].json["status"], "connecting");
  EXPECT_EQ(rec.Events()[1].type, EVT_DEV_ALARM_DATA);
  EXPECT_EQ(rec.Events()[1].alarmType, 190);
  EXPECT_EQ(rec.Events()[1].context, static_cast<void*>(dev));
  EXPECT_EQ(rec.Events()[1].data, std::string(reinterpret_cast<const char*>(raw), sizeof raw));

  devBase* hik = devBase::createDev(QV_VENDOR_HIK);
  EXPECT_EQ(hik->devHandle(), nullptr);
  hik->startConnect({&rec, &user, "{}"});
  qvDev::alarmJsonRptCallback("motion", R"({"channel": 2})", hik);
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Count(EVT_DEV_ALARM_JSON), 1u);
  EXPECT_EQ(rec.Of(EVT_DEV_ALARM_JSON)[0].name, "motion");
  EXPECT_EQ(rec.Of(EVT_DEV_ALARM_JSON)[0].context, static_cast<void*>(hik));

  // Logged out, an object stays registered; destroyed, it is gone.
  devBase::destroyDevs();
  EXPECT_TRUE(DevRegistryProbe::isLive(dev));
  void* const gone = dev;
  devBase::destroyDev(&dev);
  devBase::destroyDev(&hik);
  EXPECT_EQ(dev, nullptr);
  EXPECT_EQ(hik, nullptr);
  const size_t seen = rec.Events().size();
  qvDev::connectcallback("{}", gone);
  qvDev::alarmRptCallback(190, raw, sizeof raw, gone);
  ASSERT_TRUE(rec.Drain());
  EXPECT_EQ(rec.Events().size(), seen);

  devBase::destroyDev(nullptr);
  devBase* none = nullptr;
  devBase::destroyDev(&none);
  EXPECT_EQ(none, nullptr);
}

TEST(DeviceObjectRegistry, AnObjectOfAnUnknownVendorAnswersFailures) {
  devBase* dev = devBase::createDev(7);
  EXPECT_EQ(dev->devHandle(), nullptr);
  int channels = 5, analog = 5;
  EXPECT_FALSE(dev->getchNums(channels, analog));
  EXPECT_EQ(channels, -1);
  EXPECT_EQ(analog, -1);
  EXPECT_EQ(dev->getDevType(), -1);
  QJsonObject out{{"kept", 1}};
  EXPECT_FALSE(dev->getDevRsp(out));
  EXPECT_EQ(out.value("kept").toInt(), 1);
  EXPECT_EQ(dev->startPreview({}), nullptr);
  EXPECT_EQ(dev->searchRecordByDay({}), nullptr);
  EXPECT_EQ(dev->startTalkToDev({}), nullptr);
  EXPECT_EQ(DevRegistryProbe::sessions(), 0u);
  devBase::destroyDev(&dev);
}

TEST(DeviceObjectRegistry, SessionCallbacksFollowTheirContexts) {
  DevEventRecorder rec, status;
  int user = 0;
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  // A context whose start has not returned yet (no handle) is delivered to.
  _Session_Context_* starting = Register(dev, &rec, &user, EVT_PREVIEW_STATUS, nullptr);
  qvDev::sessionCallback(R"({"status": "open stream success"})", starting);
  // A face report: data to the receiver with itself as context, no status.
  int faceHandle = 0;
  _Session_Context_* face = Register(dev, &rec, &rec, EVT_FACE_ALARM_DATA, &faceHandle);
  face->devHandle = nullptr;
  qvDev::FaceAlarmDataCallBack("\x01\x00\x02", 3, "ignored", face);
  qvDev::FaceAlarmStatusCallBack(R"({"status": "x"})", face);
  // Face parameters: data to the data receiver with the status receiver as
  // context; statuses to the status receiver.
  int faceParamHandle = 0;
  _Session_Context_* param = Register(dev, &rec, &status, EVT_FACE_OP_DATA, &faceParamHandle);
  qvDev::FaceOPDataCallBack("ab", 2, param);
  qvDev::FaceOPStatusCallBack(R"({"status": "connected"})", param);
  ASSERT_TRUE(rec.Drain());
  ASSERT_TRUE(status.Drain());
  ASSERT_EQ(rec.Events().size(), 3u);
  EXPECT_EQ(rec.Events()[0].type, EVT_PREVIEW_STATUS);
  EXPECT_EQ(rec.Events()[0].context, &user);
  EXPECT_EQ(rec.Events()[1].type, EVT_FACE_ALARM_DATA);
  EXPECT_EQ(rec.Events()[1].data, std::string("\x01\x00\x02", 3));
  EXPECT_EQ(rec.Events()[1].context, &rec);
  EXPECT_EQ(rec.Events()[2].type, EVT_FACE_OP_DATA);
  EXPECT_EQ(rec.Events()[2].data, "ab");
  EXPECT_EQ(rec.Events()[2].context, &status);
  ASSERT_EQ(status.Events().size(), 1u);
  EXPECT_EQ(status.Events()[0].type, EVT_FACE_OP_DATA);
  EXPECT_EQ(status.Events()[0].json["status"], "connected");
  EXPECT_EQ(status.Events()[0].context, &status);

  // A null handle names no session: the starting context stays.
  qvDev::sessionDestroy(nullptr);
  EXPECT_TRUE(Registered(starting));
  // Forgotten by its handle, a context gets nothing more.
  qvDev::sessionDestroy(&faceHandle);
  EXPECT_FALSE(Registered(face));
  qvDev::FaceAlarmDataCallBack("late", 4, nullptr, face);
  // The destroy forgets the object's other contexts.
  devBase::destroyDev(&dev);
  EXPECT_FALSE(Registered(starting));
  EXPECT_FALSE(Registered(param));
  qvDev::sessionCallback(R"({"status": "late"})", starting);
  qvDev::FaceOPStatusCallBack(R"({"status": "late"})", param);
  ASSERT_TRUE(rec.Drain());
  ASSERT_TRUE(status.Drain());
  EXPECT_EQ(rec.Events().size(), 3u);
  EXPECT_EQ(status.Events().size(), 1u);
}

TEST(DeviceObjectRegistry, PicturesReachTheReceiverOnlyWhileTheSessionIsOpen) {
  DevEventRecorder rec;
  int user = 0;
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  int handle = 0;
  _Session_Context_* open = Register(dev, &rec, &user, EVT_PREVIEW_STATUS, &handle);
  unsigned char bytes[] = {'B', 'M', 1, 2, 3};
  const QVPlayPictureInfo picture{bytes, sizeof bytes, 77};
  qvDev::pictureCallback(&picture, open);
  bytes[2] = 9;  // the caller's buffer is its own again after the call
  const QVPlayPictureInfo empty{nullptr, 0, 0};
  qvDev::pictureCallback(&empty, open);
  // A context never registered (or one freed) is not looked into.
  _Session_Context_ stray;
  stray.receiver = &rec;
  qvDev::pictureCallback(&picture, &stray);
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Events().size(), 1u);
  EXPECT_EQ(rec.Events()[0].type, EVT_PICTURE_DATA);
  EXPECT_EQ(rec.Events()[0].data, std::string("BM\x01\x02\x03", 5)) << "a copy made at the call";
  EXPECT_EQ(rec.Events()[0].context, &user);
  devBase::destroyDev(&dev);
  EXPECT_FALSE(Registered(open));
  qvDev::pictureCallback(&picture, open);
  ASSERT_TRUE(rec.Drain());
  EXPECT_EQ(rec.Events().size(), 1u) << "nothing after the session ended";
}

TEST(DeviceObjectRegistry, RemoteTestAndUpgradeRecords) {
  DevEventRecorder rec;
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  _QVRemote_Test_ test{3, R"({"kind": 3})", &rec};
  // The wrapper refuses (no login): nothing is started and nothing kept.
  EXPECT_EQ(dev->remoteTestStart(test), nullptr);
  EXPECT_EQ(dev->upgradeStart({"{}", &rec, nullptr}), nullptr);
  EXPECT_EQ(DevRegistryProbe::records(), 0u);
  dev->upgradeStop(nullptr);
  dev->remoteTestStop(nullptr);

  // A registered record, as a start that succeeded leaves it.
  auto* record = new QVRemoteTestRecord(qvNextRegistryToken());
  record->receiver = &rec;
  auto* upgrade = new QVUpgradeRecord(qvNextRegistryToken());
  upgrade->receiver = &rec;
  int upgradeUser = 0;
  upgrade->user = &upgradeUser;
  DevRegistryProbe::addRecord(record);
  DevRegistryProbe::addRecord(upgrade);
  void* const testToken = reinterpret_cast<void*>(record->token);
  void* const upgradeToken = reinterpret_cast<void*>(upgrade->token);
  qvDev::remotTestCallback(12, R"({"result": "ok"})", testToken);
  qvDev::upgradeCallBack(R"({"status": "upgrading", "progress": 40})", nullptr, upgradeToken);
  // Each callback takes only its own kind of record.
  qvDev::remotTestCallback(12, "{}", upgradeToken);
  qvDev::upgradeCallBack("{}", nullptr, testToken);
  qvDev::remotTestCallback(12, "{}", reinterpret_cast<void*>(qvNextRegistryToken()));
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Events().size(), 2u);
  EXPECT_EQ(rec.Events()[0].type, EVT_REMOTE_TEST_RESULT);
  EXPECT_EQ(rec.Events()[0].id, 12);
  EXPECT_EQ(rec.Events()[0].result, 0);
  EXPECT_EQ(rec.Events()[0].context, nullptr);
  EXPECT_EQ(rec.Events()[1].type, EVT_UPGRADE_STATUS);
  EXPECT_EQ(rec.Events()[1].context, &upgradeUser);

  dev->remoteTestStop(record);
  dev->upgradeStop(upgrade);  // no wrapper session: nothing to stop there
  EXPECT_EQ(DevRegistryProbe::records(), 0u);
  // Late replies of the stopped ones post nothing.
  qvDev::remotTestCallback(12, "{}", testToken);
  qvDev::upgradeCallBack("{}", nullptr, upgradeToken);
  ASSERT_TRUE(rec.Drain());
  EXPECT_EQ(rec.Events().size(), 2u);
  devBase::destroyDev(&dev);
}

TEST(DeviceObjectRegistry, SearchObjectsDeliverUntilTheyAreStopped) {
  DevEventRecorder rec;
  int context = 0;
  // Vendor 7 has no back end: the object is made all the same.
  const _Search_Params_ unknownVendor{7, &rec, &context, "{}"};
  searchBase* unknown = devBase::searchDev(&unknownVendor);
  ASSERT_NE(unknown, nullptr);
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  EXPECT_EQ(dev->modifyDev(unknown, "{}"), -1);
  void* handle = unknown;
  devBase::searchDevStop(&handle);
  EXPECT_EQ(handle, nullptr);
  devBase::searchDevStop(&handle);
  devBase::searchDevStop(nullptr);

  // A stub back end (vendor 1): results as the back end would call them.
  const _Search_Params_ params{QV_VENDOR_HIK, &rec, &context, "{}"};
  searchBase* first = devBase::searchDev(&params);
  void* const firstToken = first->searchToken();
  qvDevSearch::SearchDevCallback(R"({"ip": "10.0.0.5"})", firstToken);
  qvDevSearch::SearchDevCallback(nullptr, firstToken);
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Events().size(), 2u);
  EXPECT_EQ(rec.Events()[0].type, EVT_DEV_SEARCH_RESULT);
  EXPECT_EQ(rec.Events()[0].json["ip"], "10.0.0.5");
  EXPECT_EQ(rec.Events()[0].context, &context);
  EXPECT_FALSE(rec.Events()[1].hasData);  // the end of the search

  void* stopped = first;
  devBase::searchDevStop(&stopped);
  EXPECT_EQ(dev->modifyDev(first, "{}"), -1);
  // A later search, wherever it lies, never gets the stopped one's results.
  searchBase* second = devBase::searchDev(&params);
  EXPECT_NE(second->searchToken(), firstToken);
  qvDevSearch::SearchDevCallback(R"({"ip": "late"})", firstToken);
  qvDevSearch::SearchDevCallback(R"({"ip": "10.0.0.6"})", second->searchToken());
  ASSERT_TRUE(rec.Drain());
  ASSERT_EQ(rec.Events().size(), 3u);
  EXPECT_EQ(rec.Events()[2].json["ip"], "10.0.0.6");
  EXPECT_EQ(dev->modifyDev(second, "{}"), -1);  // the stub back end refuses
  void* secondHandle = second;
  devBase::searchDevStop(&secondHandle);
  devBase::destroyDev(&dev);
}

TEST(DeviceObjectRegistry, LocalPlaybackPassThroughsByKind) {
  DevEventRecorder rec;
  _Stream_Params_ p;
  p.receiver = &rec;
  p.json = R"({"file name": "/nonexistent/none.mp4"})";
  p.localPlayCallback = &devBase::localPlayEvent;
  for (int kind : {0, 3, 4}) EXPECT_EQ(devBase::startLocalPlay(kind, EVT_LOCAL_PLAYBACK_STATUS, p), nullptr) << kind;
  EXPECT_EQ(DevRegistryProbe::localSessions(), 0u);
  for (int kind : {0, 1, 2, 3, 7}) EXPECT_EQ(devBase::nextLocalFilePlay(kind, nullptr), 0) << kind;
  char buffer[64];
  EXPECT_EQ(devBase::getLocalPlayTime(7, "/nonexistent/none.mp4", buffer, sizeof buffer), -1);
  EXPECT_EQ(devBase::getLocalPlayTime(1, "/nonexistent/none.mp4", buffer, sizeof buffer), -1);
  // Kind 3 sessions are the maker's: a null one is refused by it (-5), not
  // by a missing back end (-1); kind 4 has none.
  EXPECT_EQ(devBase::setLocalFisheyeMode(3, nullptr, 1), -5);
  EXPECT_EQ(devBase::setLocalmouseCtrFisheye(3, nullptr, "{}"), -5);
  EXPECT_EQ(devBase::setLocalVolume(3, nullptr, 5), -5);
  EXPECT_EQ(devBase::setLocalFisheyeMode(4, nullptr, 1), -1);
  EXPECT_EQ(devBase::stopLocalPlay(3, nullptr), -5);
}

TEST(DeviceObjectRegistry, ParameterPagesGoToTheDeviceMessageWorker) {
  DevEventRecorder rec;
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  dev->queryParam("{}", 5, &rec);  // no worker installed: nothing happens
  DeviceQueue queue;
  devBase::setMessageQueue(&queue);
  dev->setParam(R"({"a": 1})", "data", 7, &rec);
  dev->queryParam(R"({"b": 2})", 8, &rec);
  devBase::setMessageQueue(nullptr);
  ASSERT_EQ(queue.calls.size(), 2u);
  EXPECT_EQ(queue.calls[0].vendor, QV_VENDOR_QV);
  EXPECT_EQ(queue.calls[0].device, dev->devHandle());
  EXPECT_EQ(queue.calls[0].page, 7);
  EXPECT_EQ(queue.calls[0].texts, R"({"a": 1}|data)");
  EXPECT_EQ(queue.calls[0].receiver, &rec);
  EXPECT_EQ(queue.calls[1].page, 8);
  EXPECT_EQ(queue.calls[1].texts, R"({"b": 2})");
  devBase::destroyDev(&dev);
}

TEST(DeviceObjectRegistry, HoldsKeepAnObjectUntilGivenBack) {
  devBase* dev = devBase::createDev(QV_VENDOR_QV);
  devBase* kept = dev;
  std::promise<void> destroyed;
  std::future<void> done = destroyed.get_future();
  std::thread destroyer;
  {
    const devBase::Hold hold = devBase::hold(dev);
    ASSERT_TRUE(hold);
    EXPECT_FALSE(devBase::hold(nullptr));
    destroyer = std::thread([&] {
      devBase::destroyDev(&dev);
      destroyed.set_value();
    });
    // Logged out and unregistered, but not deleted while the hold is out:
    // the holder's calls fail instead of touching a freed object.
    ASSERT_TRUE(qvtest::waitUntil([&] { return !devBase::hold(kept); }, 10000));
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    char answer[64] = {};
    EXPECT_NE(hold->queryParamNow(R"({"message":429,"type":900,"data":"{}"})", answer, sizeof answer), 0);
  }
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  destroyer.join();
  EXPECT_EQ(dev, nullptr);
}
