// The device table's row delegate on a table view over the device list
// model with fake rows: a left release inside an active operation or device
// ID button emits its row signal, inactive and missing buttons emit nothing,
// presses go on to the view; the status tooltip names the login status; the
// row check indicator toggles; and the rows as painted (a picture under
// artifacts/device, probed for each button's colours).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "EquipmentTableFixture.h"
#include "app/lookups/QVAppLookups.h"
#include "app/lookups/ResFun.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "support/qt/QtTestWait.h"
#include "device/table/QVEquipmentDelegate.h"
#include "device/table/QVEquipmentHeadView.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

constexpr int kStatus = 6;
constexpr int kDeviceId = 9;
constexpr int kOperations = 10;

// Row 0 connected to the maker's SDK with an offer and a device ID; row 1
// offline with an answered upgrade check; row 2 connected to another
// vendor's device; row 3 an IP camera (role 260 reads 0) with an offer.
const QList<EquipmentRow> kRows = {
    {true, 1, true, 1, 0, 0},
    {false, 2, false, 2, 0, 0},
    {true, 1, false, 0, 2, 0},
    {true, 1, true, 1, 0, 4},
};

class RowDelegate : public EquipmentTableFixture {
 protected:
  void SetUp() override {
    EquipmentTableFixture::SetUp();
    addRows(kRows);
    ASSERT_EQ(model.rowCount(), 4);
  }
};

// Press, then left release, inside a rectangle: the delegate's answers and
// the signals of the release.
struct Click {
  bool press;
  bool release;
  QStringList emitted;
};

TEST_F(RowDelegate, ActiveOperationButtonsEmitTheirRowSignalOnLeftReleaseInside) {
  const char* const names[] = {"ModifyInfo", "RemoteInfo", "deleteInfo", "upgradeDev"};
  for (int i = 0; i < 4; ++i) {
    const QPoint inside = operationRect(0, 4, i).center();
    EXPECT_FALSE(send(QEvent::MouseButtonPress, 0, kOperations, inside)) << "a press goes on to the view, #" << i;
    EXPECT_TRUE(takeSignals().isEmpty()) << "nothing on the press, #" << i;
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kOperations, inside, Qt::RightButton));
    EXPECT_TRUE(takeSignals().isEmpty()) << "a right release does nothing, #" << i;
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kOperations, inside));
    EXPECT_EQ(takeSignals(), QStringList{QStringLiteral("%1 0").arg(QLatin1String(names[i]))});
  }
  // The 5-px gap between two buttons and the cell's margin answer no button.
  const QPoint gap(operationRect(0, 4, 1).right() + 3, operationRect(0, 4, 1).center().y());
  EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kOperations, gap));
  EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kOperations, cellRect(0, kOperations).topLeft() + QPoint(2, 2)));
  EXPECT_TRUE(takeSignals().isEmpty());
}

TEST_F(RowDelegate, InactiveAndAbsentButtonsEmitNothing) {
  struct Case {
    const char* what;
    int row;
    QRect rect;
    QStringList emitted;
  };
  const Case cases[] = {
      {"offline: remote setting", 1, operationRect(1, 4, 1), {}},
      {"offline: upgrade", 1, operationRect(1, 4, 3), {}},
      {"offline: modify stays active", 1, operationRect(1, 4, 0), {"ModifyInfo 1"}},
      {"offline: delete stays active", 1, operationRect(1, 4, 2), {"deleteInfo 1"}},
      {"other vendor: remote setting", 2, operationRect(2, 3, 1), {}},
      {"other vendor: three buttons, delete third", 2, operationRect(2, 3, 2), {"deleteInfo 2"}},
      {"IP camera: no fourth button", 3, operationRect(3, 4, 3), {}},
      {"IP camera: three buttons, remote second", 3, operationRect(3, 3, 1), {"RemoteInfo 3"}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(send(QEvent::MouseButtonPress, c.row, kOperations, c.rect.center())) << c.what;
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, c.row, kOperations, c.rect.center())) << c.what;
    EXPECT_EQ(takeSignals(), c.emitted) << c.what;
  }
}

