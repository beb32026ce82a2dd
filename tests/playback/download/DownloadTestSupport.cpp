/*
 * Builds the surroundings a download dialog needs and lets a test play the device's part. SetUp
 * puts a fake SDK object behind a listed device and replaces the record folder and the free-space
 * query; TearDown undoes the shared parts, since they outlive a single test. A test reads the
 * sessions the dialog opened, then sends statuses to them, either queued or delivered at once.
 * Separate helpers read a video file with ffprobe and catch the calls made to show a file in its
 * folder.
 */
#include "playback/download/DownloadTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sstream>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/download/DownloadSizes.h"
#include "playback/download/DownloadStatus.h"
#include "preview/PreviewTestSupport.h"
#include "settings/QVAppSettings.h"
#include "support/ChildProcess.h"
#include "support/qt/QtTestWait.h"
#include "widgets/notices/FolderReveal.h"

namespace dltest {

void setRecordFolder(const QString& folder, int recordType) {
  QVAppSettings* settings = QVAppSettings::instance();
  QVAppSettingItemBase::settings()->setValue(settings->videoPath.key(), folder);
  QVAppSettingItemBase::settings()->setValue(settings->recordType.key(), recordType);
}

// Reads ffprobe's output line by line as key=value, so "nb_read_frames=250" gives frames 250. When
// ffprobe fails, ok stays false and the numbers stay at -1.
Probe probe(const QString& path) {
  Probe p;
  std::string text;
  if (qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_name,nb_read_frames,duration", "-of", "default=noprint_wrappers=1",
                          path.toStdString()},
                         &text) != 0)
    return p;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_name") p.codec = value;
    // ffprobe writes N/A for a value it does not know; std::stol would throw on it, so the field
    // keeps its -1.
    if (key == "nb_read_frames" && value != "N/A") p.frames = std::stol(value);
    if (key == "duration" && value != "N/A") p.durationS = std::stod(value);
  }
  p.ok = true;
  return p;
}

uint64_t utcUs(const DateTime& t) {
  const QDateTime local = Model_ServiceLocator::getQDateTime(t);
  // Works in whole seconds: 10 s after the epoch becomes 10000000. It is widened before
  // multiplying, so the product does not overflow 32 bits.
  return static_cast<uint64_t>(local.toSecsSinceEpoch()) * 1000000u;
}

DownloadDialogTest::DownloadDialogTest() = default;
DownloadDialogTest::~DownloadDialogTest() = default;

void DownloadDialogTest::stallNow(QTimer* timer) {
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->isActive());
  // Stopped first, so that the timer cannot run out a second time from the event loop. The direct
  // call below runs the handlers before this method returns, without delivering queued statuses
  // first.
  timer->stop();
  // timeout() is a private signal: emitted through the meta-object.
  QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

void DownloadDialogTest::SetUpTestSuite() {
  // Both set up the same temporary home and "T<id>" texts; the playback's
  // first, before any setting is read.
  pbtest::prepare();
  previewtest::prepare();
}

void DownloadDialogTest::SetUp() {
  ASSERT_TRUE(m_folder.isValid());
  m_devices = std::make_unique<previewtest::DeviceListScope>();
  m_services = std::make_unique<previewtest::RecordingServices>();
  device = m_devices->addDevice(7);
  // The device only borrows the fixture's fake; TearDown takes it away again.
  device->m_dev = &dev;
  channel = m_devices->channel(7, 2);
  channel->m_name = QStringLiteral("Gate");
  setRecordFolder(m_folder.path(), 2);
  // The query reads freeMiB each time it is asked, so a test may change the value at any point. It
  // captures the fixture and therefore must not outlive the test.
  DownloadSizes::setFreeSpaceQuery([this](const QString&) { return freeMiB; });
  Model_ServiceLocator::setPlaybackVideoPath(QString());
}

