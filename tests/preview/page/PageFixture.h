// What the live-view page tests share: the page in either login mode on the
// offscreen platform, with the grid's fakes (rights, group tree lookups), a
// device list, recorded notices and log entries, and for device login the
// registry's device-login device described as the test needs it.
#pragma once

#include <QJsonObject>
#include <memory>
#include <vector>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/page/QVPreview.h"
#include "settings/QVSessionState.h"

namespace pagetest {

// The device of device login.
struct LoginDevice {
  int devType = 0;  // 4: an IP camera
  int channels = 4;
  int analog = 4;
  bool ptzHidden = false;
  bool lightSetting = false;  // an IP camera's light and siren page
  bool mainLimited = false;
  int mainLimit = 0;
};

class PageFixture {
 public:
  explicit PageFixture(int loginType) {
    previewtest::prepare();
    QVSessionState::setLoginType(loginType);
  }
  ~PageFixture() {
    window.reset();
    if (dev) dev->m_channels.clear();
    locator.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    PreviewVideo::s_mainStreamNum = 0;
    QVSessionState::setLoginType(0);
  }
  PageFixture(const PageFixture&) = delete;
  PageFixture& operator=(const PageFixture&) = delete;

  // Makes the registry's device-login device and describes it.
  DeviceIteminfo* loginDevice(const LoginDevice& d) {
    locator = std::make_unique<Model_ServiceLocator>();
    locator->createUserServices();
    dev = Model_ServiceLocator::getDevForDevLogin();
    if (!dev) return nullptr;
    dev->m_ID = 9;
    dev->m_devType = d.devType;
    dev->m_channelNum = quint32(d.channels);
    dev->m_analogChNum = quint32(d.analog);
    dev->m_mainStreamLimited = d.mainLimited;
    dev->m_mainStreamLimit = d.mainLimit;
    QJsonObject info{{"ChannelNum", d.channels}, {"AnalogChNum", d.analog}, {"UiType", d.devType},
                     {"PtzHiddenFlag", d.ptzHidden}, {"PageControl2", d.lightSetting ? (1 << 27) : 0}};
    // The capability model comes with the device's connections, which the
    // registry makes for its device only at the login.
    if (!dev->m_paramWrap) dev->CreateConnection();
    dev->m_paramWrap->init(d.devType, info, 0);
    for (int i = 0; i < d.channels; ++i) {
      qvChannelData* ch = devices.channel(9, quint64(i));
      ch->m_name = QStringLiteral("cam %1").arg(i);
      dev->m_channels << ch;
    }
    return dev;
  }

  // The page in a window of 1280 x 800, shown.
  QVPreview* makePage() {
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    page = new QVPreview(window.get());
    page->setGeometry(0, 0, 1280, 800);
    window->show();
    return page;
  }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  std::unique_ptr<Model_ServiceLocator> locator;
  DeviceIteminfo* dev = nullptr;
  std::unique_ptr<QWidget> window;
  QVPreview* page = nullptr;
};

}  // namespace pagetest
