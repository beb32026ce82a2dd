// The password strength rating and its three bars, and the painted step bar
// of the registration wizard (its dot counts, the colours of each step and
// of the editions), read back from the widget's picture offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "user/admin/PasswordStrength.h"
#include "user/admin/Widget_CipherStrength.h"
#include "user/admin/Widget_Register_Wizard.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

using qvPasswordStrength::rate;

// Below eight characters a non-empty text is Weak whatever it contains. From eight on the number
// of character classes decides: one gives Weak, two give Medium, three or four give Strong.
// "abcd1234" has two classes and is Medium; "Abcd1234" adds capitals and is Strong.
TEST(PasswordStrength, RatesByLengthThenCharacterClasses) {
  struct Case {
    // UTF-16 literals with escapes keep the accented letter and the foreign digits independent of
    // the encoding of the source file.
    const char16_t* text;
    qvPasswordStrength::Level level;
  };
  const Case cases[] = {
      {u"", qvPasswordStrength::None},
      {u"a", qvPasswordStrength::Weak},
      {u"Ab1!Ab1", qvPasswordStrength::Weak},  // seven characters of four classes
      {u"abcdefgh", qvPasswordStrength::Weak},
      {u"12345678", qvPasswordStrength::Weak},
      {u"abcd1234", qvPasswordStrength::Medium},
      {u"abcdefg\u00e9", qvPasswordStrength::Medium},  // an accented letter counts as "other"
      {u"abcd 234", qvPasswordStrength::Strong},     // a blank is "other"
      {u"Abcd1234", qvPasswordStrength::Strong},
      {u"Ab1!Ab1!", qvPasswordStrength::Strong},
      {u"\u0661\u0662\u0663\u0664abcd", qvPasswordStrength::Strong},  // digits of another script: digit and other
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(rate(text), c.level) << text.toStdString();
  }
}

TEST(PasswordStrength, BarsFollowTheTypedText) {
  installWidgetServices();
  Widget_CipherStrength bars;
  const QString grey = Widget_CipherStrength::barStyle(0);
  EXPECT_EQ(grey, QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(231,233,234);  border-radius: 10px;}"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bars.bar(i)->objectName(), QStringLiteral("Widget_Password_Level"));
    EXPECT_EQ(bars.bar(i)->styleSheet(), grey);
    EXPECT_EQ(bars.bar(i)->height(), 10);
  }
  struct Case {
    QString text;
    // The expected colour of each bar from left to right. A level lights as many bars as its
    // number, all in that level's colour, and the rest stay grey: level 2 gives 2, 2, 0.
    int colours[3];
  };
  // The same bars are used for all cases in this order, so the empty text at the end also shows
  // that three lit bars return to grey.
  const Case cases[] = {{QStringLiteral("abc"), {1, 0, 0}},
                        {QStringLiteral("abcd1234"), {2, 2, 0}},
                        {QStringLiteral("Abcd1234"), {3, 3, 3}},
                        {QString(), {0, 0, 0}}};
  for (const Case& c : cases) {
    bars.onPasswordEditTextChange(c.text);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(bars.bar(i)->styleSheet(), Widget_CipherStrength::barStyle(c.colours[i])) << c.text.toStdString() << i;
  }
  for (uchar level : {uchar(0), uchar(4), uchar(255)}) {
    // Lights all bars first; otherwise grey bars could simply be left over from before. Level 0
    // and the values above 3 must then clear them.
    bars.SetPasswordLevel(3);
    bars.SetPasswordLevel(level);
    // The cast prints the level as a number, since an uchar would be printed as a character.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bars.bar(i)->styleSheet(), grey) << int(level);
  }
  EXPECT_TRUE(Widget_CipherStrength::barStyle(2).contains(QStringLiteral("rgb(255,210,55)")));
  EXPECT_TRUE(Widget_CipherStrength::barStyle(1).contains(QStringLiteral("rgb(228,51,51)")));
  EXPECT_TRUE(Widget_CipherStrength::barStyle(3).contains(QStringLiteral("rgb(80,198,100)")));
}

// Sets the two edition flags for one scope and puts the former values back at its end, also when
// an assertion leaves the test early. The flags live in the shared settings, so without this they
// would carry over into later tests.
class EditionScope {
 public:
  EditionScope(bool green, bool gold) {
    QVAppSettings* s = QVAppSettings::instance();
    // Both old values are read before either flag is changed, so the destructor restores the state
    // found on entry.
    m_green = s->edition(QVEditionFlag::greenThemeEdition);
    m_gold = s->edition(QVEditionFlag::goldThemeEdition);
    s->setEdition(QVEditionFlag::greenThemeEdition, green);
    s->setEdition(QVEditionFlag::goldThemeEdition, gold);
  }
  ~EditionScope() {
    QVAppSettings* s = QVAppSettings::instance();
    s->setEdition(QVEditionFlag::greenThemeEdition, m_green);
    s->setEdition(QVEditionFlag::goldThemeEdition, m_gold);
  }

 private:
  bool m_green, m_gold;
};

// Draws the bar into a picture without showing it; render() works on a hidden widget too. The
// black ground makes a spot that was not painted differ from the expected colours.
QImage paintBar(int step, int w = 640, int h = 100) {
  Widget_Register_Wizard bar;
  bar.resize(w, h);
  bar.setStep(step);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  bar.render(&image);
  return image;
}

