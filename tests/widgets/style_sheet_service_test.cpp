// The style-sheet service: title bar styles by index and calendar cell
// styles by state, under each edition scheme (the first set flag decides).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "support/qt/TemporaryHome.h"
#include "widgets/QVStyleSheet.h"
#include "widgets/QVWidgetServices.h"

namespace {

// A title bar as the dialog frame's: a widget with a style index.
class FakeTitleBar : public QWidget {
 public:
  explicit FakeTitleBar(int index) : m_index(index) {}
  int getStyleIndex() const { return m_index; }

 private:
  int m_index;
};

// The edition flags live in the one QVAppSettings instance and outlast a test, while m_owner and
// m_service are built anew for each test.
class StyleSheetService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so it outlives this function and stays until the process ends; a plain local would
    // be destroyed before the first test ran.
    static qvtest::TemporaryHome home;
    *GlobalArg::programName() = QStringLiteral("qvstyletest");
  }
  void SetUp() override { setOnly({}); }
  void TearDown() override { setOnly({}); }
  // Clears the five theme flags before setting the given ones. Since the first set flag decides, a
  // red flag left from an earlier call would otherwise hide a later green one. The order within
  // the argument makes no difference.
  static void setOnly(std::initializer_list<QVEditionFlag> flags) {
    QVAppSettings* settings = QVAppSettings::instance();
    for (QVEditionFlag f : {QVEditionFlag::redThemeEdition, QVEditionFlag::darkThemeEdition,
                            QVEditionFlag::darkThemeEditionB, QVEditionFlag::greenThemeEdition,
                            QVEditionFlag::goldThemeEdition})
      settings->setEdition(f, false);
    for (QVEditionFlag f : flags) settings->setEdition(f, true);
  }
  // Uses a new bar for each call and gives it a marker style first, so a result of "before" means
  // the service left the bar untouched.
  QString barStyle(int index) {
    FakeTitleBar bar(index);
    bar.setStyleSheet(QStringLiteral("before"));
    m_service->DialogTitleBar(QStringLiteral("SetStyle"), &bar);
    return bar.styleSheet();
  }
  QObject m_owner;
  // Must stay below m_owner: members are initialised in declaration order, and this initialiser
  // passes the owner's address on.
  QVStyleSheet* m_service = makeStyleSheetService(&m_owner);
};