void DownloadDialogTest::TearDown() {
  DownloadSizes::setFreeSpaceQuery(nullptr);
  DownloadStatus::setStallTimeoutMs(0);
  // SetUp may have stopped before the device was made (no temporary folder).
  if (device) device->m_dev = nullptr;
  // These SDK objects belong to the tests, and one that was local to a test body is already
  // destroyed here. The devices have to let go of them before the device list goes.
  for (DeviceIteminfo* other : m_others) other->m_dev = nullptr;
  m_others.clear();
  m_services.reset();
  m_devices.reset();
}

qvChannelData* DownloadDialogTest::channelOf(quint64 no) { return m_devices->channel(7, no); }

qvChannelData* DownloadDialogTest::channelOnDevice(quint64 deviceId, quint64 no, devBase* sdk) {
  DeviceIteminfo* other = m_devices->addDevice(deviceId);
  other->m_dev = sdk;
  // Remembered so that TearDown can detach the borrowed SDK object.
  m_others.push_back(other);
  return m_devices->channel(deviceId, no);
}

QList<FakeDevBase::Opened> DownloadDialogTest::sessions() const {
  QList<FakeDevBase::Opened> out;
  // The fake also lists sessions of other kinds, so only the two download calls are picked out.
  for (const FakeDevBase::Opened& o : dev.opened())
    if (o.name == QLatin1String("startDownloadByFile") || o.name == QLatin1String("startDownloadByTime")) out << o;
  return out;
}

QJsonObject DownloadDialogTest::request(const FakeDevBase::Opened& session) {
  return QJsonDocument::fromJson(session.json).object();
}

bool DownloadDialogTest::stopped(const FakeDevBase::Opened& session) const {
  // The argument is a copy from the time it was fetched, so the present state is looked up by
  // handle. An unknown handle counts as not stopped.
  for (const FakeDevBase::Opened& o : dev.opened())
    if (o.handle == session.handle) return !o.open;
  return false;
}

int DownloadDialogTest::startCount() const {
  return dev.count(QStringLiteral("startDownloadByFile")) + dev.count(QStringLiteral("startDownloadByTime"));
}

void DownloadDialogTest::refuse(bool on) {
  dev.setResult(QStringLiteral("startDownloadByFile"), on ? -1 : 0);
  dev.setResult(QStringLiteral("startDownloadByTime"), on ? -1 : 0);
}

void DownloadDialogTest::queue(const FakeDevBase::Opened& session, int type, const char* status, int percent) {
  dev.postDownloadStatus(session.handle, type, QString::fromLatin1(status), percent);
}

void DownloadDialogTest::post(const FakeDevBase::Opened& session, int type, const char* status, int percent) {
  queue(session, type, status, percent);
  deliver();
}

// Sends everything queued in this thread, for all receivers. A post() therefore also delivers, in
// order, the statuses queued before it.
void DownloadDialogTest::deliver() { QCoreApplication::sendPostedEvents(); }

QStringList& DownloadDialogTest::notices() { return m_services->notices(); }

void DownloadDialogTest::touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write("partial");
}

RevealStandIn::RevealStandIn() : m_log(m_dir.filePath(QStringLiteral("calls"))) {
  const QString script = m_dir.filePath(QStringLiteral("reveal"));
  QFile file(script);
  // The script writes to a temporary name and then renames it, so that the log exists only once it
  // is complete; called() and waitForCall() rely on that.
  if (file.open(QIODevice::WriteOnly))
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(m_log).toUtf8());
  file.close();
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const FolderReveal::Programs saved = FolderReveal::programs();
  m_savedDbus = saved.dbusSend;
  m_savedXdg = saved.xdgOpen;
  // Both programs are the same script, so a call is caught whichever of the two is used.
  FolderReveal::setPrograms({script, script});
}

RevealStandIn::~RevealStandIn() { FolderReveal::setPrograms({m_savedDbus, m_savedXdg}); }

bool RevealStandIn::called() const { return QFileInfo::exists(m_log); }

QString RevealStandIn::waitForCall() {
  // Gives up after 10 seconds, and the empty string then tells the test that no call came.
  if (!qvtest::waitUntil([this] { return called(); }, 10000)) return QString();
  QFile file(m_log);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace dltest
