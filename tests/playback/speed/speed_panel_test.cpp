// The speed panel: nine skinned buttons in speed order, the normal one
// checked at first; a click reports the button's code, setting a code from
// outside reports nothing.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>

#include "playback/PlaybackTestSupport.h"
#include "playback/speed/Widget_Playback_PlayControl.h"
#include "widgets/SSToolButton.h"

namespace {

// googletest builds a new fixture for each test, so clicks and codes set in one test don't carry
// over to the next panel.
class SpeedPanel : public pbtest::PlaybackTest {
 protected:
  SSToolButton* button(const char* name) const {
    return panel.findChild<SSToolButton*>(QString::fromLatin1(name));
  }
  Widget_Playback_PlayControl panel;
};

// Position carries meaning: index i stands for code i + 1, so the normal button at index 4 has
// code 5 and m_pBtnFaster_4 at index 6 has code 7.
const char* const kButtons[] = {"m_pBtnSlower_16", "m_pBtnSlower_8", "m_pBtnSlower_4",
                                "m_pBtnSlower_2",  "m_pBtnNormal",   "m_pBtnFaster_2",
                                "m_pBtnFaster_4",  "m_pBtnFaster_8", "m_pBtnFaster_16"};

TEST_F(SpeedPanel, NineSkinnedButtonsNormalChecked) {
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
  EXPECT_EQ(panel.objectName(), QStringLiteral("Widget_Playback_PlayControl"));
  auto* row = panel.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
  ASSERT_NE(row, nullptr);
  // Asserted rather than expected, because itemAt(i) gives null past the end and the loop
  // dereferences it.
  ASSERT_EQ(row->count(), 9);
  for (int i = 0; i < 9; ++i) {
    SSToolButton* b = button(kButtons[i]);
    ASSERT_NE(b, nullptr) << kButtons[i];
    EXPECT_EQ(row->itemAt(i)->widget(), b) << "left to right in speed order";
    EXPECT_TRUE(b->isCheckable());
    EXPECT_EQ(b->isChecked(), i == 4) << kButtons[i];
    EXPECT_EQ(b->iconSize(), QSize(30, 30));
    EXPECT_EQ(panel.codeOf(b), i + 1);
    // The strip was found and cut into 48-pixel frames, one rule per state.
    EXPECT_TRUE(b->styleSheet().contains(QStringLiteral(":checked"))) << kButtons[i];
    EXPECT_TRUE(b->styleSheet().contains(QStringLiteral("0 144 0 0"))) << kButtons[i];
  }
}

TEST_F(SpeedPanel, AClickReportsItsCode) {
  // The spy has to exist before the first click, since it records only signals emitted after it
  // connects.
  QSignalSpy speed(&panel, &Widget_Playback_PlayControl::updatePlaySpeed);
  button("m_pBtnFaster_4")->click();
  button("m_pBtnSlower_16")->click();
  button("m_pBtnSlower_16")->click();  // already checked: reported again
  ASSERT_EQ(speed.count(), 3);
  EXPECT_EQ(speed.at(0).at(0).value<unsigned char>(), 7);
  EXPECT_EQ(speed.at(1).at(0).value<unsigned char>(), 1);
  EXPECT_EQ(speed.at(2).at(0).value<unsigned char>(), 1);
  EXPECT_TRUE(button("m_pBtnSlower_16")->isChecked());
  EXPECT_FALSE(button("m_pBtnFaster_4")->isChecked()) << "one checked at a time";
}

TEST_F(SpeedPanel, SettingACodeChecksItsButtonSilently) {
  QSignalSpy speed(&panel, &Widget_Playback_PlayControl::updatePlaySpeed);
  // Codes 0, 10 and 255 lie outside 1 to 9 and must select normal. 0 follows 9 and 10 follows 6,
  // so there the check really has to move; 5 and 255 arrive when normal already holds it.
  const std::pair<unsigned char, const char*> cases[] = {
      {3, "m_pBtnSlower_4"}, {9, "m_pBtnFaster_16"}, {0, "m_pBtnNormal"}, {6, "m_pBtnFaster_2"},
      {10, "m_pBtnNormal"},  {5, "m_pBtnNormal"},    {255, "m_pBtnNormal"}};
  for (const auto& [code, name] : cases) {
    panel.SetCurPlaySpeed(code);
    // Checks all nine buttons, so a second one left checked fails too. The code is printed as int
    // because an unsigned char would print as a character.
    for (const char* b : kButtons) EXPECT_EQ(button(b)->isChecked(), QLatin1String(b) == QLatin1String(name)) << int(code);
  }
  EXPECT_EQ(speed.count(), 0);
}

}  // namespace
