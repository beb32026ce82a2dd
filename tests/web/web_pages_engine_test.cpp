// The client's own device web pages on the real engine (in the engine
// test's process): the entry page's choice of generation, the pages'
// number tables against the client's, the start sequence with a language
// file missing, device texts that stay text, and against the simulator,
// through the pages' own script functions: the status page from 610/611,
// every parameter key's form (no script error; saved unchanged, the
// simulator's blocks byte-identical), the motion page's sensitivity of
// channel 1 (byte 8 of its 516 block alone), and the accounts page (masked
// passwords; a change through 800 and one through 2000, each logging the
// simulator in, after the client confirmed the typed device password).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <vector>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServices.h"
#include "support/Files.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/WidgetShot.h"
#include "support/qt/XlsxReadBack.h"
#include "sdk/net/upgrade/UpgradeTestUtil.h"
#include "web/picture/QVWebLiveStream.h"
#include "web/picture/qvWebServer.h"
#include "web/requests/QVWebMessages.h"
#include "web/requests/QVWebRequestDispatch.h"
#include "web/SimReports.h"
#include "web/WebScript.h"
#include "web/confirm/QVWebPasswordCheck.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/host/qvWebView.h"
#include "web/relay/QVWebReplies.h"
#include "web/reports/QVWebStatusReports.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/network/QVPush.h"
#include "wrapper/params/network/SendCertificate.h"
#include "wrapper/params/system/Defaultparam.h"

namespace {

constexpr int kWaitMs = 60000;  // a hang detector

using webtest::jsJson;
using webtest::runJs;
using webtest::waitJs;

// Script errors of the page: the engine's console lines and the page's own error events.
const char* const kCatchErrors =
    "window.qvErrors = []; window.addEventListener('error', function (e) { qvErrors.push(String(e.message)); });"
    "(function () { var original = console.error; console.error = function () {"
    "  qvErrors.push(Array.prototype.join.call(arguments, ' ')); original.apply(console, arguments); }; })(); true";

class WebPagesEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_unique<DeviceIteminfo>(false);
    device->m_user = QStringLiteral("admin");
    device->m_password = QStringLiteral("admin1");
    page = std::make_unique<qvWebPage>(nullptr);
    view = dynamic_cast<qvWebView*>(page->view());
    ASSERT_NE(view, nullptr);
    page->resize(1200, 800);
    page->show();
  }
  void TearDown() override {
    page.reset();
    device.reset();
  }
  bool loadUrl(const QString& url) {
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    view->startLoadPage(url);
    return qvtest::waitUntil([&] { return finished.count() > 0; }, kWaitMs);
  }

  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<qvWebPage> page;
  qvWebView* view = nullptr;
};

