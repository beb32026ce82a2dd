// The page host on a view without an engine: the entry page by UI type,
// one start per page, the start message and its contents, the link states,
// the binding of a second device; and against the simulator the login
// answer with the two status requests that follow it.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QJsonDocument>
#include <QSignalSpy>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "settings/QVSessionState.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "web/requests/QVWebRequestDispatch.h"
#include "web/RecordingWebView.h"
#include "web/picture/QVWebLiveStream.h"
#include "web/picture/qvWebServer.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"

namespace {

// A device with a capability model of that UI type (none for -1).
std::unique_ptr<DeviceIteminfo> makeDevice(int uiType, const QString& user = QStringLiteral("admin")) {
  auto device = std::make_unique<DeviceIteminfo>(false);
  device->m_user = user;
  device->m_password = QStringLiteral("secret-pass");
  if (uiType >= 0) {
    device->m_paramWrap = new QVDevParamWrap(device.get());
    QJsonObject info{{"UiType", uiType}};
    device->m_paramWrap->init(6, info, 0);
  }
  return device;
}

struct Host {
  RecordingWebView* view = nullptr;
  std::unique_ptr<qvWebPage> page;
  std::unique_ptr<QSignalSpy> json;
  std::unique_ptr<QSignalSpy> data;
  Host() {
    page = std::make_unique<qvWebPage>(nullptr, RecordingWebView::maker(&view));
    json = std::make_unique<QSignalSpy>(view->bridge(), &qvWebConext::sendJsonToWeb);
    data = std::make_unique<QSignalSpy>(view->bridge(), &qvWebConext::sendToWebData);
  }
  void fromPage(const char* text) { view->bridge()->recvJsonData(QString::fromUtf8(text)); }
  // The inner object of the last {msgID, data} message.
  QJsonObject lastStartData() const {
    const QJsonObject outer = QJsonDocument::fromJson(json->last()[0].toString().toUtf8()).object();
    return QJsonDocument::fromJson(outer.value("data").toString().toUtf8()).object();
  }
  QJsonObject lastMessage() const { return QJsonDocument::fromJson(data->last()[0].toString().toUtf8()).object(); }
};

TEST(WebPageHost, FormAndViewSizes) {
  Host host;
  EXPECT_EQ(host.page->objectName(), "qvWebPage");
  EXPECT_EQ(host.page->windowTitle(), "Form");
  EXPECT_EQ(host.page->findChild<QGridLayout*>()->objectName(), "gridLayout");
  EXPECT_EQ(host.view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(host.view->minimumHeight(), qvWebPage::kViewHeight);
  EXPECT_EQ(qvWebPage::normalViewWidth(1325), 965);
  EXPECT_EQ(qvWebPage::normalViewWidth(1324), 964);
  EXPECT_EQ(qvWebPage::normalViewWidth(1920), 1560);

  QVSessionState::setLoginType(QVSessionState::kDeviceLogin);
  Host deviceLogin;
  QVSessionState::setLoginType(QVSessionState::kAccountLogin);
  EXPECT_EQ(deviceLogin.view->minimumSize(), QSize(964, 680));
}

TEST(WebPageHost, EntryPageByUiType) {
  struct Case {
    int uiType;  // -1: no capability model
    QString url;
  };
  const Case cases[] = {{-1, "qrc:/www/res/login.html?UiType=40"}, {0, "qrc:/www/res/login.html?UiType=40"},
                        {3, "qrc:/www/res/login.html?UiType=40"},  {4, "qrc:/www/res/login.html?UiType=4"},
                        {50, "qrc:/www/res/login.html?UiType=50"}};
  for (const Case& c : cases) {
    Host host;
    auto device = makeDevice(c.uiType);
    host.page->setDev(device.get());
    host.page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
    EXPECT_EQ(host.view->loaded, QStringList{c.url}) << c.uiType;
  }
}

TEST(WebPageHost, StartsOnceAndOnlyWithADevice) {
  Host host;
  host.page->startPage(0, QStringLiteral("QUORVANE"), QStringLiteral("ENU"));
  EXPECT_FALSE(host.page->started());
  EXPECT_TRUE(host.view->loaded.isEmpty());

  auto device = makeDevice(4);
  host.page->setDev(device.get());
  host.page->startPage(0, QStringLiteral("QUORVANE"), QStringLiteral("ENU"));
  EXPECT_TRUE(host.page->started());
  EXPECT_EQ(host.page->clientType(), 4);
  host.page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("DEU"));
  EXPECT_EQ(host.view->loaded.size(), 1);
  EXPECT_EQ(host.page->clientType(), 4);

  host.fromPage("{\"msgID\": 0}");
  EXPECT_EQ(host.lastStartData().value("defaultLg").toString(), "ENU");
}

TEST(WebPageHost, StartMessageCarriesNoPassword) {
  Host host;
  auto device = makeDevice(50, QStringLiteral("operator"));
  device->m_loginType = 2;  // P2P
  host.page->setDev(device.get());
  host.page->startPage(0, QStringLiteral("QUORVANE"), QStringLiteral("ENU"));
  // No start message before the page reports ready; one per report after.
  EXPECT_EQ(host.json->count(), 0);
  host.fromPage("{\"msgID\": 0}");
  ASSERT_EQ(host.json->count(), 1);
  const QJsonObject outer = QJsonDocument::fromJson(host.json->last()[0].toString().toUtf8()).object();
  EXPECT_EQ(outer.value("msgID").toInt(-1), 0);
  EXPECT_TRUE(outer.value("data").toString().contains('\n'));  // indented text
  // The picture server's port and its token: the pages' picture requests
  // carry it, or the server refuses them.
  const qvWebServer* server = host.page->liveStream()->server();
  ASSERT_GT(server->port(), 0);
  ASSERT_EQ(server->token().size(), 2 * qvWebServer::kTokenBytes);
  const QJsonObject expected{{"defaultLg", "ENU"}, {"ip", "127.0.0.1"}, {"port", server->port()},
                             {"token", QString::fromLatin1(server->token())},
                             {"version", 4},       {"logo", 4},          {"user", "operator"},
                             {"logintype", 1},     {"UiType", 50}};
  EXPECT_EQ(host.lastStartData(), expected);
  EXPECT_FALSE(host.json->last()[0].toString().contains("secret-pass"));

  host.fromPage("not json");  // counts as another ready report
  ASSERT_EQ(host.json->count(), 2);
  EXPECT_EQ(host.json->at(0), host.json->at(1));

  // Without a capability model there is no "UiType".
  Host bare;
  auto plain = makeDevice(-1);
  bare.page->setDev(plain.get());
  bare.page->startPage(0, QStringLiteral("other"), QStringLiteral("FRA"));
  bare.fromPage("{}");
  const QJsonObject data = bare.lastStartData();
  EXPECT_FALSE(data.contains("UiType"));
  EXPECT_FALSE(data.contains("password"));
  EXPECT_EQ(data.value("logintype").toInt(-1), 0);
  EXPECT_EQ(data.value("version").toInt(), 23);
}

TEST(WebPageHost, NoLoginAnswerWhileTheDeviceIsOut) {
  Host host;
  auto device = makeDevice(4);
  host.page->setDev(device.get());
  host.page->startPage(0, QString(), QStringLiteral("ENU"));
  host.fromPage("{\"msgID\": 1}");
  // A link state before the login answer is not forwarded; a login (state
  // 1) of a device without its SDK object sends nothing either.
  emit device->webConnectstatus(5);
  emit device->webConnectstatus(1);
  EXPECT_EQ(host.data->count(), 0);
  EXPECT_FALSE(host.page->webLoggedIn());
}

TEST(WebPageHost, SecondDeviceDropsTheFirstOnesLinkStates) {
  Host host;
  auto first = makeDevice(4);
  auto second = makeDevice(4);
  host.page->setDev(first.get());
  host.page->setDev(second.get());
  EXPECT_EQ(host.page->device(), second.get());
  // A state without a page name is written to the log by the page: only
  // the bound device's states reach it, once each.
  const auto heard = [](DeviceIteminfo* device) {
    qvtest::QtLogCapture log;
    emit device->webConnectstatus(4);
    return log.count(QtDebugMsg, QStringLiteral("web unprocess link state:"));
  };
  EXPECT_EQ(heard(first.get()), 0);
  EXPECT_EQ(heard(second.get()), 1);
  host.page->setDev(second.get());  // the same device again: nothing changes
  EXPECT_EQ(heard(second.get()), 1);
  host.page->setDev(nullptr);
  EXPECT_EQ(host.page->device(), second.get());
}

TEST(WebPageHost, LinkStateTable) {
  const std::pair<int, int> forwarded[] = {{2, 2},    {3, 3},    {5, 104},  {6, 106},  {7, 107},
                                           {8, 108},  {9, 110},  {10, 111}, {11, 112}, {12, 113}};
  for (const auto& [state, subType] : forwarded) EXPECT_EQ(QVWebMessages::linkSubType(state), subType) << state;
  for (int state : {0, 1, 4, 13, 14, 15, -1, 104}) EXPECT_EQ(QVWebMessages::linkSubType(state), -1) << state;
  EXPECT_EQ(QVWebMessages::message(104, 0, QJsonValue()), (QJsonObject{{"MainType", 0}, {"SubType", 104}}));
}

// ---- against the simulator ------------------------------------------------------

const char* const kSimConfig =
    "[device]\nname = WebSim\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class WebPageHostSim : public ::testing::Test, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    device = makeDevice(4);
    ASSERT_TRUE(startSimDevice(kSimConfig, device.get()));
    device->m_connStatus = 1;
  }
  void TearDown() override {
    host.reset();
    stopSimDevice(device.get());
  }
  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<Host> host = std::make_unique<Host>();
};

