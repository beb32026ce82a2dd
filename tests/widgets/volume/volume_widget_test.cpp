// The volume control offscreen: its start state, what the operator's button
// clicks and slider moves report, and the silent reset and state setting.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "widgets/volume/QvVolumeWidget.h"

namespace {

// Both signals append to one list, so a test checks the order of switch and volume reports against
// each other as well as their values.
class VolumeWidget : public ::testing::Test {
 protected:
  // The connections are made after m_volume is constructed, so the list holds only what is emitted
  // from here on.
  void SetUp() override {
    QObject::connect(&m_volume, &QvVolumeWidget::SoundControlReq,
                     [this](bool on) { m_reports << (on ? "sound:on" : "sound:off"); });
    QObject::connect(&m_volume, &QvVolumeWidget::setVolumeReq,
                     [this](int v) { m_reports << QStringLiteral("volume:%1").arg(v); });
  }
  // The lookups go by object name. findChild gives null for an unknown name and the tests
  // dereference the result directly, so a renamed child has to be renamed here too.
  QSlider* slider() { return m_volume.findChild<QSlider*>(QStringLiteral("m_sldVolume")); }
  QToolButton* button() { return m_volume.findChild<QToolButton*>(QStringLiteral("m_btnSound")); }
  QString label() { return m_volume.findChild<QLabel*>(QStringLiteral("m_LabValue"))->text(); }

  QvVolumeWidget m_volume;
  QStringList m_reports;
};

TEST_F(VolumeWidget, StartState) {
  EXPECT_FALSE(m_volume.soundOn());
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOff"));
  EXPECT_EQ(slider()->minimum(), 0);
  EXPECT_EQ(slider()->maximum(), 100);
  EXPECT_EQ(slider()->value(), 25);
  EXPECT_EQ(label(), QStringLiteral("25"));
  EXPECT_EQ(m_volume.objectName(), QStringLiteral("QvVolumeWidget"));
  EXPECT_TRUE(m_volume.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(button()->styleSheet(), QStringLiteral("border-style: flat;"));
  EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(VolumeWidget, SliderMovesSwitchSoundAndReportTheVolume) {
  // The slider starts at 25, so this is a real move; QSlider emits valueChanged only when the
  // value changes.
  slider()->setValue(0);
  EXPECT_EQ(m_reports, QStringList());  // sound was off already
  EXPECT_EQ(label(), QStringLiteral("0"));
  slider()->setValue(10);
  EXPECT_EQ(m_reports, (QStringList{"sound:on", "volume:10"}));
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOn"));
  // The list is cumulative: the move to 0 adds the switch alone, with no "volume:0" after it.
  slider()->setValue(0);
  EXPECT_EQ(m_reports, (QStringList{"sound:on", "volume:10", "sound:off"}));
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOff"));
}

TEST_F(VolumeWidget, ButtonClicksReportOnlyTheSwitch) {
  QTest::mouseClick(button(), Qt::LeftButton);
  EXPECT_TRUE(m_volume.soundOn());
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOn"));
  QTest::mouseClick(button(), Qt::LeftButton);
  EXPECT_EQ(m_reports, (QStringList{"sound:on", "sound:off"}));
  EXPECT_EQ(slider()->value(), 25);
}

TEST_F(VolumeWidget, ResetAndSetBtnStatusReportNothing) {
  m_volume.setBtnStatus(true);
  EXPECT_TRUE(m_volume.soundOn());
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOn"));
  // Gives Reset a slider to bring back from 60 to 25. The move itself reports, so the list is
  // cleared before Reset is checked for silence.
  slider()->setValue(60);
  m_reports.clear();
  m_volume.Reset();
  EXPECT_TRUE(m_reports.isEmpty());
  EXPECT_FALSE(m_volume.soundOn());
  EXPECT_EQ(slider()->value(), 25);
  EXPECT_EQ(label(), QStringLiteral("25"));
  EXPECT_EQ(m_volume.iconName(), QStringLiteral("preview/soundOff"));
}

}  // namespace