TEST_F(WebPagesEngine, EntryPageChoosesTheGeneration) {
  const std::pair<const char*, const char*> cases[] = {
      {"?UiType=50", "www5"}, {"?UiType=52", "www5"}, {"?UiType=40", "www4"},
      {"?UiType=3", "www4"},  {"", "www4"},           {"?UiType=fifty", "www4"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(loadUrl(QStringLiteral("qrc:/www/res/login.html") + c.first)) << c.first;
    const QString expected = QStringLiteral("qrc:/www/res/%1/index.html").arg(c.second);
    ASSERT_TRUE(qvtest::waitUntil([&] { return view->url().toString() == expected; }, kWaitMs))
        << c.first << " -> " << view->url().toString().toStdString();
    // The generation's main page really is there.
    ASSERT_TRUE(waitJs(view, QStringLiteral("typeof qvMain === 'object' && qvMain.root === '%1'").arg(c.second)))
        << c.first;
  }
}

TEST_F(WebPagesEngine, NumberTablesEqualTheClients) {
  ASSERT_TRUE(loadUrl(QStringLiteral("qrc:/www/res/www5/index.html")));
  ASSERT_TRUE(waitJs(view, QStringLiteral("typeof paramPage === 'object'")));
  const QJsonObject tables =
      jsJson(view, QStringLiteral("{qtEventMsg: qtEventMsg, eventEnum: eventEnum, eventSubMsg: eventSubMsg, "
                                  "methodEnum: methodEnum, retEnum: retEnum, alarmEnum: alarmEnum, "
                                  "errCodeEnum: errCodeEnum, paramPage: paramPage, paramType: paramType}"))
          .toObject();
  const auto table = [&](const char* name) { return tables.value(name).toObject(); };
  const auto numbers = [&](const char* name) {
    std::set<int> out;
    for (const QJsonValue& v : table(name)) out.insert(v.toInt(-1));
    return out;
  };

  // The client's messages on sendJsonToWeb: the start data is 0.
  EXPECT_EQ(table("qtEventMsg").value("qtLanguageEvent").toInt(-1),
            QVWebMessages::startMessage(QVWebStartInputs()).value("msgID").toInt(-1));
  EXPECT_EQ(numbers("qtEventMsg"), (std::set<int>{0, 1, 2}));
  // MainTypes: every one the client sends.
  EXPECT_EQ(numbers("eventEnum"),
            (std::set<int>{QVWebReplies::kUserLogin, QVWebReplies::kStatus, QVWebReplies::kParam,
                           QVWebReplies::kUpgrade, QVWebReplies::kRemoteTest, QVWebReplies::kAlarmParamLink,
                           QVWebReplies::kAlarmParamData, QVWebReplies::kAsyncJson, QVWebReplies::kParamBackup,
                           QVWebReplies::kImExport, QVWebReplies::kExportExcel, QVWebReplies::kPasswordCheck}));
  // The pages' calls: exactly the numbers the dispatch acts on.
  EXPECT_EQ(numbers("methodEnum"),
            (std::set<int>{QVWebRequestDispatch::kWebInit, QVWebRequestDispatch::kWebLogin,
                           QVWebRequestDispatch::kWebVideoClose, QVWebRequestDispatch::kWebOpenUrl,
                           QVWebRequestDispatch::kRemoteUpgrade, QVWebRequestDispatch::kRemoteTest,
                           QVWebRequestDispatch::kRemoteParamBackup, QVWebRequestDispatch::kAutoUpgrade,
                           QVWebRequestDispatch::kExportExcel, QVWebRequestDispatch::kSimpleCmd,
                           QVWebRequestDispatch::kAlarmParam, QVWebRequestDispatch::kJsonAsync,
                           QVWebRequestDispatch::kImExportParam, QVWebRequestDispatch::kCheckPassword}));
  // Link states: every SubType the client maps a device state to, and the login answer.
  std::set<int> links{QVWebMessages::kLoginAnswerSubType};
  for (int state = 0; state < 64; ++state)
    if (QVWebMessages::linkSubType(state) >= 0) links.insert(QVWebMessages::linkSubType(state));
  EXPECT_EQ(numbers("retEnum"), links);
  EXPECT_EQ(numbers("alarmEnum"),
            (std::set<int>{QVWebStatusReports::kChannelState, QVWebStatusReports::kAllStatus,
                           QVWebStatusReports::kChannelStatus}));
  EXPECT_EQ(numbers("errCodeEnum"), (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(table("errCodeEnum").value("ErrSuccess").toInt(-1), QVWebPasswordCheck::kMatch);
  EXPECT_EQ(table("errCodeEnum").value("ErrParam").toInt(-1), QVWebPasswordCheck::kWrong);
  EXPECT_EQ(table("errCodeEnum").value("ErrNotInit").toInt(-1), QVWebPasswordCheck::kNoPassword);
  EXPECT_EQ(table("errCodeEnum").value("ErrUnknown").toInt(-1), QVWebPasswordCheck::kBusy);

  // Parameter keys: every key names a page of the wrapper but the six that
  // have none, and every page of the wrapper is named but the three that no
  // key names.
  const std::set<int> withoutPage{533, 848, 858, 873, 874, 171109};
  const std::set<int> unnamed{504, 596, 728};
  std::set<int> named;
  qvwrapper::ParamPageRegistry& registry = qvwrapper::ParamPageRegistry::Instance();
  registry.Build();
  for (const QJsonValue& v : table("paramPage")) {
    const int key = v.toInt(-1);
    named.insert(key);
    const bool hasPage = registry.Find(key).has_value();
    EXPECT_EQ(hasPage, withoutPage.count(key) == 0) << key;
  }
  for (const qvwrapper::ParamPageRow& row : qvwrapper::ParamPageTable())
    EXPECT_EQ(named.count(row.key) == 1, unnamed.count(row.key) == 0) << row.key;
  EXPECT_EQ(table("paramType").value("ReadAll").toInt(), 1000);
  EXPECT_EQ(table("paramType").value("SaveAll").toInt(), 2000);
  EXPECT_EQ(table("paramType").value("ModifyPassword").toInt(), 800);
}

// The start sequence up to the login request, for a language code.
class WebPagesStart : public WebPagesEngine, public ::testing::WithParamInterface<const char*> {};

TEST_P(WebPagesStart, ALanguageFileMissingFallsBackToEnglish) {
  QSignalSpy login(view->dispatch(), &QVWebRequestDispatch::sendLoginRsp);
  page->setDev(device.get());
  page->startPage(0, QStringLiteral("NORMAL"), QString::fromLatin1(GetParam()));
  ASSERT_TRUE(qvtest::waitUntil([&] { return login.count() > 0; }, kWaitMs)) << "no login request";
  EXPECT_EQ(runJs(view, QStringLiteral("qvMain.start.defaultLg")).toString(), QString::fromLatin1(GetParam()));
  const QString code = QString::fromLatin1(GetParam()) == QLatin1String("PSEUDO") ? "PSEUDO" : "ENU";
  EXPECT_EQ(runJs(view, QStringLiteral("qvLang.code")).toString(), code);
  const QString title = runJs(view, QStringLiteral("document.title")).toString();
  EXPECT_EQ(title, code == "ENU" ? QStringLiteral("Web Viewer") : QStringLiteral("\u27e6Web Viewer\u27e7"));
  EXPECT_TRUE(runJs(view, QStringLiteral("!!document.querySelector('link[href=\"css/skin_white.css\"]')")).toBool());
  // The start data holds no device password.
  EXPECT_FALSE(runJs(view, QStringLiteral("'password' in qvMain.start")).toBool());
}
INSTANTIATE_TEST_SUITE_P(Codes, WebPagesStart, ::testing::Values("ENU", "FRA", "PSEUDO", "../../x"));

TEST_F(WebPagesEngine, DeviceTextsShowAsTextAndCallNothing) {
  QSignalSpy login(view->dispatch(), &QVWebRequestDispatch::sendLoginRsp);
  page->setDev(device.get());
  page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  ASSERT_TRUE(qvtest::waitUntil([&] { return login.count() > 0; }, kWaitMs));
  ASSERT_TRUE(runJs(view, QString::fromLatin1(kCatchErrors)).toBool());
  const QString hostile = QStringLiteral("<img src=x onerror=\"qvMain.plugin.request(41)\">");
  view->bridge()->sendMsg(QVWebMessages::loginAnswer(QJsonObject{{"DeviceName", hostile}}));
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.getElementById('part_status')")));
  QSignalSpy requests(view->bridge(), &qvWebConext::recvMsgJson);
  QSignalSpy params(view->bridge(), &qvWebConext::recvMsg);
  QJsonObject channel{{"CurChnName", hostile}, {"ChannelNum", 0}, {"CurChnState", 2}};
  view->bridge()->sendMsg(QVWebMessages::message(611, 3, QJsonArray{channel}));
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#status_row_0 .name')")));
  EXPECT_EQ(runJs(view, QStringLiteral("document.querySelector('#status_row_0 .name').textContent")).toString(),
            hostile);
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('device').textContent")).toString(), hostile);
  EXPECT_EQ(runJs(view, QStringLiteral("document.querySelectorAll('img').length")).toInt(), 0);
  // Nothing left the page: no request, no parameter message, no error.
  QCoreApplication::processEvents();
  EXPECT_EQ(requests.count(), 0);
  EXPECT_EQ(params.count(), 0);
  EXPECT_EQ(jsJson(view, QStringLiteral("qvErrors")).toArray().size(), 0);
}

// ---- Against the simulator ---------------------------------------------------------

const char* const kPagesSimConfig =
    "[device]\nname = PagesSim\nchannels = 4\n[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\n"
    "[user guest]\npassword = guest1\n"
    "[device_log]\nentry = 2020-05-01 10:00:00 2 5 0\nentry = 2020-05-01 11:30:15 3 1 admin 127.0.0.1\n"
    "entry = 2020-05-02 08:00:00 1 2 admin 127.0.0.1\n"
    "[ipc_param]\nbytes = 2048\nfail = 8\n";

class WebPagesSim : public WebPagesEngine, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    WebPagesEngine::SetUp();
    device->m_paramWrap = new QVDevParamWrap(device.get());
    QJsonObject info{{"UiType", 40}, {"ControlBitArray", QJsonArray{0x80}}};
    device->m_paramWrap->init(6, info, 0);
    ASSERT_TRUE(startSimDevice(kPagesSimConfig, device.get()));
    device->m_connStatus = 1;
    page->setDev(device.get());
    mark = rec.Events().size();
    page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("typeof qvMain === 'object' && !!document.getElementById('part_status')")));
    ASSERT_TRUE(runJs(view, QString::fromLatin1(kCatchErrors)).toBool());
  }
  void TearDown() override {
    if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
    page.reset();
    if (device) stopSimDevice(device.get());
    device.reset();
  }
  // The part's state once it is one of the final ones.
  QString waitState(const QString& part, const QStringList& finals) {
    QString state;
    qvtest::waitUntil(
        [&] {
          state = runJs(view, QStringLiteral("(document.getElementById('part_%1') || {getAttribute: function () "
                                             "{ return ''; }}).getAttribute('data-state')")
                                  .arg(part))
                      .toString();
          return finals.contains(state);
        },
        kWaitMs);
    return state;
  }
  // Every message block of the page (its own and its parts') as the simulator holds it.
  std::map<int, devsim::ParamBlock> blocksOf(const QJsonObject& schema) {
    std::map<int, devsim::ParamBlock> out;
    std::vector<int> messages{schema.value("message").toInt()};
    for (const QJsonValue& part : schema.value("parts").toArray()) messages.push_back(part.toObject().value("message").toInt());
    for (int m : messages) {
      if (m <= 0) continue;
      if (auto block = sim->Services().Params().Current(uint16_t(m))) out[m] = *block;
    }
    return out;
  }
  QJsonArray errors() { return jsJson(view, QStringLiteral("qvErrors")).toArray(); }

  size_t mark = 0;
};