TEST_F(WebPageHostSim, LoginAnswerThenStatusRequestsThenLinkStates) {
  host->page->setDev(device.get());
  host->page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  const size_t statusBefore = received(890);
  host->fromPage("{\"msgID\": 1}");
  ASSERT_EQ(host->data->count(), 1);
  const QJsonObject answer = host->lastMessage();
  EXPECT_EQ(answer.value("MainType").toInt(-1), 0);
  EXPECT_EQ(answer.value("SubType").toInt(), 101);
  const QJsonObject data = answer.value("Data").toObject();
  EXPECT_EQ(data.value("EncodePWD").toString(), "EncodePassword");
  const QJsonObject login = data.value("LoginRsp").toObject();
  EXPECT_EQ(login.value("DeviceName").toString(), "WebSim");
  EXPECT_EQ(login.value("ChannelNum").toInt(), 4);
  EXPECT_EQ(host->page->loginAnswer(), login);
  EXPECT_EQ(host->page->channelCount(), 4);
  EXPECT_TRUE(host->page->webLoggedIn());
  // The channel status and all-status requests reach the device.
  EXPECT_TRUE(qvtest::waitUntil([&] { return received(890) >= statusBefore + 2; }, 20000));

  // Now link states reach the pages; those without a page name do not.
  emit device->webConnectstatus(5);
  ASSERT_EQ(host->data->count(), 2);
  EXPECT_EQ(host->lastMessage(), (QJsonObject{{"MainType", 0}, {"SubType", 104}}));
  emit device->webConnectstatus(4);
  emit device->webConnectstatus(13);
  EXPECT_EQ(host->data->count(), 2);
  // A new device login sends the login answer again.
  emit device->webConnectstatus(1);
  ASSERT_EQ(host->data->count(), 3);
  EXPECT_EQ(host->lastMessage().value("SubType").toInt(), 101);
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
}

TEST_F(WebPageHostSim, DeviceLoginStateOneSendsTheAnswerAtOnce) {
  host->page->setDev(device.get());
  host->page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  EXPECT_FALSE(host->page->webLoggedIn());
  emit device->webConnectstatus(1);
  EXPECT_TRUE(host->page->webLoggedIn());
  ASSERT_EQ(host->data->count(), 1);
  EXPECT_EQ(host->lastMessage().value("SubType").toInt(), 101);
  // A device that has logged out answers nothing.
  device->m_connStatus = 2;
  host->fromPage("{\"msgID\": 1}");
  EXPECT_EQ(host->data->count(), 1);
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
}

}  // namespace
