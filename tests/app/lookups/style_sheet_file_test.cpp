// The application style sheet: it parses without a warning, keeps every
// selector the widgets' contract names, and its rules take effect on widgets
// of those names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include "app/lookups/ResFun.h"

namespace {

// Gives an empty string when the resource cannot be opened. The first test then reports every
// selector as missing, and the second stops at its check for an empty sheet.
QString styleSheet() {
  QFile file(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every selector of the sheet, blanks normalised.
QSet<QString> selectors(QString sheet) {
  // Comments go first, so that a rule inside one does not count as present and its commas or
  // braces do not upset the split. The match stops at the nearest end mark and may span lines.
  sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
  QSet<QString> found;
  // The text before each brace is split at its commas, so a rule headed "A, B  C" adds "A" and "B
  // C".
  for (auto m = QRegularExpression(QStringLiteral("([^{}]+)\\{[^}]*\\}")).globalMatch(sheet); m.hasNext();)
    for (const QString& selector : m.next().captured(1).split(QLatin1Char(',')))
      found.insert(selector.simplified());
  return found;
}

// Kept outside the tests because Qt takes a plain function as message handler, which cannot carry
// a list of its own.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings.append(message);
}

TEST(StyleSheetFile, KeepsEverySelectorOfTheContract) {
  const QSet<QString> present = selectors(styleSheet());
  // Names are compared letter by letter, so they must be spelled as the sheet spells them.
  // Repeated entries do no harm, as each is only looked up in the set.
  const char* const contract[] = {
      "QPushButton#tablebtn", "QPushButton#tablebtn:disabled", "QPushButton#tablebtn:hover",
      "QPushButton#tablebtn:pressed", "QLabel#LabelRedTip", "QLabel#LabLogin", "QToolButton#toolbutton",
      "QDialog#dialog_base", "QWidget#dialog_titlebar", "Widget_SuperUser_register", "Widget_ResetPwd",
      "Widget_SuperUser_register QLineEdit", "Widget_ResetPwd QLineEdit", "Widget_Account_Lock", "QvCalendar",
      "QvCalendar QToolButton", "QvCalendar QLabel#QvCalendar_WeekLabel", "QVWidgetActionWidget",
      "QVWidgetActionWidget[hover=\"true\"]", "Widget_Video_Controlbar > QFrame", "QvDateTimeEditPopup",
      "QvDateTimeEditPopup QFrame#frame", "Widget_Cpu QLabel", "QvCpuToolTip", "QvCpuToolTip QLabel",
      "QVWidgetActionWidget[hover=\"true\"]", "Widget_Video_Controlbar > QFrame", "Widget_Playback_Option",
      "#Widget_Playback_SearchConfig_", "Widget_Playback_Optionl", "QCheckBox#HeadercheckBox::indicator",
      "QCheckBox#HeadercheckBox::indicator:checked", "QCheckBox#HeadercheckBox::indicator:indeterminate",
      "QVWidgetActionWidget[hover=\"true\"]", "QVWidgetActionWidget[hover=\"false\"]",
      "QVWidgetActionWidget QPushButton", "Widget_Video_Controlbar > QFrame",
      "QVHomepage QLabel#HomepageTitleLabe", "QVHomepage QLabel#HomepageBottomLabe",
      "QVHomepage QToolButton#HomepageMenuInfo", "QVHomepage QFrame#HomepageOperationFrame",
      "QVHomepage QFrame#HomepageBottomFrame", "Widget_StatusBar", "Widget_StatusBar QPushButton",
      "QToolButton#CruisePlanBtn", "QListWidget#m_pListCh", "QFrame#m_pFrameCtrFacePB", "QLabel#faceCtrSpeed",
  };
  for (const char* selector : contract)
    EXPECT_TRUE(present.contains(QString::fromLatin1(selector))) << "missing selector " << selector;
  // A part of the selector is enough here, so the name is also caught inside a longer selector
  // such as one for a child widget.
  for (const QString& selector : present) {
    EXPECT_FALSE(selector.contains(QLatin1String("#Mydialogwidget"))) << "Mydialogwidget has no rule";
    EXPECT_FALSE(selector.contains(QLatin1String("#lineedit"))) << "lineedit has no rule";
  }
}

TEST(StyleSheetFile, ParsesAndTakesEffect) {
  const QString sheet = styleSheet();
  // An empty sheet would parse without any warning, so it must be ruled out first.
  ASSERT_FALSE(sheet.isEmpty());
  g_warnings.clear();
  // Installed before the sheet is set, because Qt reports a sheet it cannot parse as a warning
  // message at that time.
  const QtMessageHandler previous = qInstallMessageHandler(collect);
  qApp->setStyleSheet(sheet);
  QLabel login(QStringLiteral("Login"));
  login.setObjectName(QStringLiteral("LabLogin"));
  QLabel tip(QStringLiteral("Wrong"));
  tip.setObjectName(QStringLiteral("LabelRedTip"));
  QPushButton button(QStringLiteral("Save"));
  button.setObjectName(QStringLiteral("tablebtn"));
  button.resize(90, 28);
  // Qt applies a style sheet when a widget is polished, normally on its first showing. These
  // labels are never shown, so without this call their font and palette would still be the default
  // ones.
  login.ensurePolished();
  tip.ensurePolished();
  const QImage face = button.grab().toImage();
  EXPECT_TRUE(login.font().bold());
  EXPECT_EQ(login.font().pixelSize(), 24);
  EXPECT_EQ(login.palette().color(QPalette::WindowText), QColor(0x3b, 0x92, 0xc9));
  EXPECT_EQ(tip.palette().color(QPalette::WindowText), QColor(Qt::red));
  // The checks before this line do not leave the test when they fail, so the old handler and the
  // empty sheet are put back in any case.
  qInstallMessageHandler(previous);
  qApp->setStyleSheet(QString());  // repolishes the widgets without it

  EXPECT_EQ(g_warnings, QStringList()) << "the style sheet does not parse cleanly";
  // The picture was taken while the sheet was set, so clearing it does not matter. At a height of
  // 28 the point read is 6,14, near the left edge.
  EXPECT_EQ(face.pixelColor(6, face.height() / 2), QColor(0x3b, 0x92, 0xc9)) << "the skinned button's face";
}

}  // namespace