TEST_F(WebPagesSim, StatusPageShowsTheChannelsFromTheReports) {
  ASSERT_TRUE(webtest::waitForReport(rec, 611, mark));
  ASSERT_TRUE(webtest::waitForReport(rec, 610, mark));
  ASSERT_EQ(sim->Command("report 610"), "ok mains=1");
  webtest::deliverReports(rec, device.get(), 611, mark);
  webtest::deliverReports(rec, device.get(), 610, mark);
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#status_rows tr').length === 4")));
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(runJs(view, QStringLiteral("document.querySelector('#status_row_%1 .name').textContent").arg(c)).toString(),
              QStringLiteral("CH%1").arg(c + 1));
    EXPECT_EQ(runJs(view, QStringLiteral("document.querySelector('#status_row_%1 td:nth-child(3)').textContent").arg(c))
                  .toString(),
              QStringLiteral("Online"));
  }
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

TEST_F(WebPagesSim, EveryParameterFormOpensAndSavesUnchanged) {
  qvtest::QtLogCapture log;
  const QJsonArray forms = jsJson(view, QStringLiteral("qvMain.forms")).toArray();
  ASSERT_GT(forms.size(), 80);
  int saved = 0;
  int unreadable = 0;
  const size_t saves = received(216);
  // The restore page, the push registration (a save of a fresh record) and
  // the certificate's sending (a file chosen by handle) have nothing to query.
  std::set<int> notBuilt{qvwrapper::Defaultparam::kKey, qvwrapper::QVPush::kKey, qvwrapper::SendCertificate::kKey};
  for (const qvwrapper::ParamPageRow& row : qvwrapper::ParamPageTable())
    if (row.create == qvwrapper::kNotBuilt) notBuilt.insert(row.key);
  const auto readable = [&](int key) { return notBuilt.count(key) == 0; };
  for (const QJsonValue& value : forms) {
    const QJsonObject schema = value.toObject();
    const int key = schema.value("key").toInt();
    SCOPED_TRACE(key);
    // The simulator holds a block for every message of the schema.
    if (schema.value("shape").toString() != "none") {
      EXPECT_TRUE(sim->Services().Params().Current(uint16_t(schema.value("message").toInt())).has_value());
    }
    const std::map<int, devsim::ParamBlock> before = blocksOf(schema);
    runJs(view, QStringLiteral("openPart('param', %1)").arg(key));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('part_param') && "
                                            "document.getElementById('part_param').getAttribute('data-key') === '%1'")
                                 .arg(key)));
    const QString state = waitState("param", {"ready", "nofields", "readfailed"});
    if (schema.value("shape").toString() == "none") {
      EXPECT_EQ(state, "nofields");
      continue;
    }
    // A key whose wrapper page is not built yet, and the pages with nothing
    // to query, are answered "err": the form says so.
    if (!readable(key)) {
      EXPECT_EQ(state, "readfailed");
      ++unreadable;
      continue;
    }
    ASSERT_EQ(state, "ready") << schema.value("class").toString().toStdString() << " "
                              << runJs(view, QStringLiteral("JSON.stringify(qvMain.parts.param.current().answer)"))
                                     .toString()
                                     .toStdString();
    // Nothing changed: the form finds every field as it read it, and sends nothing.
    EXPECT_EQ(runJs(view, QStringLiteral("JSON.stringify(qvMain.parts.param.changedKeys())")).toString(), "[]");
    runJs(view, QStringLiteral("qvMain.parts.param.save()"));
    const bool readOnly = runJs(view, QStringLiteral("qvMain.parts.param.current().readOnly")).toBool();
    const QString saveState = waitState("param", {"unchanged", "saving", "failed", "invalid", "ready"});
    EXPECT_EQ(saveState, readOnly ? "ready" : "unchanged") << key << " " << schema.value("class").toString().toStdString();
    ++saved;
    const std::map<int, devsim::ParamBlock> after = blocksOf(schema);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [message, block] : before) {
      EXPECT_EQ(after.at(message).item, block.item) << "message " << message;
      EXPECT_EQ(after.at(message).list, block.list) << "message " << message;
    }
  }
  EXPECT_EQ(saved + unreadable + 2, forms.size()) << "every key but the two without fields";
  EXPECT_GT(saved, 60);
  std::printf("parameter forms: %d read and saved unchanged, %d answered err by the wrapper\n", saved, unreadable);
  EXPECT_EQ(received(216), saves) << "an unchanged form sent a save";
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("page script:") && line.contains("Error")) << line.toStdString();
}

