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

#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"

class DeviceIteminfo;
class QVVideoScreen;
class QWidget;
class qvChannelData;

namespace previewtest {

// Idempotent: the page tests' home (a temporary home, texts that read
// "T<id>" and the real skin pictures).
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
  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> m_list;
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
  QStringList& notices() { return m_notices->texts; }

 private:
  class Log;
  std::shared_ptr<Log> m_log;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> m_notices;
};

// Sets the window to 800 x 600 at the screen's corner with a grid of four
// cells filling it, and shows it; the grid is the window's child.
QVVideoScreen* showGrid(QWidget* window);
// The widget as it paints itself.
QImage render(QWidget* widget);
// Where the artifacts of the tests go (the build's artifacts/ folder).
QString artifactPath(const QString& name);

}  // namespace previewtest
