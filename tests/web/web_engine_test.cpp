// The page host on the real engine, in one process (offscreen, software GL,
// no GPU process; without the sandbox only as root): the handshake of the
// entry page through the QWebChannel; every way out of a page refused while
// a loopback listener sees nothing; inherited members of the bridge called
// from a page changing nothing; a test page's script receiving the relay's
// messages from the simulator in order; and after closing, no engine process left
// and nothing written under the home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "support/qt/QtTestWait.h"
#include "web/SimReports.h"
#include "web/WebScript.h"
#include "web/host/QVWebEnginePage.h"
#include "web/host/QVWebEngineSetup.h"
#include "web/requests/QVWebMessages.h"
#include "web/host/QVWebProfile.h"
#include "web/requests/QVWebRequestDispatch.h"
#include "web/requests/QVWebRequestGuard.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/host/qvWebView.h"

namespace {

constexpr int kEngineWaitMs = 60000;  // a hang detector: the engine starts in about a second

// A home of its own for the whole program, made before the engine (and the
// QApplication) exist, with what the engine needs set before it starts.
QString& testHome() {
  static QString home;
  return home;
}

// The home this process made (not the one a child inherits), removed at exit.
struct MadeHome {
  QString path;
  ~MadeHome() {
    if (!path.isEmpty()) QDir(path).removeRecursively();
  }
};
MadeHome g_madeHome;

int prepareEngine() {
  // The closing case runs the program again: the child keeps its parent's home.
  if (qEnvironmentVariableIsSet("QV_WEB_TEST_HOME")) {
    testHome() = qEnvironmentVariable("QV_WEB_TEST_HOME");
  } else {
    char pattern[] = "/tmp/qv_web_home_XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) testHome() = QString::fromLocal8Bit(made);
    g_madeHome.path = testHome();
    qputenv("QV_WEB_TEST_HOME", testHome().toLocal8Bit());
  }
  qputenv("HOME", testHome().toLocal8Bit());
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) qunsetenv(name);
  qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QVWebEngineSetup::prepareBeforeApplication();
  return 0;
}
[[maybe_unused]] const int g_prepared = prepareEngine();

using webtest::runJs;

// The engine processes whose parent is this process.
QStringList engineChildren() {
  QStringList pids;
  const QString self = QString::number(QCoreApplication::applicationPid());
  QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (processes.hasNext()) {
    const QString dir = processes.next();
    QFile stat(dir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(stat.readAll());
    // pid (comm) state ppid ...
    const int close = text.lastIndexOf(')');
    const QStringList fields = text.mid(close + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self && text.contains(QStringLiteral("QtWebEngine")))
      pids << QFileInfo(dir).fileName();
  }
  return pids;
}

std::unique_ptr<DeviceIteminfo> makeDevice() {
  auto device = std::make_unique<DeviceIteminfo>(false);
  device->m_user = QStringLiteral("admin");
  device->m_password = QStringLiteral("secret-pass");
  return device;
}

class WebEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    device = makeDevice();
    page = std::make_unique<qvWebPage>(nullptr);
    view = dynamic_cast<qvWebView*>(page->view());
    ASSERT_NE(view, nullptr);
    page->resize(800, 600);
    page->show();
  }
  void TearDown() override {
    page.reset();
    device.reset();
  }
  // Loads a page and waits until it has loaded.
  bool load(const QString& url) {
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    view->startLoadPage(url);
    return qvtest::waitUntil([&] { return finished.count() > 0; }, kEngineWaitMs) && finished[0][0].toBool();
  }

  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<qvWebPage> page;
  qvWebView* view = nullptr;
};

TEST_F(WebEngine, EntryPageDoesTheHandshake) {
  QSignalSpy start(view->bridge(), &qvWebConext::sendJsonToWeb);
  QSignalSpy login(view->dispatch(), &QVWebRequestDispatch::sendLoginRsp);
  page->setDev(device.get());
  page->startPage(0, QStringLiteral("QUORVANE"), QStringLiteral("ENU"));
  // Ready (msgID 0) brought the start message; the page then asked for the
  // login answer (msgID 1).
  ASSERT_TRUE(qvtest::waitUntil([&] { return login.count() > 0; }, kEngineWaitMs));
  // The entry page forwarded the UI type 40 to the www4 generation.
  EXPECT_EQ(view->url().toString(), QStringLiteral("qrc:/www/res/www4/index.html"));
  EXPECT_EQ(start.count(), 1);
  EXPECT_EQ(runJs(view, QStringLiteral("qvMain.start.defaultLg + '/' + qvMain.start.version")).toString(),
            QStringLiteral("ENU/4"));
  EXPECT_EQ(runJs(view, QStringLiteral("'password' in qvMain.start")).toBool(), false);

  // The login answer reaches the page over the other channel; device texts
  // show as plain text.
  const QString name = QStringLiteral("<b>Cam</b> \u00e9");
  view->bridge()->sendMsg(QVWebMessages::loginAnswer(QJsonObject{{"DeviceName", name}}));
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return runJs(view, QStringLiteral("document.getElementById('device').textContent")).toString() == name; },
      kEngineWaitMs));
  EXPECT_EQ(runJs(view, QStringLiteral("document.getElementById('device').children.length")).toInt(), 0);
}