TEST_F(WebPagesSim, MotionSensitivityOfChannelOneChangesByteEightAlone) {
  const devsim::ParamBlock before = sim->Services().Params().Current(516).value();
  runJs(view, QStringLiteral("document.getElementById('menu_param_516').click()"));
  ASSERT_EQ(waitState("param", {"ready", "readfailed"}), "ready");
  const int sensitivity = (before.list[0][8] + 2) & 0xFF;
  runJs(view, QStringLiteral("qvMain.parts.param.selectChannel(0)"));
  ASSERT_TRUE(runJs(view, QStringLiteral("qvMain.parts.param.setField('Sensitivity', %1)").arg(sensitivity)).toBool());
  QSignalSpy params(view->bridge(), &qvWebConext::recvMsg);
  runJs(view, QStringLiteral("document.getElementById('param_save').click()"));
  ASSERT_EQ(waitState("param", {"saved", "failed", "invalid"}), "saved");
  // On the bridge: the save with channel 1's one change, then the read back.
  ASSERT_EQ(params.count(), 2);
  const QJsonObject save = QJsonDocument::fromJson(params[0][0].toString().toUtf8()).object();
  EXPECT_EQ(save.value("message").toInt(), 516);
  EXPECT_EQ(save.value("type").toInt(), 2000);
  EXPECT_EQ(save.value("optType").toInt(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(save.value("data").toString().toUtf8()).array(),
            (QJsonArray{QJsonObject{{"Sensitivity", sensitivity}}}));
  EXPECT_EQ(QJsonDocument::fromJson(params[1][0].toString().toUtf8()).object().value("type").toInt(), 1000);
  const devsim::ParamBlock after = sim->Services().Params().Current(516).value();
  // Byte 8 of channel 1's block, and nothing else.
  EXPECT_EQ(devsim::ChangedBytes(before, after), (std::vector<std::pair<int, size_t>>{{0, 8}}));
  EXPECT_EQ(after.list[0][8], sensitivity);
  // The form shows the value read back.
  EXPECT_EQ(runJs(view, QStringLiteral("document.querySelector('#param_item input[data-key=Sensitivity]').value"))
                .toString(),
            QString::number(sensitivity));
  EXPECT_EQ(errors().size(), 0);
}

TEST_F(WebPagesSim, FaceGroupsPageListsTheDevicesGroups) {
  // The device object opens its face channel as after a login.
  device->queryDevInfo();
  runJs(view, QStringLiteral("document.getElementById('menu_face').click()"));
  ASSERT_EQ(waitState("face", {"ready"}), "ready");
  EXPECT_EQ(runJs(view, QStringLiteral("document.querySelector('#face_rows .name').textContent")).toString(), "Staff");
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('face_link').textContent")).toString(),
            "Face channel connected.");
  // A device's own text arrives as MainType 18 and refreshes the list.
  ASSERT_EQ(sim->Command(R"(alarm-param {"msgType": "AI_getGroupConfig", "data": {"Group": [{"Name": "<b>Night</b>"}]}})"),
            "ok sessions=1");
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelector('#face_rows .name').textContent === '<b>Night</b>'")));
  EXPECT_EQ(runJs(view, QStringLiteral("document.querySelectorAll('#face_rows b').length")).toInt(), 0);
  EXPECT_EQ(errors().size(), 0);
  if (device->m_dev == sdk) sdk = nullptr;
  device->logout();
}

