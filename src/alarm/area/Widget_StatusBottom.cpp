/*
 * Builds the row of alarm-kind check boxes and, in device-login mode, trims it once at the end of
 * construction to suit the device. No filtering happens here: the boxes are public, for the panel
 * to connect to and read.
 */
#include "alarm/area/Widget_StatusBottom.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "settings/QVSessionState.h"

namespace {
constexpr int kRowHeight = 40;
}  // namespace

Widget_StatusBottom::Widget_StatusBottom(QWidget* parent)
    : QFrame(parent),
      m_motionBox(new QCheckBox(coreText(148), this)),
      m_videoLossBox(new QCheckBox(coreText(307), this)),
      m_ioBox(new QCheckBox(coreText(5), this)),
      m_spareBox(new QCheckBox(coreText(62), this)),
      m_pirBox(new QCheckBox(coreText(189), this)),
      m_layout(new QHBoxLayout(this)) {
  for (QCheckBox* box : {m_motionBox, m_videoLossBox, m_ioBox, m_spareBox, m_pirBox}) {
    box->setChecked(true);
    m_layout->addWidget(box);
  }
  m_layout->addStretch(0);
  m_layout->setContentsMargins(10, 10, 10, 10);
  m_layout->setSpacing(10);
  m_layout->setSizeConstraint(QLayout::SetMinimumSize);
  setFixedHeight(kRowHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A hidden widget takes no room in a Qt layout, so the boxes beside it close up.
  m_spareBox->hide();
  if (QVSessionState::loginType() != 0) fitToLoginDevice();
}

Widget_StatusBottom::~Widget_StatusBottom() = default;

void Widget_StatusBottom::fitToLoginDevice() {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  const QVDevParamWrap* status = device ? device->m_paramWrap : nullptr;
  // Without a device this box is hidden, while the video-loss box below stays visible. A device
  // without a parameter wrapper also loses this box, but is still tested for being an IP camera.
  m_ioBox->setVisible(status && status->isSupportIOAlarm());
  const bool noVideoLoss = (status && status->isWirelessDev()) || (device && device->isIPCDevice());
  m_videoLossBox->setVisible(!noVideoLoss);
}
