// What the live-view tests share: a device list registered in the core's
// service registry with devices of chosen IDs, channel nodes of those
// devices, and widgets rendered into images.
#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class DeviceIteminfo;
class QVVideoScreen;
class QWidget;
class qvChannelData;

namespace previewtest {

// Idempotent: a temporary home, texts that read "T<id>" and the real skin
// pictures and style sheet.
void prepare();
// The application's style sheet.
QString styleSheet();

// Registers a device list for its lifetime; the devices and channels it
// made are freed with it.
class DeviceListScope {
 public:
  DeviceListScope();
  ~DeviceListScope();
  DeviceListScope(const DeviceListScope&) = delete;
  DeviceListScope& operator=(const DeviceListScope&) = delete;

  // A device of the ID in the list, without an SDK object; logged in, it
  // reports every channel online (state 2).
  DeviceIteminfo* addDevice(quint64 id, bool loggedIn = true);
  // A channel node of the device ID (which need not be in the list), with
  // its number on the device and its preview status.
  qvChannelData* channel(quint64 deviceId, quint64 no, int previewStatus = 1);

 private:
  class List;
  std::shared_ptr<List> m_list;
  std::vector<std::unique_ptr<DeviceIteminfo>> m_devices;
  std::vector<std::unique_ptr<qvChannelData>> m_channels;
};

// Records the live-view operation log entries ("start <n>", "stop <n>" with
// the channel number) and the notices (their texts) while it lives.
class RecordingServices {
 public:
  RecordingServices();
  ~RecordingServices();
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;
  QStringList& log();
  QStringList& notices();

 private:
  class Log;
  class Notices;
  std::shared_ptr<Log> m_log;
  std::shared_ptr<Notices> m_notices;
};

// Sets the window to 800 x 600 at the screen's corner with a grid of four
// cells filling it, and shows it; the grid is the window's child.
QVVideoScreen* showGrid(QWidget* window);
// The widget as it paints itself.
QImage render(QWidget* widget);
// Where the artifacts of the tests go (the build's artifacts/ folder).
QString artifactPath(const QString& name);

}  // namespace previewtest