TEST_F(WebPagesSim, AccountsShowMaskedPasswordsAndChangeThemBothWays) {
  runJs(view, QStringLiteral("document.getElementById('menu_users').click()"));
  ASSERT_EQ(waitState("users", {"ready", "failed"}), "ready");
  const QJsonArray shown = jsJson(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                                       "'#users_rows .password'), function (c) { return c.textContent; })"))
                               .toArray();
  ASSERT_GE(shown.size(), 2);
  for (const QJsonValue& text : shown) {
    EXPECT_FALSE(text.toString().isEmpty());
    EXPECT_TRUE(text.toString().count('*') == text.toString().size()) << text.toString().toStdString();
  }
  const QString all = runJs(view, QStringLiteral("document.body.textContent")).toString();
  EXPECT_FALSE(all.contains("admin1"));
  EXPECT_FALSE(all.contains("guest1"));

  // As an operator does: the buttons are back once the last change and the
  // list's re-read after it are done; from the click on the page shows it
  // is saving, with both buttons held, until the answer.
  const auto change = [&](const QString& button, int account, const QString& password, const QString& current) {
    const QString buttonsBack = QStringLiteral(
        "!document.getElementById('users_modify').disabled && !document.getElementById('users_save').disabled");
    EXPECT_TRUE(qvtest::waitUntil([&] { return runJs(view, buttonsBack).toBool(); }, kWaitMs));
    const QJsonValue atClick =
        jsJson(view, QStringLiteral("(function () {"
                                    "document.getElementById('users_account').value = '%1';"
                                    "document.getElementById('users_new').value = '%2';"
                                    "document.getElementById('users_current').value = '%3';"
                                    "document.getElementById('%4').click();"
                                    "return [document.getElementById('part_users').getAttribute('data-state'), %5]; })()")
                         .arg(account)
                         .arg(password, current, button, buttonsBack));
    EXPECT_EQ(QJsonDocument(atClick.toArray()).toJson(QJsonDocument::Compact).toStdString(), R"(["saving",false])")
        << button.toStdString();
    return waitState("users", {"changed", "failed", "wrong"});
  };

  QSignalSpy params(view->bridge(), &qvWebConext::recvMsg);
  const auto writes = [&] {
    QList<QJsonObject> out;
    for (const QList<QVariant>& call : params) {
      const QJsonObject m = QJsonDocument::fromJson(call[0].toString().toUtf8()).object();
      if (m.value("optType").toInt() == 1) out << m;
    }
    return out;
  };
  // A wrong device password: refused by the client, nothing reaches the device.
  const size_t saves = received(216);
  EXPECT_EQ(change("users_modify", 0, "Admin77", "nope"), "wrong");
  EXPECT_EQ(received(216), saves);
  EXPECT_TRUE(writes().isEmpty());
  EXPECT_EQ(page->passwordCheck()->wrongTries(), 1);

  // ModifyPassword (800): the administrator's password.
  EXPECT_EQ(change("users_modify", 0, "Admin77", "admin1"), "changed");
  EXPECT_EQ(sim->Services().Passwords().Of("admin"), "Admin77");
  // A save of the page (2000): the guest's.
  EXPECT_EQ(change("users_save", 1, "Guest55", "admin1"), "changed");
  EXPECT_EQ(sim->Services().Passwords().Of("guest"), "Guest55");
  // On the bridge: ModifyPassword with the new password as its data, then
  // a save of the page setting the guest's three password fields.
  const QList<QJsonObject> sent = writes();
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].value("type").toInt(), 800);
  EXPECT_EQ(sent[0].value("data").toString(), "Admin77");
  EXPECT_EQ(sent[1].value("type").toInt(), 2000);
  const QJsonValue saved = QJsonDocument::fromJson(sent[1].value("data").toString().toUtf8()).array().last();
  EXPECT_EQ(saved.toObject(), (QJsonObject{{"Password", "Guest55"}, {"Password2", "Guest55"}, {"c32Password", "Guest55"}}));

  for (const auto& [user, password] : {std::pair<const char*, const char*>{"admin", "Admin77"}, {"guest", "Guest55"}}) {
    DevEventRecorder other;
    devBase* otherSdk = nullptr;
    int tag = 0;
    EXPECT_TRUE(qvtest::loginToSim(*sim, other, &tag, &otherSdk, user, password)) << user;
    if (otherSdk) devBase::destroyDev(&otherSdk);
  }
  EXPECT_EQ(errors().size(), 0);
}

}  // namespace

