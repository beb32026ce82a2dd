// The fisheye mode panel: its buttons in list order with the values they
// emit and the pictures they wear, one checked button per page, mounts that
// re-emit their page's choice, and the two ways back to the default.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <vector>

#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/SSToolButton.h"

namespace {

struct PageCase {
  const char* stem;  // object names: m_pBtn<stem><n>
  std::vector<int> values;
  std::vector<const char*> pictures;
};

// Mount order of the lists: ceiling, wall, desktop, tilt.
const PageCase kPages[] = {
    {"Ceil",
     {0, 1, 2, 5, 6, 4, 3, 7, 8, 9, 10, 11, 12},
     {"Fisheye", "VR", "Cylinder", "2ptz", "4ptz", "panorama180", "panorama360", "360_ptz", "360_3ptz", "360_6ptz",
      "360_8ptz", "3ptz", "8ptz"}},
    {"Wall",
     {25, 26, 27, 28, 29, 30, 31, 32},
     {"Fisheye", "VR", "panorama", "4ptz", "panorama180_3ptz", "panorama180_8ptz", "3ptz", "8ptz"}},
    {"Desktop",
     {13, 14, 15, 18, 17, 16, 19, 20, 21, 22, 23, 24},
     {"Fisheye", "VR", "Cylinder", "4ptz", "panorama180", "panorama360", "360_ptz", "360_3ptz", "360_6ptz", "360_8ptz",
      "3ptz", "8ptz"}},
    {"Tilt",
     {33, 34, 35, 36, 37, 38, 39, 40},
     {"Fisheye", "VR", "panorama", "4ptz", "panorama180_3ptz", "panorama180_8ptz", "3ptz", "8ptz"}},
};

class FisheyeModePanel : public ::testing::Test {
 protected:
  QList<int> emitted() {
    QList<int> out;
    for (const QList<QVariant>& call : spy) out << call.at(0).toInt();
    spy.clear();
    return out;
  }
  QAbstractButton* mount(int m) const { return panel.mountButtons().at(m); }
  QAbstractButton* button(int m, int index) const { return panel.pageButtons(m).at(index); }
  QWidget* currentPage() const { return panel.findChild<QStackedWidget*>("stackedWidget")->currentWidget(); }
  // The index of each page's checked button, or -1 where none is checked.
  std::vector<int> checkedPerPage() const {
    std::vector<int> out;
    for (int m = 0; m < 4; ++m) {
      int found = -1;
      const QList<QAbstractButton*>& list = panel.pageButtons(m);
      for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->isChecked()) found = found == -1 ? i : -2;  // -2: more than one
      out.push_back(found);
    }
    return out;
  }

  QVFisheyeModeWidget panel;
  QSignalSpy spy{&panel, &QVFisheyeModeWidget::setFisheyeModeReq};
};

}  // namespace

