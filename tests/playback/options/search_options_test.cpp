// The search options: the floating panel's answers at start, its boxes and
// the check-all logic, the stream choice once the settings allow the sub
// stream, the synchronous-playback switch; the device-fitted panel's lists
// and stream items.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimeEdit>

#include "playback/PlaybackTestSupport.h"
#include "widgets/controls/QVSwitchControl.h"
#include "playback/options/Widget_Playback_CheckBox.h"
#include "playback/options/Widget_Playback_Option.h"
#include "playback/options/Widget_Playback_Optionl.h"
#include "settings/QVAppSettings.h"

namespace {

using pbtest::PlaybackTest;

// Fixture for the floating panel. The boxes are reached by object name, so renaming one in the
// panel breaks these tests at run time and not when they are built.
class SearchOptions : public PlaybackTest {
 protected:
  // A missing box is reported but still returned as null, because a fatal assertion cannot be used
  // in a function that returns a value. click() uses the result unchecked, so a wrong name there
  // ends in a null dereference after the report.
  Widget_Playback_CheckBox* box(const char* name) const {
    auto* b = panel.findChild<Widget_Playback_CheckBox*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  // Clicks the box as the operator does.
  void click(const char* name) const { box(name)->checkBox()->click(); }

  // Built with the fixture object, before SetUp and the test body run. A setting changed inside a
  // test therefore comes after the panel was made and needs updateStreamRadio() to show.
  Widget_Playback_Option panel;
};

// The seven visible type boxes without the all box. They alone decide the all box's state, while
// the five hidden boxes still add their bits to the mask.
const char* const kShown[] = {"m_pChkNormalWidget", "m_pChkIOWidget",    "m_pChkMotionWidget", "m_pChkAlarmWidget",
                              "m_pChkSmartWidget",  "m_pChkManualWidget", "m_pChkPIRWidget"};
// What getRecordType() answers when only the hidden boxes are checked. The terms overlap: 0x47270
// already holds 0x10, 0x20 and 0x40, so only 0x100 is added and the sum is 0x47370.
constexpr quint64 kHiddenBits = 0x100 | 0x10 | 0x20 | 0x40 | 0x47270;

TEST_F(SearchOptions, AnswersAtStart) {
  // With every box checked the answer is the full 32-bit mask, the same as value 0 of the
  // device-fitted list, and not just the bits of the single boxes.
  EXPECT_EQ(panel.getRecordType(false), 0xFFFFFFFFull);
  EXPECT_EQ(panel.getStreamType(), QStringLiteral("main stream"));
  EXPECT_EQ(panel.getStartTime(), QStringLiteral("00:00:00"));
  EXPECT_EQ(panel.getEndTime(), QStringLiteral("23:59:59"));
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
  // The field shows hours and minutes only, but the getters above still answer with seconds, which
  // keeps the last minute of the day inside the default end time 23:59:59.
  EXPECT_EQ(panel.findChild<QTimeEdit*>(QStringLiteral("m_pEditBeginTime"))->displayFormat(), QStringLiteral("hh:mm"));
  auto* group = panel.findChild<QGroupBox*>(QStringLiteral("Widget_Playback_SearchConfig_"));
  ASSERT_NE(group, nullptr) << "the style sheet's name";
  EXPECT_EQ(group->title(), QStringLiteral("T841"));
  EXPECT_EQ(panel.findChild<QRadioButton*>(QStringLiteral("m_pCbMainStreamType"))->text(), QStringLiteral("T839"));
  EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("m_SynchronousLab"))->text(), QStringLiteral("T842"));
}

TEST_F(SearchOptions, RecordTypeBoxes) {
  struct Row {
    const char* name;
    const char* label;
    QColor swatch;
    bool shown;
  };
  // The first row is the all box, the other twelve are the record types. Swatches are not unique:
  // normal and manual share one green, and the four In- boxes share the I/O blue, so a row is told
  // apart by its name.
  const Row rows[] = {
      {"m_pChkAllWidget", "T14", {16, 170, 16}, true},     {"m_pChkNormalWidget", "T159", {0, 255, 0}, true},
      {"m_pChkIOWidget", "T114", {0, 102, 178}, true},     {"m_pChkMotionWidget", "T146", {255, 255, 0}, true},
      {"m_pChkAlarmWidget", "T1", {255, 0, 0}, true},      {"m_pChkSmartWidget", "T110", {50, 160, 225}, true},
      {"m_pChkPIRWidget", "T189", {158, 51, 255}, true},   {"m_pChkManualWidget", "T133", {0, 255, 0}, true},
      {"m_pChkSensorWidget", "T233", {177, 0, 0}, false},  {"m_pChkPeaWidget", "In-PEA", {0, 102, 178}, false},
      {"m_pChkAvdWidget", "In-AVD", {0, 102, 178}, false}, {"m_pChkOscWidget", "In-OSC", {0, 102, 178}, false},
      {"m_pChkInAllWidget", "In-ALL", {0, 102, 178}, false},
  };
  for (const Row& r : rows) {
    Widget_Playback_CheckBox* b = box(r.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QString::fromLatin1(r.label)) << r.name;
    EXPECT_EQ(b->swatch(), r.swatch) << r.name;
    // isHidden() reports the box's own hiding. isVisible() would be false for every box as long as
    // the panel itself is not shown.
    EXPECT_EQ(b->isHidden(), !r.shown) << r.name;
    EXPECT_TRUE(b->isChecked()) << r.name;
    // Only the all box may be partially checked; a type box is either on or off.
    EXPECT_EQ(b->isTristate(), QLatin1String(r.name) == QLatin1String("m_pChkAllWidget")) << r.name;
    EXPECT_EQ(b->checkBox()->objectName(), QStringLiteral("HeadercheckBox"));
  }
}