namespace {

// The live picture page shows the chosen channel's picture from the local
// picture server: the simulator's colour for channel 2 (index 1) in its
// plain area (x 18u-22u, y 2u-14u of a 300 x 250 picture, u = 12.5).
TEST_F(WebPagesSim, LivePageShowsTheChosenChannel) {
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('live'); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.getElementById('live_channel') && "
                                          "document.getElementById('live_channel').options.length >= 2")));
  ASSERT_TRUE(runJs(view, QStringLiteral("var s = document.getElementById('live_channel'); s.value = '1';"
                                         "s.dispatchEvent(new Event('change')); true"))
                  .toBool());
  // Pictures keep coming: the page asks for the next when one has loaded.
  const int shown = runJs(view, QStringLiteral("Number(document.getElementById('live_picture').getAttribute('data-shown') || 0)")).toInt();
  ASSERT_TRUE(waitJs(view, QStringLiteral("Number(document.getElementById('live_picture').getAttribute('data-shown') || 0) >= %1")
                               .arg(shown + 5)));
  const QJsonObject box = jsJson(view, QStringLiteral("(function () { var r = document.getElementById('live_picture')"
                                                      ".getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; })()"))
                              .toObject();
  ASSERT_EQ(box.value("w").toInt(), 300);
  const QImage screen = view->grab().toImage();
  ASSERT_FALSE(screen.isNull());
  const qreal scale = screen.width() / qreal(view->width());
  const QPoint probe(qRound((box.value("x").toDouble() + 250) * scale), qRound((box.value("y").toDouble() + 100) * scale));
  const QRgb pixel = screen.pixel(probe);
  qvtest::saveWidgetShot(*view, QStringLiteral("web_live_page"), QStringLiteral("channel2"));
  // DefaultChannelColour(1): {30, 160, 40}, within the encoder's error.
  EXPECT_NEAR(qRed(pixel), 30, 30);
  EXPECT_NEAR(qGreen(pixel), 160, 30);
  EXPECT_NEAR(qBlue(pixel), 40, 30);
  // Leaving the page closes the stream.
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('status'); true")).toBool());
  EXPECT_TRUE(qvtest::waitUntil([&] { return page->liveStream()->session() == nullptr; }, kWaitMs));
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

}  // namespace

namespace {

// The maintenance page by clicks of its script: the e-mail test shows the
// device's answer (MainType 7); an upgrade of a chosen file reaches
// "upgrade ok"; a start the device refuses shows as failed.
TEST_F(WebPagesSim, MaintenancePageTestsAndUpgrades) {
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('maint'); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!qvMain.parts.maint")));
  const auto result = [&] {
    return jsJson(view, QStringLiteral("(function () { var r = document.getElementById('maint_result'); "
                                       "return {state: r.getAttribute('data-state') || '', text: r.textContent}; })()"))
        .toObject();
  };
  const auto click = [&](const char* id) {
    return runJs(view, QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(id))).toBool();
  };

