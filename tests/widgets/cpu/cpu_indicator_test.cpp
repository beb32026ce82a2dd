// The CPU and clock indicator offscreen: the load bar follows the counters
// it is fed and keeps its value on steps that measure nothing, the bar's
// filled part and ticks, and the login panel below the indicator while the
// pointer is over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "support/qt/QtLogCapture.h"
#include "widgets/cpu/QvCpuToolTip.h"
#include "widgets/cpu/Widget_Cpu.h"
#include "widgets/cpu/myProgressBar1.h"

namespace {

QByteArray stat(quint64 user, quint64 nice, quint64 system, quint64 idle) {
  return QStringLiteral("cpu  %1 %2 %3 %4 0 0 0 0 0 0\n").arg(user).arg(nice).arg(system).arg(idle).toLatin1();
}

// Feeds the indicator one scripted reading per call; none once they run out.
class Readings {
 public:
  explicit Readings(QList<std::optional<QByteArray>> list) : m_list(std::move(list)) {}
  std::optional<QByteArray> operator()() { return m_list.isEmpty() ? std::nullopt : m_list.takeFirst(); }

 private:
  QList<std::optional<QByteArray>> m_list;
};

TEST(CpuIndicator, TheBarFollowsTheCountersAndKeepsItsValueOnEmptySteps) {
  Widget_Cpu cpu;
  qvtest::QtLogCapture log;
  cpu.setStatSource(Readings({stat(1000, 0, 500, 8000),   // first sample
                              stat(1030, 0, 510, 8060),   // user 30, system 10, idle 60: 40
                              stat(1030, 0, 510, 8060),   // no time passed: stays 40
                              stat(1031, 0, 511, 8061),   // 1, 1, 1: 67
                              stat(10, 0, 511, 8062),     // user went backwards: stays 67
                              std::nullopt,               // unreadable: stays 67
                              QByteArray("intr 1 2\n"),   // no cpu line: stays 67
                              stat(20, 0, 511, 8072)}));  // from the last good sample: 50
  const double expected[] = {0, 40, 40, 67, 67, 67, 67, 50};
  for (double value : expected) {
    cpu.cpuUpDate();
    EXPECT_EQ(cpu.bar()->m_value, value);
  }
  EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("Error in host_statistics()")), 2);
  EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("went backwards")), 1);
}

TEST(CpuIndicator, ClockAndCaption) {
  Widget_Cpu cpu;
  cpu.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cpu));
  const QString time = cpu.findChild<QLabel*>(QStringLiteral("m_pLbTime"))->text();
  const QString date = cpu.findChild<QLabel*>(QStringLiteral("m_pLbDate"))->text();
  EXPECT_TRUE(QTime::fromString(time, QStringLiteral("hh:mm:ss")).isValid()) << time.toStdString();
  EXPECT_TRUE(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) << date.toStdString();
  EXPECT_EQ(cpu.findChild<QLabel*>(QStringLiteral("Cpu_label"))->text(), coreText(670));
  EXPECT_EQ(cpu.bar()->size(), QSize(70, 8));
  EXPECT_GE(cpu.minimumWidth(), 220);
}

TEST(CpuIndicator, BarHalfFilledWithTenTicks) {
  myProgressBar1 bar;
  bar.resize(bar.sizeHint());
  bar.m_value = 50;
  const QImage picture = bar.grab().toImage();
  ASSERT_EQ(picture.size(), QSize(70, 8));
  const QColor fill(255, 210, 55);
  const QColor back = myProgressBar1::editionColour();
  EXPECT_EQ(back, QColor(80, 183, 250));
  // Between the ticks at 28, 35 and 42: filled up to 35, background after.
  EXPECT_EQ(picture.pixelColor(31, 4), fill);
  EXPECT_EQ(picture.pixelColor(32, 4), fill);
  EXPECT_EQ(picture.pixelColor(38, 4), back);
  EXPECT_EQ(picture.pixelColor(39, 4), back);
  EXPECT_EQ(picture.pixelColor(66, 4), back);
  // A tick darkens the columns around x = 7.
  EXPECT_LT(picture.pixelColor(6, 4).lightness(), fill.lightness());

  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_NE(settings, nullptr);
  settings->setEdition(QVEditionFlag::goldThemeEdition, true);
  EXPECT_EQ(myProgressBar1::editionColour(), QColor(210, 175, 31));
  settings->setEdition(QVEditionFlag::mintCpuBarEdition, true);
  EXPECT_EQ(myProgressBar1::editionColour(), QColor(141, 217, 175));
  settings->setEdition(QVEditionFlag::greenRecordMarkEdition, true);
  EXPECT_EQ(myProgressBar1::editionColour(), QColor(190, 42, 66));
  for (QVEditionFlag f :
       {QVEditionFlag::goldThemeEdition, QVEditionFlag::mintCpuBarEdition, QVEditionFlag::greenRecordMarkEdition})
    settings->setEdition(f, false);
}

TEST(CpuIndicator, ThePanelBelowWhileThePointerIsOver) {
  QVUser user;
  user.Name = QStringLiteral("operator<b>");
  user.LastLoginTime = QStringLiteral("2024-05-01 08:00:00");
  Model_ServiceLocator::setCurUser(&user);
  QVSessionState::setLoginType(0);

  Widget_Cpu cpu;
  cpu.move(300, 200);
  cpu.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cpu));
  EXPECT_FALSE(cpu.isToolTipShow());
  const int panelHeight = cpu.toolTipPanel()->height();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&cpu, &enter);
  EXPECT_TRUE(cpu.isToolTipShow());
  const QPoint corner = cpu.mapToGlobal(QPoint(0, 0));
  // Just below, 5 pixels further left and wider; its height stays unless
  // the new rows need more.
  const QRect panel = cpu.toolTipPanel()->geometry();
  EXPECT_EQ(panel.topLeft(), QPoint(corner.x() - 5, corner.y() + cpu.height() - 5));
  EXPECT_EQ(panel.width(), cpu.width() + 5);
  EXPECT_EQ(panel.height(), std::max(panelHeight, cpu.toolTipPanel()->minimumSizeHint().height()));
  EXPECT_EQ(cpu.toolTipPanel()->caption(), coreText(303) + QStringLiteral(":"));
  EXPECT_EQ(cpu.toolTipPanel()->who(), QStringLiteral("operator<b>"));
  EXPECT_EQ(cpu.toolTipPanel()->since(), QStringLiteral("2024-05-01 08:00:00"));
  const auto* name = cpu.toolTipPanel()->findChildren<QLabel*>().at(1);
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(cpu.toolTipPanel()->findChild<QLabel*>(QStringLiteral("time"))->styleSheet(),
            QStringLiteral("font-size:11px;"));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&cpu, &leave);
  EXPECT_FALSE(cpu.isToolTipShow());

  // Device login without its device: the device caption, nothing else.
  QVSessionState::setLoginType(1);
  QApplication::sendEvent(&cpu, &enter);
  EXPECT_EQ(cpu.toolTipPanel()->caption(), coreText(65) + QStringLiteral(":"));
  EXPECT_EQ(cpu.toolTipPanel()->who(), QString());
  QApplication::sendEvent(&cpu, &leave);
  QVSessionState::setLoginType(0);
  Model_ServiceLocator::setCurUser(nullptr);
}

}  // namespace
