/*
 * Builds and takes down a page bound to a logged-in simulator device. Requests enter through the
 * view's bridge, and a spy on the same bridge keeps the outgoing texts, which are parsed and
 * filtered by MainType when a test asks.
 */
#include "web/WebSimPage.h"

#include <QJsonDocument>

#include "core/device/qvDevWrap.h"
#include "web/host/qvWebConext.h"

namespace {
const char* const kConfig =
    "[device]\nname = WebSim\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";
}  // namespace

// The user and password must match a user in simConfig(), so an override has to keep admin with
// admin1. The spy is attached before the login and the page start, so it also records what they
// send.
void WebSimPage::SetUp() {
  device = std::make_unique<DeviceIteminfo>(false);
  device->m_user = QStringLiteral("admin");
  device->m_password = QStringLiteral("admin1");
  page = std::make_unique<qvWebPage>(nullptr, RecordingWebView::maker(&view));
  data = std::make_unique<QSignalSpy>(view->bridge(), &qvWebConext::sendToWebData);
  const std::string config = simConfig();
  ASSERT_TRUE(startSimDevice(config.c_str(), device.get()));
  device->m_connStatus = 1;
  page->setDev(device.get());
  page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
}

std::string WebSimPage::simConfig() const { return kConfig; }

void WebSimPage::TearDown() {
  // The worker drops the device's handle first, then the page goes while the device it is bound to
  // still exists, and the device is stopped last.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(handle());
  page.reset();
  stopSimDevice(device.get());
}

void WebSimPage::fromPage(const QByteArray& text) { view->bridge()->recvJsonData(QString::fromUtf8(text)); }

QList<QJsonObject> WebSimPage::messages(int mainType) const {
  QList<QJsonObject> out;
  for (const QList<QVariant>& sent : *data) {
    const QJsonObject message = QJsonDocument::fromJson(sent[0].toString().toUtf8()).object();
    // The default of -1 keeps a message without a numeric MainType from passing as type 0.
    if (message.value("MainType").toInt(-1) == mainType) out.push_back(message);
  }
  return out;
}
