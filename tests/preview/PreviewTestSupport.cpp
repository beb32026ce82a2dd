/*
 * Shared groundwork for the preview tests. A scope object builds devices and channels and owns
 * them for the length of a test, a second one records preview operations in place of the log
 * service, and free functions show a grid, render a widget to an image and name output files.
 */
#include "preview/PreviewTestSupport.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "preview/grid/QVVideoScreen.h"
#include "core/standins/PageTestHome.h"
#include "support/qt/TemporaryHome.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "support/BuildPaths.h"

namespace previewtest {

void prepare() { qvtest::preparePageTests(); }

// Gives an empty string when the resource can't be opened, so a caller that needs the style has to
// check for that.
QString styleSheet() {
  QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
  return qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
}

DeviceListScope::DeviceListScope() { prepare(); }

DeviceListScope::~DeviceListScope() {
  m_channels.clear();
  m_devices.clear();
}

DeviceIteminfo* DeviceListScope::addDevice(quint64 id, bool loggedIn) {
  auto dev = std::make_unique<DeviceIteminfo>(true);
  dev->m_ID = id;
  dev->m_name = QStringLiteral("dev%1").arg(id);
  dev->m_connState = loggedIn ? 0 : 1;
  dev->m_connected = loggedIn;
  // The list gets a plain pointer while m_devices owns the object, so the returned pointer is
  // valid only as long as this scope.
  m_list->devices.insert(id, dev.get());
  m_devices.push_back(std::move(dev));
  return m_devices.back().get();
}

qvChannelData* DeviceListScope::channel(quint64 deviceId, quint64 no, int previewStatus) {
  auto ch = std::make_unique<qvChannelData>();
  ch->m_deviceID = deviceId;
  ch->m_no = no;
  ch->m_previewStatus = previewStatus;
  m_channels.push_back(std::move(ch));
  return m_channels.back().get();
}

// Writes each operation as a word and the channel number, so starting channel 3 adds "start 3".
class RecordingServices::Log : public QVOperationLogApi {
 public:
  void StartNetworkPreviewOperation(qvChannelData* ch) override { entries << QStringLiteral("start %1").arg(ch->m_no); }
  void StopNetworkPreviewOperation(qvChannelData* ch) override { entries << QStringLiteral("stop %1").arg(ch->m_no); }
  QStringList entries;
};

// The log is held here as well as handed to the registry, so log() can read the entries.
RecordingServices::RecordingServices() : m_log(std::make_shared<Log>()) {
  ServiceRegistry::instance().install<QVOperationLogApi>(m_log);
}

RecordingServices::~RecordingServices() { ServiceRegistry::instance().remove<QVOperationLogApi>(); }

QStringList& RecordingServices::log() { return m_log->entries; }

QVVideoScreen* showGrid(QWidget* window) {
  window->setGeometry(0, 0, 800, 600);
  // The window is the grid's parent and deletes it, so callers must not.
  auto* grid = new QVVideoScreen(window);
  grid->setGeometry(0, 0, 800, 600);
  grid->setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(1));
  window->show();
  return grid;
}

QImage render(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  // A new QImage has undefined pixels; clearing it keeps places the widget doesn't paint
  // transparent.
  image.fill(Qt::transparent);
  widget->render(&image);
  return image;
}

QString artifactPath(const QString& name) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/preview"));
  // Creates missing parent directories too and does no harm when the directory exists.
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name;
}

}  // namespace previewtest