TEST_F(WebEngine, EveryWayOutIsRefused) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&listener, &QTcpServer::newConnection, [&] {
    ++connections;
    while (QTcpSocket* socket = listener.nextPendingConnection()) socket->deleteLater();
  });
  const QString http = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
  ASSERT_TRUE(load(QStringLiteral("qrc:/webtest/escape.html")));
  const QUrl home = view->url();
  QVWebEnginePage* engine = view->enginePage();
  QVWebRequestGuard* guard = QVWebProfile::guard();

  // Main-frame navigation from script, and a load asked from C++.
  int refused = engine->refusedNavigations();
  runJs(view, QStringLiteral("location.href = '%1/main'").arg(http));
  ASSERT_TRUE(qvtest::waitUntil([&] { return engine->refusedNavigations() > refused; }, kEngineWaitMs));
  refused = engine->refusedNavigations();
  view->load(QUrl(QStringLiteral("file:///etc/hostname")));
  ASSERT_TRUE(qvtest::waitUntil([&] { return engine->refusedNavigations() > refused; }, kEngineWaitMs));
  EXPECT_EQ(view->url(), home);

  // Sub-frames to the listener and to a file.
  refused = engine->refusedNavigations() + guard->refused();
  runJs(view, QStringLiteral("frame('%1/frame'); frame('file:///etc/hostname')").arg(http));
  ASSERT_TRUE(qvtest::waitUntil([&] { return engine->refusedNavigations() + guard->refused() >= refused + 2; },
                                kEngineWaitMs));

  // Requests from script: both fail.
  runJs(view, QStringLiteral("xhr('file', 'file:///etc/hostname'); xhr('http', '%1/xhr')").arg(http));
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        return runJs(view, QStringLiteral("!!(window.outcomes.file && window.outcomes.http)")).toBool();
      },
      kEngineWaitMs));
  EXPECT_NE(runJs(view, QStringLiteral("window.outcomes.file")).toString(), QStringLiteral("loaded"));
  EXPECT_NE(runJs(view, QStringLiteral("window.outcomes.http")).toString(), QStringLiteral("loaded"));

  // A new window is not opened.
  EXPECT_TRUE(runJs(view, QStringLiteral("window.open('%1/window') === null").arg(http)).toBool());

  // The page is still ours, and nothing ever reached the listener.
  EXPECT_EQ(view->url(), home);
  EXPECT_EQ(runJs(view, QStringLiteral("document.title")).toString(), QStringLiteral("escape"));
  QCoreApplication::processEvents();
  EXPECT_EQ(connections, 0);
}

TEST_F(WebEngine, InheritedMembersFromAPageChangeNothing) {
  QSignalSpy login(view->dispatch(), &QVWebRequestDispatch::sendLoginRsp);
  ASSERT_TRUE(load(QStringLiteral("qrc:/webtest/escape.html")));
  ASSERT_TRUE(runJs(view, QStringLiteral("channel(function () { window.ready = true; }); true")).toBool());
  ASSERT_TRUE(qvtest::waitUntil([&] { return runJs(view, QStringLiteral("window.ready === true")).toBool(); },
                                kEngineWaitMs));
  QPointer<qvWebConext> bridge = view->bridge();
  runJs(view, QStringLiteral("bridge.deleteLater(); bridge.objectName = 'taken';"
                             "bridge.recvJsonData(JSON.stringify({msgID: 1}));"));
  // The channel handles the page's messages in order: once the request is
  // here, the earlier calls were handled too.
  ASSERT_TRUE(qvtest::waitUntil([&] { return login.count() == 1; }, kEngineWaitMs));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_FALSE(bridge.isNull());
  EXPECT_EQ(bridge->objectName(), QStringLiteral("qvWebConext"));
  // The bridge still carries requests.
  runJs(view, QStringLiteral("bridge.recvJsonData(JSON.stringify({msgID: 1}))"));
  EXPECT_TRUE(qvtest::waitUntil([&] { return login.count() == 2; }, kEngineWaitMs));
}

