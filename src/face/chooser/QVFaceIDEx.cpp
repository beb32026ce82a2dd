/*
 * Holds two kinds of pages in one stack, the device tiles at index 0 and the face page of the
 * opened device, and slides between them. A tile's double click leads to openFaceID, which builds
 * or reuses the face page; that page's return signal starts the slide back. The stack's current
 * page changes only when a slide has finished, or at once when the face page is dropped. Device
 * deletions and status changes come from the device list and are passed on to the tile area.
 */
#include "face/chooser/QVFaceIDEx.h"

#include <QLabel>
#include <QMetaMethod>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "face/FaceLog.h"
#include "face/chooser/QVFaceDevWidget.h"
#include "face/page/FacePageTexts.h"
#include "face/page/QVFaceID.h"

QVFaceIDEx::QVFaceIDEx(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Face_ID"));
  resize(1024, 728);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(4, 4, 4, 4);
  m_pStackedWidget = new QStackedWidget(this);
  m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
  layout->addWidget(m_pStackedWidget);

  m_pDevPage = new QWidget;
  m_pDevPage->setObjectName(QStringLiteral("m_pDevPage"));
  auto* devLayout = new QVBoxLayout(m_pDevPage);
  devLayout->setSpacing(0);
  devLayout->setContentsMargins(0, 0, 0, 0);
  m_pLabFaceDevTitle = new QLabel(m_pDevPage);
  m_pLabFaceDevTitle->setObjectName(QStringLiteral("m_pLabFaceDevTitle"));
  m_pLabFaceDevTitle->setMinimumHeight(44);
  devLayout->addWidget(m_pLabFaceDevTitle);
  auto* scroll = new QScrollArea(m_pDevPage);
  scroll->setObjectName(QStringLiteral("scrollArea"));
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  auto* contentLayout = new QVBoxLayout(contents);
  contentLayout->setSpacing(0);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  m_pFaceDevWidget = new QVFaceDevWidget(contents);
  contentLayout->addWidget(m_pFaceDevWidget);
  scroll->setWidget(contents);
  devLayout->addWidget(scroll);
  m_pStackedWidget->addWidget(m_pDevPage);

  m_pFaceDevWidget->OnAddDevsForFaceID();
  m_pLabFaceDevTitle->setText(coreText(FacePageTexts::kFaceDevices));

  connect(m_pFaceDevWidget, &QVFaceDevWidget::openFaceIDOPReq, this, &QVFaceIDEx::openFaceID);
  // The device list is reached by its interface, its signals by name.
  if (QObject* devices = Model_ServiceLocator::serviceObject<QVDeviceListApi>()) {
    const QMetaObject* meta = devices->metaObject();
    const std::pair<const char*, const char*> links[] = {
        {"delDevForVMSOpReq(quint64)", "delDevForFaceIDRsp(quint64)"},
        {"devConnectStatusChange(quint64)", "OnDevConnectStatusChange(quint64)"}};
    for (const auto& link : links) {
      const int signal = meta->indexOfSignal(link.first);
      const int slot = metaObject()->indexOfSlot(link.second);
      // An index is -1 when the signature is unknown on either side; that link is then left out
      // and the rest of the page works without it.
      if (signal >= 0 && slot >= 0) connect(devices, meta->method(signal), this, metaObject()->method(slot));
    }
  }
}

QVFaceIDEx::~QVFaceIDEx() {
  if (m_pGroup) m_pGroup->stop();
}

void QVFaceIDEx::openFaceID(quint64 id) {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  DeviceIteminfo* dev = devices ? devices->deviceById(id) : nullptr;
  if (!dev) return;
  // Opening the same device again reuses its page with everything it shows; a new page is built
  // only for another device or when none exists.
  if (dev != m_pCurDev || !m_pFacePage) {
    // The guarded pointer turns null when its device object is destroyed, so the flag is cleared
    // only on a device that still exists.
    if (m_pCurDev) m_pCurDev->m_facePageOpen = false;
    dropFacePage();
    m_pCurDev = dev;
    dev->m_facePageOpen = true;
    m_pFacePage = new QVFaceID(dev, this);
    connect(m_pFacePage, &QVFaceID::goBackMainWidget, this, &QVFaceIDEx::goBackMainRsp);
    m_pStackedWidget->addWidget(m_pFacePage);
  }
  OnSwitchPage(m_pDevPage, m_pFacePage, -1);
}

void QVFaceIDEx::goBackMainRsp() {
  if (m_pFacePage) OnSwitchPage(m_pFacePage, m_pDevPage, +1);
}

void QVFaceIDEx::dropFacePage() {
  if (!m_pFacePage) return;
  // A slide still running would animate the page being destroyed.
  if (m_pGroup) m_pGroup->stop();
  QVFaceID* page = m_pFacePage;
  // The member is cleared before the page is deleted, so code run by the page's destructor finds
  // no face page here instead of one half destroyed.
  m_pFacePage = nullptr;
  m_pStackedWidget->removeWidget(page);
  disconnect(page, &QVFaceID::goBackMainWidget, this, &QVFaceIDEx::goBackMainRsp);
  delete page;
  m_pStackedWidget->setCurrentWidget(m_pDevPage);
}

void QVFaceIDEx::delDevForFaceIDRsp(quint64 id) {
  m_pFaceDevWidget->delWidgetForDevDel(id);
  // The device is matched by ID, and the page is dropped before the pointer to the device is
  // cleared. Deleting a device other than the open one costs only its tile.
  if (m_pCurDev && m_pCurDev->m_ID == id) {
    qCInfo(lcFace) << "face device page: the open device was deleted; its face page goes";
    dropFacePage();
    m_pCurDev = nullptr;
  }
}

void QVFaceIDEx::OnDevConnectStatusChange(quint64 id) { m_pFaceDevWidget->OnDevConnectStatusChange(id); }

// Slides one page out and the other in, side by side. With a width of 1000, direction -1 moves the
// old page from its place to x = -1000 while the new one comes in from x = 1000; +1 mirrors this
// for the way back.
void QVFaceIDEx::OnSwitchPage(QWidget* from, QWidget* to, int direction) {
  delete m_pGroup;  // owns the two animations
  m_pGroup = nullptr;
  m_pOut = m_pIn = nullptr;
  const QRect start = from->geometry();
  const int w = start.width(), h = start.height();
  m_pOut = new QPropertyAnimation(from, "geometry");
  m_pOut->setDuration(kSlideMs);
  m_pOut->setStartValue(start);
  m_pOut->setEndValue(QRect(direction * w, 0, w, h));
  // The stack keeps pages other than the current one hidden, so the incoming page has to be shown
  // by hand to be seen during the slide.
  to->show();
  m_pIn = new QPropertyAnimation(to, "geometry");
  m_pIn->setDuration(kSlideMs);
  m_pIn->setStartValue(QRect(-direction * w, 0, w, h));
  m_pIn->setEndValue(start);
  m_pGroup = new QParallelAnimationGroup(this);
  m_pGroup->addAnimation(m_pOut);
  m_pGroup->addAnimation(m_pIn);
  // The current index still names the page the slide started from: 0 means it left the tiles, so
  // the face page becomes current. Any other index, or a face page that is gone, leads to the
  // tiles.
  connect(m_pGroup, &QParallelAnimationGroup::finished, this, [this] {
    if (m_pStackedWidget->currentIndex() != 0 || !m_pFacePage)
      m_pStackedWidget->setCurrentWidget(m_pDevPage);
    else
      m_pStackedWidget->setCurrentWidget(m_pFacePage);
  });
  m_pGroup->start();
}