TEST_F(FisheyeModePanel, StartsOnTheCeilingWithTheFirstButtonOfEveryPage) {
  EXPECT_EQ(panel.size(), QSize(237, 373));
  const char* mountNames[] = {"m_pBtnCeil", "m_pBtnWall", "m_pBtnDesktop", "m_pBtnTilt"};
  const char* pageNames[] = {"m_pCeilWidget", "m_pWallWidget", "m_pDesktopWidget", "m_pTileWidget"};
  const char* mountPictures[] = {"fisheye/ceil", "fisheye/wall", "fisheye/desktop", "fisheye/tile"};
  ASSERT_EQ(panel.mountButtons().size(), 4);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(mount(m)->objectName(), mountNames[m]);
    EXPECT_EQ(mount(m)->isChecked(), m == 0);
    // The indicator's unchecked and checked pictures, in its style rules.
    const QString rules = mount(m)->styleSheet();
    EXPECT_TRUE(rules.contains(QStringLiteral("%1.png").arg(mountPictures[m]))) << rules.toStdString();
    EXPECT_TRUE(rules.contains(QStringLiteral("%1_on.png").arg(mountPictures[m]))) << rules.toStdString();
    auto* stack = panel.findChild<QStackedWidget*>("stackedWidget");
    EXPECT_EQ(stack->widget(m)->objectName(), pageNames[m]);
  }
  EXPECT_EQ(currentPage()->objectName(), "m_pCeilWidget");
  EXPECT_EQ(checkedPerPage(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(FisheyeModePanel, EveryDisplayButtonEmitsItsValueAndWearsItsPicture) {
  QSet<int> seen;
  for (int m = 0; m < 4; ++m) {
    const PageCase& page = kPages[m];
    mount(m)->click();
    emitted();
    ASSERT_EQ(panel.pageButtons(m).size(), int(page.values.size())) << page.stem;
    for (size_t i = 0; i < page.values.size(); ++i) {
      QAbstractButton* b = button(m, int(i));
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_EQ(b->objectName(), QStringLiteral("m_pBtn%1%2").arg(page.stem).arg(i + 1));
      EXPECT_TRUE(b->isCheckable());
      EXPECT_TRUE(b->text().isEmpty());
      EXPECT_TRUE(static_cast<SSToolButton*>(b)->imagePath().contains(QStringLiteral("fisheye/%1").arg(page.pictures[i])))
          << static_cast<SSToolButton*>(b)->imagePath().toStdString();
      b->click();
      EXPECT_EQ(emitted(), QList<int>{page.values[i]});
      EXPECT_TRUE(b->isChecked());
      // Clicking the checked button again sends its value again.
      b->click();
      EXPECT_EQ(emitted(), QList<int>{page.values[i]});
      seen.insert(page.values[i]);
    }
  }
  // Every value 0..40 has exactly one button; none sends 41 (no dewarping).
  EXPECT_EQ(seen.size(), 41);
  for (int v = 0; v <= 40; ++v) EXPECT_TRUE(seen.contains(v)) << v;
}

TEST_F(FisheyeModePanel, PagesKeepTheirOwnChoiceAndMountsReEmitIt) {
  mount(1)->click();
  EXPECT_EQ(emitted(), QList<int>{25});
  EXPECT_EQ(currentPage()->objectName(), "m_pWallWidget");
  button(1, 4)->click();  // m_pBtnWall5
  EXPECT_EQ(emitted(), QList<int>{29});
  mount(2)->click();
  EXPECT_EQ(emitted(), QList<int>{13});
  EXPECT_EQ(currentPage()->objectName(), "m_pDesktopWidget");
  button(2, 5)->click();  // m_pBtnDesktop6
  EXPECT_EQ(emitted(), QList<int>{16});
  mount(1)->click();
  EXPECT_EQ(emitted(), QList<int>{29});
  // The checked mount clicked again re-emits its page's value.
  mount(1)->click();
  EXPECT_EQ(emitted(), QList<int>{29});
  EXPECT_TRUE(mount(1)->isChecked());
  EXPECT_FALSE(mount(2)->isChecked());
  // One checked button per page, each page on its own.
  EXPECT_EQ(checkedPerPage(), (std::vector<int>{0, 4, 5, 0}));
  mount(3)->click();
  EXPECT_EQ(emitted(), QList<int>{33});
  EXPECT_EQ(currentPage()->objectName(), "m_pTileWidget");
}

TEST_F(FisheyeModePanel, ResetEmitsZeroOnceAndRestoreEmitsNothing) {
  mount(1)->click();
  button(1, 6)->click();
  mount(2)->click();
  button(2, 3)->click();
  button(0, 12)->click();  // the ceiling page's choice, made while hidden
  emitted();

  panel.restoreFishMode();
  EXPECT_TRUE(emitted().isEmpty());
  EXPECT_TRUE(mount(0)->isChecked());
  EXPECT_EQ(currentPage()->objectName(), "m_pDesktopWidget") << "the page shown stays";
  EXPECT_EQ(checkedPerPage(), (std::vector<int>{0, 0, 0, 0}));

  mount(1)->click();
  button(1, 7)->click();
  button(3, 2)->setChecked(true);
  emitted();
  panel.resetFishBtn();
  EXPECT_EQ(emitted(), QList<int>{0});
  EXPECT_EQ(currentPage()->objectName(), "m_pCeilWidget");
  EXPECT_TRUE(mount(0)->isChecked());
  EXPECT_EQ(checkedPerPage(), (std::vector<int>{0, 0, 0, 0}));
}

namespace {
// A window that connects the panel by the signal's written signature, as the
// embedding windows may.
class StringConnectedWindow : public QObject {
  Q_OBJECT

 public slots:
  void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode) { modes << int(mode); }

 public:
  QList<int> modes;
};
}  // namespace

TEST_F(FisheyeModePanel, TheSignalIsReachedByItsWrittenSignature) {
  EXPECT_GE(panel.metaObject()->indexOfSignal("setFisheyeModeReq(FISHEYE_COMB_TYPE_E)"), 0);
  StringConnectedWindow window;
  ASSERT_TRUE(QObject::connect(&panel, SIGNAL(setFisheyeModeReq(FISHEYE_COMB_TYPE_E)), &window,
                               SLOT(setFisheyeModeRsp(FISHEYE_COMB_TYPE_E))));
  button(0, 3)->click();  // m_pBtnCeil4
  EXPECT_EQ(window.modes, QList<int>{5});
}

#include "fisheye_mode_panel_test.moc"