class WebEngineRelay : public WebEngine, protected qvtest::SimDevice {
 protected:
  void TearDown() override {
    if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
    page.reset();
    if (device) stopSimDevice(device.get());
    device.reset();
  }
};

TEST_F(WebEngineRelay, ScriptReceivesStatusAndParameterMessagesInOrder) {
  device->m_paramWrap = new QVDevParamWrap(device.get());
  QJsonObject info{{"UiType", 40}};
  device->m_paramWrap->init(6, info, 0);
  ASSERT_TRUE(startSimDevice("[device]\nname = EngineRelay\nchannels = 4\n[login]\nprofile = srp\n"
                             "[user admin]\npassword = admin1\nadmin = 1\n",
                             device.get()));
  ASSERT_TRUE(webtest::waitForLoginStatusAnswers(rec));
  device->m_connStatus = 1;
  page->setDev(device.get());
  ASSERT_TRUE(load(QStringLiteral("qrc:/webtest/relay.html")));
  ASSERT_TRUE(qvtest::waitUntil([&] { return runJs(view, QStringLiteral("window.ready === true")).toBool(); },
                                kEngineWaitMs));
  const auto received = [&] { return runJs(view, QStringLiteral("JSON.stringify(window.received)")).toString(); };
  const auto count = [&] { return QJsonDocument::fromJson(received().toUtf8()).array().size(); };

  // The login answer, then the device's answers to the two status requests
  // it sends, as the device object hands them on; then a read of page 516.
  const size_t mark = rec.Events().size();
  runJs(view, QStringLiteral("request(1)"));
  ASSERT_TRUE(qvtest::waitUntil([&] { return count() == 1; }, kEngineWaitMs));
  ASSERT_TRUE(webtest::waitForReport(rec, 611, mark));
  ASSERT_TRUE(webtest::waitForReport(rec, 610, mark));
  webtest::deliverReports(rec, device.get(), 611, mark);
  webtest::deliverReports(rec, device.get(), 610, mark);
  runJs(view, QStringLiteral("param(516, 1000, '', 0)"));
  ASSERT_TRUE(qvtest::waitUntil([&] { return count() == 4; }, kEngineWaitMs));

  const QJsonArray messages = QJsonDocument::fromJson(received().toUtf8()).array();
  const std::pair<int, int> order[] = {{0, 101}, {3, 611}, {3, 610}, {5, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(messages.at(i).toObject().value("MainType").toInt(-1), order[i].first) << i;
    EXPECT_EQ(messages.at(i).toObject().value("SubType").toInt(-1), order[i].second) << i;
  }
  EXPECT_EQ(messages.at(1).toObject().value("Data").toArray().size(), 4);
  const QJsonObject param = messages.at(3).toObject().value("Data").toObject();
  EXPECT_EQ(param.value("Page").toInt(), 516);
  EXPECT_EQ(param.value("ParamData").toArray().size(), 4);
}

// Run by the case below in a process of its own: opens the entry page,
// closes it and ends, printing the engine processes it had.
TEST(WebEngineChild, DISABLED_OpenAndClose) {
  auto device = makeDevice();
  QStringList pids;
  {
    qvWebPage page(nullptr);
    page.setDev(device.get());
    QSignalSpy login(page.view()->dispatch(), &QVWebRequestDispatch::sendLoginRsp);
    page.startPage(0, QString(), QStringLiteral("ENU"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return login.count() > 0; }, kEngineWaitMs));
    pids = engineChildren();
  }
  std::printf("QV_ENGINE_PIDS:%s\n", qPrintable(pids.join(' ')));
  std::fflush(stdout);
}

TEST(WebEngineClosed, NoProcessLeftAndNothingUnderHome) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--gtest_filter=WebEngineChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start();
  ASSERT_TRUE(child.waitForFinished(kEngineWaitMs));
  const QString output = QString::fromLocal8Bit(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  const int at = output.indexOf(QStringLiteral("QV_ENGINE_PIDS:"));
  ASSERT_GE(at, 0) << output.toStdString();
  const QStringList pids =
      output.mid(at + 15).section('\n', 0, 0).split(' ', Qt::SkipEmptyParts);
  EXPECT_FALSE(pids.isEmpty());  // the engine did run in its processes
  // Every engine process ends with the program.
  const auto engineAlive = [&pids] {
    for (const QString& pid : pids) {
      QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
      if (command.open(QIODevice::ReadOnly) && command.readAll().contains("QtWebEngine")) return true;
    }
    return false;
  };
  EXPECT_TRUE(qvtest::waitUntil([&] { return !engineAlive(); }, kEngineWaitMs)) << pids.join(' ').toStdString();

  QStringList written;
  QDirIterator files(testHome(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) written << files.next();
  EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
}

}  // namespace