TEST_F(RowDelegate, DeviceIdButtonAnswersOnlyForADeviceWithAnId) {
  const QPoint inside = singleButtonRect(0, kDeviceId).center();
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 0, kDeviceId, inside));
  EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kDeviceId, inside));
  EXPECT_EQ(takeSignals(), QStringList{"getP2PID 0"});
  EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, kDeviceId, cellRect(0, kDeviceId).topLeft()));
  EXPECT_TRUE(takeSignals().isEmpty()) << "outside the button";

  const QPoint noId = singleButtonRect(1, kDeviceId).center();
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 1, kDeviceId, noId));
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 1, kDeviceId, noId));
  EXPECT_FALSE(send(QEvent::MouseMove, 1, kDeviceId, noId));
  EXPECT_TRUE(takeSignals().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Keys go on to the view (its keyboard search), on both button columns.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
  EXPECT_FALSE(delegate->editorEvent(&key, &model, cellOption(0, kDeviceId), model.index(0, kDeviceId)));
  EXPECT_FALSE(delegate->editorEvent(&key, &model, cellOption(0, kOperations), model.index(0, kOperations)));
}

TEST_F(RowDelegate, PointingHandOverAButtonLastsOneEventAndLeavesOthersCursors) {
  QApplication::setOverrideCursor(Qt::WaitCursor);  // a busy state elsewhere
  EXPECT_TRUE(send(QEvent::MouseMove, 0, kDeviceId, singleButtonRect(0, kDeviceId).center()));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(send(QEvent::MouseMove, 0, kOperations, operationRect(0, 4, 2).center()));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor) << "still over a button";
  EXPECT_TRUE(send(QEvent::MouseMove, 0, kOperations, cellRect(0, kOperations).topLeft()));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the pointing hand is gone";
  EXPECT_FALSE(send(QEvent::MouseMove, 0, 3, cellRect(0, 3).center()));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the busy cursor is not the delegate's";
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Texts read "id <n>" while it lives, so the tooltip shows its text id.
class TextIdsShown {
 public:
  TextIdsShown() { setTextLookup([](int id) { return QStringLiteral("id %1").arg(id); }); }
  ~TextIdsShown() { installTextAndSkinLookups(); }
};

TEST_F(RowDelegate, StatusTooltipNamesTheLoginStatus) {
  const TextIdsShown ids;
  const QList<QPair<int, int>> cases = {{2, 600}, {0, 66},  {15, 66},  {1, 68},  {3, 63},
                                        {5, 305}, {7, 64},  {10, 95},  {14, 174}};
  const QPoint inside = singleButtonRect(1, kStatus).center();
  for (const auto& c : cases) {
    device(1)->m_connStatus = c.first;
    EXPECT_TRUE(send(QEvent::MouseMove, 1, kStatus, inside)) << "status " << c.first;
    EXPECT_TRUE(QToolTip::isVisible()) << "status " << c.first;
    EXPECT_EQ(QToolTip::text(), QStringLiteral("id %1").arg(c.second)) << "status " << c.first;
  }
  QToolTip::hideText();
  ASSERT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
  EXPECT_FALSE(send(QEvent::MouseMove, 1, kStatus, cellRect(1, kStatus).topLeft())) << "beside the status";
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 1, kStatus, inside)) << "only moves count";
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 1, kStatus, inside));
  EXPECT_FALSE(QToolTip::isVisible());

  // Through the view, as the mouse moves over the table.
  device(0)->m_connStatus = 2;
  sendToView(QEvent::MouseMove, singleButtonRect(0, kStatus).center());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("id 600"));
  QToolTip::hideText();
}