// The point must lie inside the picture. pixel() gives a plain RGB value, so the comparison with a
// colour is exact, without tolerance.
QColor at(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

TEST(WizardStepBar, DotCountsAndTheirCap) {
  EXPECT_EQ(Widget_Register_Wizard::outerPoints(640), 23);
  EXPECT_EQ(Widget_Register_Wizard::innerPoints(640), 45);
  EXPECT_EQ(Widget_Register_Wizard::outerPoints(80), 0);
  // Widths past the 100-point buffer are capped, not overrun.
  EXPECT_EQ(Widget_Register_Wizard::innerPoints(1318), 100);
  EXPECT_EQ(Widget_Register_Wizard::innerPoints(4000), 100);
  EXPECT_EQ(Widget_Register_Wizard::outerPoints(5000), 100);
  installWidgetServices();
  // Paints at a width where the count has reached its cap, so the drawing itself runs at the limit
  // and not just the two counting functions.
  EXPECT_FALSE(paintBar(1, 4000, 100).isNull());
}

TEST(WizardStepBar, StepsPaintCurrentDoneAndToCome) {
  installWidgetServices();
  // Fixes both flags to off, so the expected colours do not depend on the settings in force.
  EditionScope plain(false, false);
  const auto colours = Widget_Register_Wizard::currentColours();
  EXPECT_EQ(colours.background, QColor(213, 230, 239));
  EXPECT_EQ(colours.line, QColor(94, 165, 210));
  // A dot of segment A at x = 4 + 6i on the guide line y = 44; one of
  // segment B at 140 + 48 + 6i; one of segment C at 460 + 48 + 6i.
  const int dotA = 4 + 6 * 10, dotB = 188 + 6 * 20, dotC = 508 + 6 * 10;
  // At the width of 640 the points looked at are x = 64, 308 and 568, one dot in each segment. In
  // step 0 only segment A has the current colour.
  const QImage first = paintBar(0);
  EXPECT_EQ(at(first, 2, 2), colours.background);
  EXPECT_EQ(at(first, dotA, 44), colours.line);
  // The dots are 6 pixels apart, so 3 pixels further on lies the middle of a gap.
  EXPECT_EQ(at(first, dotA + 3, 44), colours.background) << "dots, not a line";
  EXPECT_EQ(at(first, dotB, 44), colours.lineToCome);
  EXPECT_EQ(at(first, dotC, 44), colours.lineToCome);
  // The point (162, 44) lies within the first icon. Its exact colour is left open; it must only
  // differ from the background.
  EXPECT_NE(at(first, 140 + 22, 28 + 16), colours.background) << "the icon of the current step";

  // Step 1 turns segment B to the current colour, while segment C is still to come.
  const QImage second = paintBar(1);
  EXPECT_EQ(at(second, dotA, 44), colours.line);
  EXPECT_EQ(at(second, dotB, 44), colours.line);
  EXPECT_EQ(at(second, dotC, 44), colours.lineToCome);

  const QImage none = paintBar(-1);
  EXPECT_EQ(at(none, dotA, 44), colours.line);
  EXPECT_EQ(at(none, dotB, 44), colours.background) << "no segment B without a step";
  EXPECT_EQ(at(none, dotC, 44), colours.line);
  EXPECT_EQ(at(none, 140 + 22, 28 + 16), colours.background) << "no icons without a step";
}

// One exactly matching pixel is enough, which suits text: its smoothed edges have mixed colours.
// QRect's bottom() and right() are the last row and column inside the box, hence the <= in both
// loops.
bool hasColour(const QImage& image, const QRect& box, const QColor& colour) {
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (at(image, x, y) == colour) return true;
  return false;
}

TEST(WizardStepBar, CaptionsDimTheStepToCome) {
  installWidgetServices();
  EditionScope plain(false, false);
  const auto colours = Widget_Register_Wizard::currentColours();
  // The halves of the caption strip, rows 60 to 99: columns 0 to 319 and 321 to 639. Both stay
  // within the 640 by 100 picture, as reading pixels requires.
  const QRect left(0, 60, 320, 40), right(321, 60, 319, 40);
  const QImage first = paintBar(0);
  EXPECT_TRUE(hasColour(first, left, colours.caption));
  EXPECT_TRUE(hasColour(first, right, colours.dimCaption));
  // The absence is checked too, so a caption drawn in both colours would not pass.
  EXPECT_FALSE(hasColour(first, right, colours.caption));
  const QImage second = paintBar(1);
  EXPECT_TRUE(hasColour(second, right, colours.caption));
  EXPECT_FALSE(hasColour(second, right, colours.dimCaption));
}

TEST(WizardStepBar, EditionsChooseTheColoursAtEveryPaint) {
  installWidgetServices();
  struct Case {
    bool green, gold;
    QColor background, line;
  };
  // With both flags set the green edition wins. Gold has a background of its own but shares the
  // line colour of green.
  const Case cases[] = {{true, false, QColor(211, 229, 218), QColor(0, 180, 80)},
                        {true, true, QColor(211, 229, 218), QColor(0, 180, 80)},
                        {false, true, QColor(204, 191, 137), QColor(0, 180, 80)},
                        {false, false, QColor(213, 230, 239), QColor(94, 165, 210)}};
  // One bar serves all cases. Colours fetched once when the bar is built would fail from the
  // second background on.
  Widget_Register_Wizard bar;
  bar.resize(640, 100);
  bar.setStep(1);
  for (const Case& c : cases) {
    // Ends with each pass, so every case starts from the original flags.
    EditionScope edition(c.green, c.gold);
    QImage image(640, 100, QImage::Format_RGB32);
    bar.render(&image);
    EXPECT_EQ(at(image, 2, 2), c.background) << c.green << c.gold;
    EXPECT_EQ(at(image, 4 + 60, 44), c.line) << c.green << c.gold;
  }
}

}  // namespace
}  // namespace qvtest