TEST_F(SearchOptions, ClearingTheShownBoxesOneByOne) {
  // After clicks one to six some shown box is still checked, so the all box is partial. The
  // seventh click clears the last one and the all box goes to unchecked, although the hidden boxes
  // remain checked.
  for (size_t i = 0; i < std::size(kShown); ++i) {
    click(kShown[i]);
    const Qt::CheckState all = box("m_pChkAllWidget")->checkState();
    EXPECT_EQ(all, i + 1 < std::size(kShown) ? Qt::PartiallyChecked : Qt::Unchecked) << kShown[i];
  }
  EXPECT_EQ(panel.getRecordType(false), kHiddenBits) << "the hidden boxes are still checked";
}

TEST_F(SearchOptions, TheAllBoxChecksAndClearsEveryBox) {
  click("m_pChkAllWidget");  // fully checked: clears all twelve
  EXPECT_EQ(box("m_pChkAllWidget")->checkState(), Qt::Unchecked);
  EXPECT_EQ(panel.getRecordType(false), 0u);
  EXPECT_FALSE(box("m_pChkSensorWidget")->isChecked()) << "hidden ones too";
  click("m_pChkMotionWidget");
  EXPECT_EQ(panel.getRecordType(false), 0x4u);
  EXPECT_EQ(box("m_pChkAllWidget")->checkState(), Qt::PartiallyChecked);
  // Motion is left out because it is checked already and another click would clear it.
  for (const char* name : kShown)
    if (QLatin1String(name) != QLatin1String("m_pChkMotionWidget")) click(name);
  EXPECT_EQ(box("m_pChkAllWidget")->checkState(), Qt::Checked);
  // The two extra terms lie within the low 32 bits, so the expected value is plain 0xFFFFFFFF. The
  // all box being checked is enough for the full mask, even though the hidden boxes were cleared
  // above and not clicked since.
  EXPECT_EQ(panel.getRecordType(false), 0xFFFFFFFFull | 0x40000 | 0x10000);

  click("m_pChkNormalWidget");
  // Fatal on purpose: the next click tests the step from partial to checked and would prove
  // nothing from another state.
  ASSERT_EQ(box("m_pChkAllWidget")->checkState(), Qt::PartiallyChecked);
  click("m_pChkAllWidget");  // partially checked: checks every box
  EXPECT_EQ(box("m_pChkAllWidget")->checkState(), Qt::Checked);
  EXPECT_TRUE(box("m_pChkNormalWidget")->isChecked());
  EXPECT_TRUE(box("m_pChkInAllWidget")->isChecked());
  // This click only brings the all box back to unchecked for the next one. Qt's own tristate order
  // would then go to partially checked, so the panel has to skip that state for the user.
  click("m_pChkAllWidget");
  click("m_pChkAllWidget");  // unchecked: checks every box
  EXPECT_EQ(box("m_pChkAllWidget")->checkState(), Qt::Checked);
  EXPECT_TRUE(box("m_pChkSensorWidget")->isChecked());
}

TEST_F(SearchOptions, SubStreamCountsOnlyOnceOffered) {
  auto* sub = panel.findChild<QRadioButton*>(QStringLiteral("m_pCbSubStreamType"));
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isHidden());
  // A hidden radio button can still be checked, so the stream answer must depend on its being
  // offered as well as on its state.
  sub->setChecked(true);
  EXPECT_EQ(panel.getStreamType(), QStringLiteral("main stream")) << "hidden";
  panel.updateStreamRadio();
  EXPECT_TRUE(sub->isHidden()) << "the settings do not allow it yet";
  QVAppSettings::instance()->setEdition(QVEditionFlag::playbackStreamChoice, true);
  panel.updateStreamRadio();
  EXPECT_FALSE(sub->isHidden());
  // The button was checked while hidden and kept that state, so the answer changes as soon as it
  // is offered, without another click.
  EXPECT_EQ(panel.getStreamType(), QStringLiteral("sub stream"));
}