TEST_F(RowDelegate, CheckIndicatorTogglesBetweenCheckedAndUnchecked) {
  const QRect box = checkIndicatorRect(2);
  ASSERT_TRUE(cellRect(2, 0).contains(box));
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 2, 0, box.center()));
  EXPECT_EQ(checkState(2), 2);
  EXPECT_EQ(header->checkState(), 1) << "one of four rows";
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 2, 0, box.center()));
  EXPECT_EQ(checkState(2), 0);
  device(2)->m_checkState = 1;
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 2, 0, box.center()));
  EXPECT_EQ(checkState(2), 2) << "partly checked becomes checked";

  const QPoint beside(cellRect(2, 0).right() - 2, box.center().y());
  ASSERT_FALSE(box.contains(beside));
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 2, 0, beside));
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 2, 0, box.center(), Qt::RightButton));
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 2, 0, box.center()));
  EXPECT_FALSE(send(QEvent::MouseButtonDblClick, 2, 0, box.center()));
  EXPECT_EQ(checkState(2), 2) << "only a left press on the indicator counts";

  // A click through the view toggles once.
  sendToView(QEvent::MouseButtonPress, checkIndicatorRect(0).center());
  sendToView(QEvent::MouseButtonRelease, checkIndicatorRect(0).center());
  EXPECT_EQ(checkState(0), 2);
  EXPECT_EQ(checkState(1), 0);
}

TEST_F(RowDelegate, AClickThroughTheViewSelectsTheRowAndEmitsOnce) {
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, operationRect(2, 3, 2).center());
  EXPECT_EQ(takeSignals(), QStringList{"deleteInfo 2"});
  EXPECT_TRUE(view.selectionModel()->isSelected(model.index(2, kOperations))) << "the press reached the view";
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, singleButtonRect(3, kDeviceId).center());
  EXPECT_EQ(takeSignals(), QStringList{"getP2PID 3"});
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, operationRect(1, 4, 3).center());
  EXPECT_TRUE(takeSignals().isEmpty()) << "offline: no upgrade";
}

// ---- Painting -------------------------------------------------------------------

// Pixels of the area that pass the test.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test) {
  int n = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

// The skin's colours, also where thin strokes blend with the white ground:
// the active blue #3b92c9, the offer's orange #e8891c, online green #2e8b57
// and the hover plate #d3eefb (the disabled grey #b5c2cb is none of them).
bool blue(const QColor& c) { return c.blue() > 150 && c.blue() > c.red() + 50; }
bool orange(const QColor& c) { return c.red() > 200 && c.red() > c.blue() + 80 && c.green() < c.red() - 30; }
bool green(const QColor& c) { return c.green() > 100 && c.green() > c.red() + 40 && c.green() > c.blue() + 20; }
bool paleBlue(const QColor& c) { return qAbs(c.red() - 211) < 6 && qAbs(c.green() - 238) < 6 && qAbs(c.blue() - 251) < 6; }

