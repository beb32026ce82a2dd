// The face device page on the offscreen platform, over the device list's
// stand-in: the tiles of face-capable devices (greyed while logged out,
// added at the first login, removed with the device or its flag), the
// double click that opens a device's face page (the same page again for
// the same device, a new one for another), the 800 ms slides both ways,
// and the deletion of the open device.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "face/FaceTestSupport.h"
#include "face/chooser/QVFaceDevItem.h"
#include "face/chooser/QVFaceDevWidget.h"
#include "face/chooser/QVFaceIDEx.h"
#include "face/page/QVFaceID.h"
#include "face/page/QVFaceIDForm.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "widgets/WidgetTestServices.h"

namespace {

class FaceChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    add(1, "Gate", true, 1);
    add(2, "Hall", true, 0);  // logged out
    add(3, "Yard", false, 1);  // no face operations
  }
  void TearDown() override { page.reset(); }
  void add(quint64 id, const char* name, bool face, int status) {
    auto dev = facetest::makeDevice(id, QLatin1String(name));
    dev->m_supportFaceOP = face;
    dev->m_connStatus = status;
    devices->devices.insert(id, dev.get());
    owned.push_back(std::move(dev));
  }
  DeviceIteminfo* dev(quint64 id) const { return devices->devices.value(id); }
  QStringList tiles() const {
    QStringList out;
    for (QVFaceDevItem* tile : page->tileArea()->tiles())
      out << tile->devName() + (tile->isEnabled() ? "" : " (grey)");
    return out;
  }
  static void doubleClick(QWidget* tile) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &click);
  }
  // Runs the slide to its end.
  void finishSlide() {
    ASSERT_TRUE(page->slide());
    EXPECT_EQ(page->slide()->duration(), 800);
    page->slide()->setCurrentTime(page->slide()->duration());
  }

  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> devices;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  qvtest::ScopedService<QVTreeModelBase, facewidgettest::ChannelTree> tree;
  std::vector<std::unique_ptr<DeviceIteminfo>> owned;
  std::unique_ptr<QVFaceIDEx> page;
};

TEST_F(FaceChooser, TilesFollowTheDevicesLoginsAndDeletions) {
  page = std::make_unique<QVFaceIDEx>();
  EXPECT_EQ(tiles(), QStringList({"Gate", "Hall (grey)"}));
  QSignalSpy opens(page->tileArea(), &QVFaceDevWidget::openFaceIDOPReq);
  doubleClick(page->tileArea()->tileOf(2));  // greyed: no reaction
  EXPECT_TRUE(opens.isEmpty());

  dev(2)->m_connStatus = 1;
  page->OnDevConnectStatusChange(2);
  EXPECT_EQ(tiles(), QStringList({"Gate", "Hall"}));
  dev(1)->m_connStatus = 0;
  page->OnDevConnectStatusChange(1);
  EXPECT_EQ(tiles(), QStringList({"Gate (grey)", "Hall"}));

  add(4, "Dock", true, 0);  // added while the page is open: a tile at its first login
  page->OnDevConnectStatusChange(4);
  EXPECT_EQ(tiles().size(), 2);
  dev(4)->m_connStatus = 1;
  page->OnDevConnectStatusChange(4);
  EXPECT_EQ(tiles(), QStringList({"Gate (grey)", "Hall", "Dock"}));
  page->OnDevConnectStatusChange(3);  // no face operations: still no tile
  EXPECT_EQ(tiles().size(), 3);

  dev(2)->m_supportFaceOP = false;  // lost the flag while logged in
  page->OnDevConnectStatusChange(2);
  EXPECT_EQ(tiles(), QStringList({"Gate (grey)", "Dock"}));
  page->delDevForFaceIDRsp(4);
  page->delDevForFaceIDRsp(99);
  EXPECT_EQ(tiles(), QStringList({"Gate (grey)"}));
}

TEST_F(FaceChooser, ADoubleClickSlidesToTheDevicesFacePageAndReturnSlidesBack) {
  page = std::make_unique<QVFaceIDEx>();
  page->resize(1024, 728);
  doubleClick(page->tileArea()->tileOf(1));
  QPointer<QVFaceID> first = page->facePage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->device(), dev(1));
  EXPECT_TRUE(dev(1)->m_facePageOpen);
  finishSlide();
  EXPECT_EQ(page->stack()->currentWidget(), first.data());

  first->form()->m_pBtnReturn->click();
  finishSlide();
  EXPECT_EQ(page->stack()->currentWidget(), page->devPage());
  EXPECT_TRUE(first) << "the face page stays for the device";

  doubleClick(page->tileArea()->tileOf(1));
  EXPECT_EQ(page->facePage(), first.data());
  finishSlide();
  first->form()->m_pBtnReturn->click();
  finishSlide();

  dev(2)->m_connStatus = 1;
  page->OnDevConnectStatusChange(2);
  doubleClick(page->tileArea()->tileOf(2));
  EXPECT_FALSE(first) << "another device's page replaces the first";
  EXPECT_FALSE(dev(1)->m_facePageOpen);
  EXPECT_TRUE(dev(2)->m_facePageOpen);
  ASSERT_TRUE(page->facePage());
  EXPECT_EQ(page->facePage()->device(), dev(2));
  EXPECT_EQ(page->stack()->count(), 2);
}

TEST_F(FaceChooser, DeletingTheOpenDeviceDropsItsPageAtOnce) {
  page = std::make_unique<QVFaceIDEx>();
  doubleClick(page->tileArea()->tileOf(1));
  QPointer<QVFaceID> face = page->facePage();
  ASSERT_TRUE(face);
  face->OnSearchReq();  // a wait is running when the device goes
  page->delDevForFaceIDRsp(1);  // during the slide
  EXPECT_FALSE(face);
  EXPECT_EQ(page->facePage(), nullptr);
  EXPECT_EQ(page->currentDevice(), nullptr);
  EXPECT_EQ(page->stack()->currentWidget(), page->devPage());
  EXPECT_EQ(tiles(), QStringList({"Hall (grey)"}));
}

}  // namespace