TEST_F(SearchOptions, SynchronousSwitch) {
  auto* sw = panel.findChild<QVSwitchControl*>(QStringLiteral("m_pSynchronous"));
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->size(), QSize(50, 25));
  // The spy is connected before setRemotePlayWay(), otherwise a signal sent by that call would go
  // unnoticed.
  QSignalSpy way(&panel, &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
  panel.setRemotePlayWay(true);
  EXPECT_TRUE(sw->isChecked());
  EXPECT_EQ(way.count(), 0) << "no signal when the page sets it";
  // The press alone toggles the switch, no release is needed. It was set on before, so the first
  // press reports false and the second true.
  pbtest::sendMouse(sw, QEvent::MouseButtonPress, {10, 10});
  ASSERT_EQ(way.count(), 1);
  EXPECT_FALSE(way.at(0).at(0).toBool());
  pbtest::sendMouse(sw, QEvent::MouseButtonPress, {10, 10});
  EXPECT_TRUE(way.at(1).at(0).toBool());
}

TEST_F(SearchOptions, TimesArePassedOnAsTheyAre) {
  // The begin lies after the end. The panel neither swaps nor rejects such a range, so whoever
  // reads the times has to deal with it.
  panel.findChild<QTimeEdit*>(QStringLiteral("m_pEditBeginTime"))->setTime(QTime(18, 30));
  panel.findChild<QTimeEdit*>(QStringLiteral("m_pEditEndTime"))->setTime(QTime(6, 15));
  EXPECT_EQ(panel.getStartTime(), QStringLiteral("18:30:00"));
  EXPECT_EQ(panel.getEndTime(), QStringLiteral("06:15:00"));
}

// Has no panel member: each test builds its own in its body, after SetUp has run.
class DeviceFittedOptions : public PlaybackTest {};

TEST_F(DeviceFittedOptions, WithoutADeviceTheDefaultList) {
  Widget_Playback_Optionl panel;
  auto* types = panel.findChild<QComboBox*>(QStringLiteral("m_pComRecordType"));
  ASSERT_NE(types, nullptr);
  // The texts are "T" plus the text ids of the default list in RecordTypeChoices, in the same
  // order, and the values below are that list's item values. A change to the default list has to
  // be made here too.
  const char* const texts[] = {"T14", "T49", "T1", "T146", "T847", "T189", "T846"};
  const int values[] = {0, 1, 2, 3, 4, 18, 9};
  // Fatal, because the loops below index seven items.
  ASSERT_EQ(types->count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(types->itemText(i), QString::fromLatin1(texts[i]));
    EXPECT_EQ(types->itemData(i).toInt(), values[i]);
  }
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_EQ(panel.getRecordType(false), 0xFFFFFFFFull);
  // The mask follows the item's value and not its index: index 5 holds value 18 and gives 0x10000,
  // index 6 holds value 9 and gives 0x80.
  const quint64 masks[] = {0xFFFFFFFF, 0x1, 0x2, 0x4, 0x8, 0x10000, 0x80};
  for (int i = 0; i < 7; ++i) {
    types->setCurrentIndex(i);
    EXPECT_EQ(panel.getRecordType(false), masks[i]) << i;
  }
  EXPECT_EQ(panel.getStartTime(), QStringLiteral("00:00:00"));
  EXPECT_EQ(panel.getEndTime(), QStringLiteral("23:59:59"));
  EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("m_pLabStream"))->text(), QStringLiteral("T843"));
  EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("m_pLabRecord"))->text(), QStringLiteral("T844"));
}

TEST_F(DeviceFittedOptions, OneStreamUntilTheSubStreamIsAllowed) {
  Widget_Playback_Optionl panel;
  auto* streams = panel.findChild<QComboBox*>(QStringLiteral("m_pComStreamType"));
  // Here the sub stream is missing from the list until it is allowed, where the floating panel
  // keeps a hidden button for it.
  ASSERT_EQ(streams->count(), 1);
  EXPECT_EQ(streams->itemText(0), QStringLiteral("T845"));
  panel.updateStreamRadio();
  EXPECT_EQ(streams->count(), 1);
  EXPECT_EQ(panel.getStreamType(), QStringLiteral("main stream"));
  QVAppSettings::instance()->setEdition(QVEditionFlag::playbackStreamChoice, true);
  // The setting alone is not enough to rely on; this call adds the second item, and it must check
  // for an existing one since it may be called repeatedly.
  panel.updateStreamRadio();
  ASSERT_EQ(streams->count(), 2);
  EXPECT_EQ(streams->itemText(1), QStringLiteral("T275"));
  panel.updateStreamRadio();
  EXPECT_EQ(streams->count(), 2) << "a second call adds nothing";
  streams->setCurrentIndex(1);
  EXPECT_EQ(panel.getStreamType(), QStringLiteral("sub stream"));
}

TEST_F(DeviceFittedOptions, SynchronousSwitch) {
  Widget_Playback_Optionl panel;
  auto* sw = panel.findChild<QVSwitchControl*>(QStringLiteral("m_pSynchronous"));
  ASSERT_NE(sw, nullptr);
  QSignalSpy way(&panel, &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
  // Setting the way from outside stays silent, so the page does not get its own change back as a
  // request. The press afterwards turns the switch off and reports false.
  panel.setRemotePlayWay(true);
  EXPECT_EQ(way.count(), 0);
  pbtest::sendMouse(sw, QEvent::MouseButtonPress, {10, 10});
  ASSERT_EQ(way.count(), 1);
  EXPECT_FALSE(way.at(0).at(0).toBool());
}

}  // namespace