class AppStyleSheet {
 public:
  AppStyleSheet() {
    QFile file(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
    if (file.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    loaded = !qApp->styleSheet().isEmpty();
  }
  ~AppStyleSheet() { qApp->setStyleSheet(QString()); }
  bool loaded = false;
};

void save(const QImage& image, const QString& name) {
  QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device")));
  EXPECT_TRUE(image.save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device/")) + name))
      << name.toStdString();
}

TEST_F(RowDelegate, PaintsEachRowsButtonsInTheirStates) {
  const AppStyleSheet sheet;
  ASSERT_TRUE(sheet.loaded);
  setChecks({2, 0, 2, 0});
  // The mouse over row 2's delete button.
  sendToView(QEvent::MouseMove, operationRect(2, 3, 2).center());
  QToolTip::hideText();
  view.clearSelection();
  const QImage rows = view.viewport()->grab().toImage();
  save(view.grab().toImage(), QStringLiteral("device_table_rows.png"));

  // Row 0: four active buttons, the upgrade offer orange; row 3 (IP camera)
  // has no fourth button although its device offered one.
  EXPECT_GT(countPixels(rows, operationRect(0, 4, 3), orange), 10) << "Upgrade_on";
  for (int i = 0; i < 3; ++i) EXPECT_GT(countPixels(rows, operationRect(0, 4, i), blue), 10) << "active #" << i;
  EXPECT_EQ(countPixels(rows, operationRect(3, 4, 3), orange), 0);
  const QRect beyondThree(operationRect(3, 3, 2).right() + 1, operationRect(3, 3, 2).top(), 40, 25);
  EXPECT_EQ(countPixels(rows, beyondThree, blue), 0) << "three buttons only";
  // Row 1 offline: remote setting and upgrade drawn disabled (grey, no blue
  // or orange); modify and delete active.
  EXPECT_EQ(countPixels(rows, operationRect(1, 4, 1), blue), 0);
  EXPECT_EQ(countPixels(rows, operationRect(1, 4, 3), blue) + countPixels(rows, operationRect(1, 4, 3), orange), 0);
  EXPECT_GT(countPixels(rows, operationRect(1, 4, 2), blue), 10);
  // Row 2: the hovered delete button on its pale plate.
  EXPECT_GT(countPixels(rows, operationRect(2, 3, 2), paleBlue), 200) << "hover frame";
  EXPECT_LT(countPixels(rows, operationRect(2, 3, 0), paleBlue), 50) << "no plate where the mouse is not";
  // Status: online green, offline not.
  EXPECT_GT(countPixels(rows, singleButtonRect(0, kStatus), green), 10);
  EXPECT_EQ(countPixels(rows, singleButtonRect(1, kStatus), green), 0);
  EXPECT_GT(countPixels(rows, singleButtonRect(1, kStatus), [](const QColor& c) { return c.lightness() < 230; }), 10)
      << "the offline icon";
  // Device ID: the code button only for devices with an ID.
  EXPECT_GT(countPixels(rows, singleButtonRect(0, kDeviceId), blue), 10);
  EXPECT_EQ(countPixels(rows, cellRect(1, kDeviceId).adjusted(1, 1, -1, -1), blue), 0);

  // A selected row keeps its buttons in sight: each on a plate of the
  // plain ground, its picture in its colours.
  view.selectRow(0);
  const QImage selected = view.viewport()->grab().toImage();
  save(view.grab().toImage(), QStringLiteral("device_table_row_selected.png"));
  const auto light = [](const QColor& c) { return c.lightness() > 240; };
  for (int i = 0; i < 4; ++i)
    EXPECT_GT(countPixels(selected, operationRect(0, 4, i), light), 200) << "the plate of button #" << i;
  for (int i = 0; i < 3; ++i) EXPECT_GT(countPixels(selected, operationRect(0, 4, i), blue), 10) << "active #" << i;
  EXPECT_GT(countPixels(selected, operationRect(0, 4, 3), orange), 10) << "Upgrade_on";
  EXPECT_GT(countPixels(selected, singleButtonRect(0, kStatus), green), 10);
  EXPECT_GT(countPixels(selected, singleButtonRect(0, kDeviceId), light), 200);
  view.clearSelection();

  // The header's box checked (blue), then partly, then empty.
  const QRect box = header->checkBoxRect(0);
  header->onCheckStateChangeToTable(2);
  const QImage checked = header->viewport()->grab().toImage();
  save(header->grab().toImage(), QStringLiteral("device_table_header_checked.png"));
  EXPECT_GT(countPixels(checked, box.adjusted(-4, -4, 4, 4), blue), 20);
  header->onCheckStateChangeToTable(0);
  const QImage unchecked = header->viewport()->grab().toImage();
  EXPECT_EQ(countPixels(unchecked, box.adjusted(-4, -4, 4, 4), blue), 0);
}

}  // namespace
}  // namespace qvtest