TEST_F(StyleSheetService, TitleBarsByIndexAndScheme) {
  // Compared character by character, so the uneven spacing inside rgb(...) here and below is part
  // of what is expected.
  const QString blue = QStringLiteral("background: rgb(15,76,178);color: white;");
  EXPECT_EQ(barStyle(0), blue);
  EXPECT_EQ(barStyle(2), blue) << "style 2 looks like style 0";
  // Styles 1 and 3 share their colours; only the 20px font size tells them apart.
  EXPECT_EQ(barStyle(1), QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;"));
  EXPECT_EQ(barStyle(3), QStringLiteral("background: rgb(228, 51, 51);color: white;"));
  EXPECT_EQ(barStyle(4), QStringLiteral("before")) << "an unknown index leaves the bar";
  EXPECT_EQ(barStyle(-1), QStringLiteral("before"));

  struct Case {
    // The list does not own its elements. Brace-initialising the array below keeps them alive as
    // long as the array; a Case assigned from a temporary list would dangle.
    std::initializer_list<QVEditionFlag> flags;
    QString style0;
  };
  // The first three rows set two flags to check precedence: red with green gives 151,27,47, the
  // same background that red alone gives further down.
  const Case schemes[] = {
      {{QVEditionFlag::redThemeEdition, QVEditionFlag::greenThemeEdition},
       QStringLiteral("background: rgb(151,27,47);color: white;")},
      {{QVEditionFlag::darkThemeEditionB, QVEditionFlag::greenThemeEdition},
       QStringLiteral("background: rgb(23,23,23);color: white;")},
      {{QVEditionFlag::greenThemeEdition, QVEditionFlag::goldThemeEdition},
       QStringLiteral("background: rgb(0, 180, 80);color: white;")},
      {{QVEditionFlag::goldThemeEdition}, QStringLiteral("background: rgb(210, 175, 31);color: white;")},
  };
  for (const Case& c : schemes) {
    setOnly(c.flags);
    EXPECT_EQ(barStyle(0), c.style0);
  }
  // Under red, styles 1 and 3 lose their own 228,51,51 for the scheme's background, but style 1
  // keeps its font size.
  setOnly({QVEditionFlag::redThemeEdition});
  EXPECT_EQ(barStyle(1), QStringLiteral("background: rgb(151,27,47);font-size:20px;color: white;"));
  EXPECT_EQ(barStyle(3), QStringLiteral("background: rgb(151,27,47);color: white;"));

  FakeTitleBar bar(0);
  m_service->DialogTitleBar(QStringLiteral("setstyle"), &bar);  // the name is case-sensitive
  EXPECT_EQ(bar.styleSheet(), QString());
}

TEST_F(StyleSheetService, CalendarCellsByStateAndScheme) {
  const QString head = QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;");
  QPushButton cell;
  // The one cell is reused, so its style is reset before each call: "own" would mean untouched, an
  // empty string cleared.
  auto styleOf = [&](int state) {
    cell.setStyleSheet(QStringLiteral("own"));
    m_service->QvCalendarButton_(QStringLiteral("select_true"), &cell, state);
    return cell.styleSheet();
  };
  EXPECT_EQ(styleOf(0), head + QStringLiteral(" color:black;}QPushButton:hover{background-color: rgb(172, 203, "
                                              "219);}QPushButton:disabled{color:rgb(129,120,137)}"));
  // States 2 and 3 have no hover rule, unlike 0 and 1.
  EXPECT_EQ(styleOf(2), head + QStringLiteral("background-color: rgb(59,146,201);color:rgb(255,255,255);}"
                                              "QPushButton:disabled{color:rgb(0,0,0)}"));
  EXPECT_EQ(styleOf(3), head + QStringLiteral("color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}"));
  // This differs from the title bars, where an unknown index keeps the existing style.
  EXPECT_EQ(styleOf(5), QString()) << "an unknown state removes the cell's own style";

  const QString weekendDefault = head + QStringLiteral(
                                            "color:red;}QPushButton:hover{background-color: rgb(172, 203, 219);}"
                                            "QPushButton:disabled{color:rgb(129,120,137)}");
  for (QVEditionFlag f : {QVEditionFlag::redThemeEdition, QVEditionFlag::goldThemeEdition}) {
    setOnly({f});
    EXPECT_EQ(styleOf(1), weekendDefault) << "red and gold keep the default weekend hover";
  }
  // Dark changes only the hover background in state 1, but in state 0 it turns the hover text
  // white as well.
  setOnly({QVEditionFlag::darkThemeEdition});
  EXPECT_EQ(styleOf(1), head + QStringLiteral("color:red;}QPushButton:hover{background-color: rgb(29,98,175);}"
                                              "QPushButton:disabled{color:rgb(129,120,137)}"));
  EXPECT_EQ(styleOf(0), head + QStringLiteral(" color:black;}QPushButton:hover{color: rgb(255,255,255);"
                                              "background-color: rgb(29,98,175);}QPushButton:disabled{color:rgb("
                                              "129,120,137)}"));
  // Gold does alter state 0, with white text and its own hover colour, and gives state 2 the
  // 210,175,31 of its title bar.
  setOnly({QVEditionFlag::goldThemeEdition});
  EXPECT_EQ(styleOf(0), head + QStringLiteral(" color:white;}QPushButton:hover{background-color: rgb(204, 191, "
                                              "137);}QPushButton:disabled{color:rgb(129,120,137)}"));
  EXPECT_EQ(styleOf(2), head + QStringLiteral("background-color: rgb(210, 175, 31);color:rgb(255,255,255);}"
                                              "QPushButton:disabled{color:rgb(0,0,0)}"));

  // Called directly because styleOf passes a fixed name. State 0 has a style of its own, so an
  // unchanged cell shows that the name was what stopped it.
  cell.setStyleSheet(QStringLiteral("own"));
  m_service->QvCalendarButton_(QStringLiteral("SetStyle"), &cell, 0);
  EXPECT_EQ(cell.styleSheet(), QStringLiteral("own")) << "another name does nothing";
}

}  // namespace