  ASSERT_EQ(sim->Command("answer 301 0 000000004f4b00").substr(0, 2), "ok");
  ASSERT_TRUE(runJs(view, QStringLiteral("document.getElementById('maint_smtp').value = 'smtp.test'; true")).toBool());
  ASSERT_TRUE(click("maint_email"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_result').getAttribute('data-state') === 'ok'")));
  EXPECT_EQ(result().value("text").toString(), "301: OK");
  qvtest::saveWidgetShot(*view, QStringLiteral("web_maintenance_page"), QStringLiteral("email_test"));

  QTemporaryDir dir;
  const upgradetest::FirmwareFile firmware = upgradetest::MakeFirmware({3000, 5000});
  const QString path = dir.filePath(QStringLiteral("device.sw"));
  ASSERT_TRUE(upgradetest::WriteBytes(path.toStdString(), firmware.bytes));
  page->setFileChooser([&](const QString&) { return path; });
  ASSERT_TRUE(click("maint_choose"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_file').textContent.length > 0")));
  ASSERT_TRUE(click("maint_start"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_result').textContent === 'upgrade ok'")));
  EXPECT_EQ(result().value("state").toString(), "ok");
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('maint_progress').value")).toInt(), 100);
  qvtest::saveWidgetShot(*view, QStringLiteral("web_maintenance_page"), QStringLiteral("upgrade_ok"));

  ASSERT_EQ(sim->Command("refuse 5139 1").substr(0, 2), "ok");
  ASSERT_TRUE(click("maint_start"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_result').getAttribute('data-state') === 'failed'")));
  qvtest::saveWidgetShot(*view, QStringLiteral("web_maintenance_page"), QStringLiteral("upgrade_refused"));
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

// The maintenance page's parameter backup by clicks of its script: without
// a folder nothing is sent; the folder chosen in the client's dialog comes
// back as a handle, and the backup lands under the folder and name chosen
// in the save dialog, not the name the page suggests.
TEST_F(WebPagesSim, MaintenancePageBacksUpParametersIntoTheChosenFile) {
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('maint'); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!qvMain.parts.maint")));
  const auto click = [&](const char* id) {
    return runJs(view, QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(id))).toBool();
  };
  const auto state = [&] {
    return runJs(view, QStringLiteral("document.getElementById('maint_result').getAttribute('data-state') || ''"))
        .toString();
  };
  QTemporaryDir folder, saved;
  QStringList suggested;
  page->setPathChooser([&](qvWebPage::PathChoice kind, const QString&, const QString& name) {
    if (kind == qvWebPage::PathChoice::Folder) return folder.path();
    suggested << name;
    return saved.filePath(QStringLiteral("cam7.bak"));
  });

  ASSERT_TRUE(click("maint_backup"));
  EXPECT_EQ(state(), "failed");
  EXPECT_TRUE(suggested.isEmpty());

  ASSERT_TRUE(click("maint_backup_folder"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_backup_chosen').textContent.length > 0")));
  ASSERT_TRUE(click("maint_backup"));
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('maint_result').textContent === 'backup ok'")));
  EXPECT_EQ(state(), "ok");
  EXPECT_EQ(suggested, QStringList{QStringLiteral("ipcParamPage")});
  QFile file(saved.filePath(QStringLiteral("cam7.bak")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_GT(file.size(), 0);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
  qvtest::saveWidgetShot(*view, QStringLiteral("web_maintenance_page"), QStringLiteral("backup_ok"));
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

// The device log page by clicks of its script: a search over the
// asynchronous exchange collects both of the device's chunks, and the
// export writes them into the folder chosen in the client's dialog as the
// simulator's log, row for row, read back by openpyxl.
TEST_F(WebPagesSim, DeviceLogPageSearchesAndExportsTheDeviceLog) {
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('devlog'); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!qvMain.parts.devlog")));
  QTemporaryDir folder;
  page->setPathChooser([&](qvWebPage::PathChoice, const QString&, const QString&) { return folder.path(); });
  ASSERT_TRUE(runJs(view, QStringLiteral("document.getElementById('devlog_export').click(); true")).toBool());
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('devlog_result').getAttribute('data-state')")).toString(),
            "failed") << "nothing to export before a search";
  ASSERT_TRUE(runJs(view, QStringLiteral("document.getElementById('devlog_start').value = '2020-01-01 00:00:00';"
                                         "document.getElementById('devlog_end').value = '2020-12-31 23:59:59';"
                                         "document.getElementById('devlog_search').click(); true"))
                  .toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('devlog_table').getAttribute('data-count') === '3'")));
  ASSERT_TRUE(runJs(view, QStringLiteral("document.getElementById('devlog_export').click(); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('devlog_result').getAttribute('data-state') !== 'waiting'")));
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('devlog_result').getAttribute('data-state')")).toString(), "ok");
  const qvtest::XlsxReadBack book = qvtest::readXlsx(folder.filePath(QStringLiteral("DeviceLog.xlsx")));
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  const QVector<QStringList> expected{{"2020-05-01 10:00:00", "2/5", "CH1"},
                                      {"2020-05-01 11:30:15", "3/1", ""},
                                      {"2020-05-02 08:00:00", "1/2", ""}};
  ASSERT_EQ(book.sheets.size(), 1);
  EXPECT_EQ(qvtest::cellTexts(book.sheets[0], 3), expected);
  for (const auto& row : book.sheets[0].rows)
    for (const qvtest::XlsxCell& cell : row)
      if (!cell.value.isEmpty()) EXPECT_EQ(cell.kind, "s");
  qvtest::saveWidgetShot(*view, QStringLiteral("web_device_log_page"), QStringLiteral("exported"));
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

// The camera parameter page by clicks of its script: channels 1 and 2
// exported into the chosen folder, each file imported into both channels:
// "Status" [0, 0], and the simulator's blobs equal the files.
TEST_F(WebPagesSim, CameraParameterPageExportsAndImportsChannelFiles) {
  ASSERT_TRUE(runJs(view, QStringLiteral("openPart('ipcparam'); true")).toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("!!qvMain.parts.ipcparam && !!document.getElementById('ipc_ch2')")));
  const auto click = [&](const QString& id) {
    return runJs(view, QStringLiteral("document.getElementById('%1').click(); true").arg(id)).toBool();
  };
  const auto result = [&] {
    qvtest::waitUntil([&] {
      return runJs(view, QStringLiteral("document.getElementById('ipc_result').getAttribute('data-state')")).toString() !=
             "waiting";
    }, kWaitMs);
    return runJs(view, QStringLiteral("document.getElementById('ipc_result').textContent")).toString();
  };
  QTemporaryDir folder;
  QString file;
  page->setPathChooser([&](qvWebPage::PathChoice kind, const QString&, const QString&) {
    return kind == qvWebPage::PathChoice::Folder ? folder.path() : file;
  });
  ASSERT_TRUE(click("ipc_ch1") && click("ipc_ch2"));
  ASSERT_TRUE(click("ipc_export"));
  EXPECT_EQ(result(), "Success [1,2] Failed []");
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('ipc_progress').textContent")).toString(),
            "Exporting channel 2");
  const auto blob = [&](uint32_t c) { return sim->Services().CameraParams().Blob(c); };
  const auto read = [](const QString& path) { return qvtest::ReadFile(path.toStdString()); };
  EXPECT_EQ(read(folder.filePath("IPC_CH1.bin")), blob(1));
  EXPECT_EQ(read(folder.filePath("IPC_CH2.bin")), blob(2));
  qvtest::saveWidgetShot(*view, QStringLiteral("web_camera_parameter_page"), QStringLiteral("exported"));
  for (const char* name : {"IPC_CH1.bin", "IPC_CH2.bin"}) {
    file = folder.filePath(QLatin1String(name));
    runJs(view, QStringLiteral("document.getElementById('ipc_chosen').textContent = ''; true"));
    ASSERT_TRUE(click("ipc_choose"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('ipc_chosen').textContent.length > 0")));
    ASSERT_TRUE(click("ipc_import"));
    EXPECT_EQ(result(), "Status [0,0]") << name;
    EXPECT_EQ(blob(1), read(file)) << name;
    EXPECT_EQ(blob(2), read(file)) << name;
  }
  qvtest::saveWidgetShot(*view, QStringLiteral("web_camera_parameter_page"), QStringLiteral("imported"));
  EXPECT_EQ(errors().size(), 0) << QJsonDocument(errors()).toJson().toStdString();
}

}  // namespace

namespace {

// The counter the simulator drew in a served JPEG; -1 when unreadable.
int servedCounter(const QByteArray& jpeg) {
  const QImage picture = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
  const int width = picture.width() & ~1;
  const int height = picture.height() & ~1;
  if (width <= 0 || height <= 0) return -1;
  devsim::I420Picture pic;
  pic.Allocate(width, height);
  for (int y = 0; y < height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const devsim::YuvColour c = devsim::RgbToYuv({uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x]))});
      pic.y[size_t(y) * width + x] = c.y;
      if (x % 2 == 0 && y % 2 == 0) {
        pic.u[size_t(y / 2) * (width / 2) + x / 2] = c.u;
        pic.v[size_t(y / 2) * (width / 2) + x / 2] = c.v;
      }
    }
  }
  const devsim::PictureReading reading =
      devsim::ReadChannelPicture({pic.y.data(), pic.u.data(), pic.v.data(), width, width / 2, width / 2, width, height});
  return reading.ok ? reading.counter : -1;
}

// Figures, run by bench/web_live_figures.sh: pictures per second on the
// live page from the simulator's 25 fps sub stream (target at least 12),
// the time from a picture request to its picture loaded, the time from the
// simulator sending a frame to the server's response that carries it (the
// counter read from the served JPEG, matched to the newest frame sent with
// that counter before the response; p50 under 150 ms, p95 under 300 ms),
// and how late a
// 10 ms main-thread heartbeat fires meanwhile (p99 target under 16 ms).
TEST_F(WebPagesSim, DISABLED_LivePictureFigures) {
  ASSERT_TRUE(runJs(view, QStringLiteral(
                              "window.qvLiveTimes = []; (function () { var p = null, t0 = 0;"
                              "  var watch = function () { p = document.getElementById('live_picture'); if (!p) return setTimeout(watch, 20);"
                              "    new MutationObserver(function () { t0 = performance.now(); }).observe(p, {attributes: true, attributeFilter: ['src']});"
                              "    p.addEventListener('load', function () { if (t0) qvLiveTimes.push(performance.now() - t0); }); };"
                              "  watch(); })(); openPart('live'); true"))
                  .toBool());
  ASSERT_TRUE(waitJs(view, QStringLiteral("qvLiveTimes.length >= 5")));
  std::vector<qint64> late;
  QElapsedTimer clock;
  qint64 last = -1;
  QTimer beat;
  beat.setInterval(10);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) late.push_back(std::max<qint64>(0, now - last - 10000000));
    last = now;
  });
  // Each response's JPEG and when it went out; read after the run so that
  // decoding does not load the main thread being measured.
  std::vector<std::pair<QByteArray, devsim::SteadyClock::time_point>> served;
  QObject scope;  // ends the connection with this test's locals
  QObject::connect(page->liveStream()->server(), &qvWebServer::pictureSent, &scope,
                   [&](const QByteArray& jpeg) { if (clock.isValid()) served.emplace_back(jpeg, devsim::SteadyClock::now()); });
  const int shownBefore = runJs(view, QStringLiteral("Number(document.getElementById('live_picture').getAttribute('data-shown'))")).toInt();
  runJs(view, QStringLiteral("qvLiveTimes = []; true"));
  clock.start();
  beat.start();
  qvtest::waitUntil([] { return false; }, 10000);
  beat.stop();
  const double seconds = clock.nsecsElapsed() / 1e9;
  const int shown = runJs(view, QStringLiteral("Number(document.getElementById('live_picture').getAttribute('data-shown'))")).toInt() - shownBefore;
  std::vector<double> times;
  for (const QJsonValue& v : jsJson(view, QStringLiteral("qvLiveTimes")).toArray()) times.push_back(v.toDouble());
  // Frame to response: the newest frame the simulator sent before the
  // response that shows the counter the response's picture carries.
  std::vector<std::pair<int32_t, devsim::SteadyClock::time_point>> sent;
  for (const devsim::SentStream& s : sim->SentStreams())
    if (s.purpose == devsim::StreamPurpose::Live)
      for (const devsim::SentFrame& f : s.frames)
        if (f.picture >= 0) sent.emplace_back(f.picture, f.sentAt);
  std::sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<double> frameToResponse;
  size_t unread = 0, unmatched = 0;
  for (const auto& response : served) {
    const devsim::SteadyClock::time_point when = response.second;
    const int counter = servedCounter(response.first);
    if (counter < 0) { ++unread; continue; }
    const auto newest = std::find_if(sent.rbegin(), sent.rend(),
                                     [&](const auto& f) { return f.first == counter && f.second <= when; });
    if (newest == sent.rend()) { ++unmatched; continue; }
    frameToResponse.push_back(std::chrono::duration<double, std::milli>(when - newest->second).count());
  }
  std::sort(frameToResponse.begin(), frameToResponse.end());
  std::sort(times.begin(), times.end());
  std::sort(late.begin(), late.end());
  const auto at = [](const auto& sorted, double p) { return sorted.empty() ? 0.0 : double(sorted[size_t(p * (sorted.size() - 1))]); };
  printf("web live: pictures per second %.1f (target >= 12)\n", shown / seconds);
  printf("web live: request to picture p50 %.1f ms p95 %.1f ms (%zu pictures)\n", at(times, 0.5), at(times, 0.95), times.size());
  printf("web live: frame to response p50 %.1f ms p95 %.1f ms (target p50 < 150, p95 < 300; %zu pictures, %zu unread, %zu unmatched)\n",
         at(frameToResponse, 0.5), at(frameToResponse, 0.95), frameToResponse.size(), unread, unmatched);
  printf("web live: heartbeat lateness p50 %.2f ms p99 %.2f ms max %.2f ms (target p99 < 16)\n", at(late, 0.5) / 1e6,
         at(late, 0.99) / 1e6, late.empty() ? 0.0 : late.back() / 1e6);
  EXPECT_GT(shown, 0);
  EXPECT_FALSE(frameToResponse.empty());
}

}  // namespace
