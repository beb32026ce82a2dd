// The playback page's pop-ups and counts, offscreen: the layout button and
// menu by the number of windows, the floating options panel that closed
// itself, and the volume control that opens only for a playing window.
#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/PageFixture.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "settings/GlobalArg.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace pbpage {
namespace {

// The page fixture under a name of this program's own.
class PagePanelsTest : public PageTest {};

TEST_F(PagePanelsTest, TheLayoutButtonAndMenuExistOnlyFromFiveWindows) {
  struct Case {
    int windows;
    bool menu;
  };
  for (const Case c : {Case{4, false}, Case{1, false}, Case{5, true}, Case{9, true}}) {
    SCOPED_TRACE(c.windows);
    *GlobalArg::supportPlayBackWnd() = c.windows;
    Widget_Playback other(nullptr);
    *GlobalArg::supportPlayBackWnd() = 16;
    EXPECT_EQ(other.windows().size(), c.windows);
    EXPECT_EQ(other.layoutMenu() != nullptr, c.menu);
    auto* button = other.findChild<QAbstractButton*>(QStringLiteral("m_pBtnLayoutMenu"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isHidden(), !c.menu);
  }
}

TEST_F(PagePanelsTest, AnOptionsPanelThatClosedItselfIsOnlyForgottenByTheNextClick) {
  page().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page()));
  Widget_Playback_SearchConfig* panel = page().options();
  page().openSearchConfig();
  EXPECT_TRUE(panel->isVisible());
  panel->hide();  // a click outside the pop-up closes it
  page().openSearchConfig();
  EXPECT_FALSE(panel->isVisible()) << "this click only clears the page's mark";
  page().openSearchConfig();
  EXPECT_TRUE(panel->isVisible());
  page().openSearchConfig();
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(PagePanelsTest, TheVolumeControlOpensOnlyForAPlayingCurrentWindow) {
  auto* volume = page().findChild<QvVolumeWidget*>(QStringLiteral("m_volWid"));
  ASSERT_NE(volume, nullptr);
  page().onBtnSoundClicked();  // window 0 selected, nothing searched
  EXPECT_TRUE(volume->isHidden());

  check(pbwindow::kDevice, 0);
  check(pbwindow::kDevice, 1);
  searchAndAnswer();
  at(1)->setSelected(true);
  page().playVideo();
  ASSERT_TRUE(at(1)->m_bPlaying);
  at(0)->setSelected(true);  // a window that does not play
  page().onBtnSoundClicked();
  EXPECT_TRUE(volume->isHidden());
  at(1)->setSelected(true);
  page().onBtnSoundClicked();
  EXPECT_FALSE(volume->isHidden());
  page().onBtnSoundClicked();
  EXPECT_TRUE(volume->isHidden());
}

}  // namespace
}  // namespace pbpage
