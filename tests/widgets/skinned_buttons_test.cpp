// The skinned tool and push buttons: cutting a strip into frames, the state
// rules of each kind, the separate-picture form, every state drawn from its
// frame of a real strip, the icon swapping of the event filter, and hiding a
// button of a list.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "widgets/SSPushButton.h"
#include "widgets/SSStripFrames.h"
#include "widgets/SSToolButton.h"

namespace {

// SSStripFrames turns a picture's size into colon-separated insets, one group per frame, and the
// buttons write those groups into style rules. The tests go from the insets, through rule text
// checked with made-up frame names, to the pixels of a painted strip. The icon swapping after that
// uses no strip and is driven by events.
TEST(StripFrames, CutAlongEachOrientation) {
  struct Case {
    QSize picture;
    int orientation;
    int frameSize;
    QString frames;
  };
  // Insets run top, right, bottom, left. Orientation 3 counts frames from the left, 4 from the
  // right, 1 from the top and 2 from the bottom, so with orientation 2 the first frame of the 20 x
  // 60 strip has 40 cut off the top. In the 80 wide strip, frame 1 has 20 cut off the left and 80
  // - 40 = 40 off the right.
  const Case cases[] = {
      {{80, 20}, 3, 20, "0 60 0 0:0 40 0 20:0 20 0 40:0 0 0 60"},
      {{50, 20}, 3, 20, "0 30 0 0:0 10 0 20"},  // the last 10 pixels are never shown
      {{20, 60}, 2, 20, "40 0 0 0:20 0 20 0:0 0 40 0"},
      {{20, 60}, 1, 20, "0 0 40 0:20 0 20 0:40 0 0 0"},
      {{60, 20}, 4, 20, "0 0 0 40:0 20 0 20:0 40 0 0"},
      {{10, 10}, 3, 20, ""},          // smaller than one frame
      {{}, 3, 20, ""},                // unreadable picture
      {{80, 20}, 5, 20, "0 0 0 0"},   // any other orientation: one whole frame
      {{}, 0, 20, "0 0 0 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SSStripFrames::cut(c.picture, c.orientation, c.frameSize), c.frames)
        << c.picture.width() << "x" << c.picture.height() << " orientation " << c.orientation;
  // cutPicture takes a path instead of a size; a file that cannot be read gives an empty list, as
  // the invalid size does with orientation 3.
  EXPECT_EQ(SSStripFrames::cutPicture(QStringLiteral("/no/such/strip.png"), 3, 20), QString());
}

const QString kFrames = QStringLiteral("f0:f1:f2:f3:f4:f5");

// Only :pressed adds the one pixel shift. A state brings its own colon, so an empty one gives the
// plain QToolButton rule.
QString toolRule(const char* state, const QString& frame) {
  const QString text = QString::fromLatin1(state);
  const QString extra = text == QLatin1String(":pressed") ? QStringLiteral(" padding: 1px; margin: 1px;") : QString();
  return QStringLiteral("QToolButton%1{border-image:url(p.png) %2;%3}").arg(text, frame, extra);
}

TEST(SSToolButtonRules, EachKindWritesItsRulesInOrder) {
  struct Case {
    int kind;
    int first;
    QString sheet;
  };
  // Apart from kind 7, a kind takes consecutive frames for just the states it writes, so a skipped
  // state shifts the rest: disabled is f2 in kind 5, which has no pressed rule, and f3 in kind 6.
  // The whole sheet is compared, order included.
  const Case cases[] = {
      {0, 0, toolRule("", "f0")},
      {1, 1, toolRule(":hover", "f1")},
      {2, 0, toolRule(":pressed", "f0")},
      {3, 0, toolRule("", "f0") + toolRule(":hover", "f1")},
      {4, 0, toolRule("", "f0") + toolRule(":hover", "f1") + toolRule(":pressed", "f2")},
      {5, 0, toolRule("", "f0") + toolRule(":hover", "f1") + toolRule(":disabled", "f2")},
      {6, 0, toolRule("", "f0") + toolRule(":hover", "f1") + toolRule(":pressed", "f2") + toolRule(":disabled", "f3")},
      // Kind 7 from frame 2: frames 2, 2, 3, 4, 4 and 5.
      {7, 2, toolRule("", "f2") + toolRule(":unchecked", "f2") + toolRule(":hover", "f3") + toolRule(":pressed", "f4") +
                 toolRule(":checked", "f4") + toolRule(":disabled", "f5")},
      {8, 0, toolRule("", "f0") + toolRule(":disabled", "f1")},
      // A frame past the end of the list has empty insets.
      {3, 5, toolRule("", "f5") + toolRule(":hover", "")},
  };
  for (const Case& c : cases) {
    SSToolButton button;
    button.setBorderImage(QStringLiteral("p.png"), 3, 20, 0, 0);  // stores the path
    // Replaces the sheet that setBorderImage wrote, keeping only its path.
    button.setSSText(kFrames, c.kind, c.first);
    EXPECT_EQ(button.styleSheet(), c.sheet) << "kind " << c.kind;
  }
}

TEST(SSToolButtonRules, UnknownKindsKeepTheSheet) {
  // The values just outside the known range 0 to 8.
  for (int kind : {9, -1}) {
    SSToolButton button;
    button.setStyleSheet(QStringLiteral("QToolButton{color:red;}"));
    button.setSSText(kFrames, kind, 0);
    EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton{color:red;}")) << kind;
  }
}

TEST(SSToolButtonRules, StripOfFourFramesGivesFourRules) {
  QTemporaryDir dir;
  QImage strip(80, 20, QImage::Format_ARGB32);
  strip.fill(Qt::gray);
  const QString path = dir.filePath(QStringLiteral("strip.png"));
  ASSERT_TRUE(strip.save(path));
  SSToolButton button;
  button.setBorderImage(path, 3, 20, 6, 0);
  EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton{border-image:url(%1) 0 60 0 0;}"
                                                "QToolButton:hover{border-image:url(%1) 0 40 0 20;}"
                                                "QToolButton:pressed{border-image:url(%1) 0 20 0 40; padding: 1px; "
                                                "margin: 1px;}"
                                                "QToolButton:disabled{border-image:url(%1) 0 0 0 60;}")
                                     .arg(path));
  // A missing strip: the rules carry the whole picture (empty insets).
  button.setBorderImage(QStringLiteral("/no/such.png"), 3, 20, 0, 0);
  EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton{border-image:url(/no/such.png) ;}"));
}

TEST(SSPushButtonRules, KindsUpToSixOnly) {
  SSPushButton button;
  button.setBorderImage(QStringLiteral("p.png"), 3, 20, 0, 0);
  button.setSSText(kFrames, 6, 1);
  EXPECT_EQ(button.styleSheet(), QStringLiteral("QPushButton{border-image:url(p.png) f1;}"
                                                "QPushButton:hover{border-image:url(p.png) f2;}"
                                                "QPushButton:pressed{border-image:url(p.png) f3; padding: 1px; "
                                                "margin: 1px;}"
                                                "QPushButton:disabled{border-image:url(p.png) f4;}"));
  // The tool button knows kinds 7 and 8, but the push button does not and leaves the sheet of the
  // kind 6 call in place.
  button.setSSText(kFrames, 7, 0);
  button.setSSText(kFrames, 8, 0);
  EXPECT_TRUE(button.styleSheet().startsWith(QStringLiteral("QPushButton{border-image:url(p.png) f1;}")));
}

TEST(SeparatePictures, RulesInOrderAndThePressedShift) {
  SSToolButton tool;
  // The shift of a pressed tool button does not depend on a picture being given.
  tool.setImage({}, {}, {}, {});
  EXPECT_EQ(tool.styleSheet(), QStringLiteral("QToolButton:pressed{padding: 1px; margin: 1px;}"));
  tool.setImage(QStringLiteral("n.png"), QStringLiteral("h.png"), QStringLiteral("p.png"), QStringLiteral("d.png"));
  EXPECT_EQ(tool.styleSheet(), QStringLiteral("QToolButton{image: url(n.png);}QToolButton:hover{image: url(h.png);}"
                                              "QToolButton:pressed{image: url(p.png);padding: 1px; margin: 1px;}"
                                              "QToolButton:disabled{image: url(d.png);}"));

  SSPushButton push;
  // The last argument of the push button governs the pressed rule: 1 leaves it out even when a
  // pressed picture is given, 0 writes the shift even without one.
  push.setImage({}, {}, {}, {}, 1);
  EXPECT_EQ(push.styleSheet(), QString());
  push.setImage(QStringLiteral("n.png"), {}, QStringLiteral("p.png"), {}, 1);
  EXPECT_EQ(push.styleSheet(), QStringLiteral("QPushButton{image: url(n.png);}"));
  push.setImage(QStringLiteral("n.png"), {}, {}, {}, 0);
  EXPECT_EQ(push.styleSheet(),
            QStringLiteral("QPushButton{image: url(n.png);}QPushButton:pressed{padding: 1px; margin: 1px;}"));
}

// A strip of four solid frames, one colour per state.
const QColor kStateColours[] = {QColor(200, 40, 40), QColor(40, 180, 60), QColor(40, 70, 200), QColor(220, 200, 40)};

// Paints the colours left to right in the order normal, hover, pressed, disabled, the order in
// which kind 6 takes its frames. An empty path means the save failed.
QString writeStateStrip(const QTemporaryDir& dir) {
  QImage strip(4 * 20, 20, QImage::Format_RGB32);
  QPainter painter(&strip);
  for (int f = 0; f < 4; ++f) painter.fillRect(f * 20, 0, 20, 20, kStateColours[f]);
  // Drawing has to be finished before the image is saved.
  painter.end();
  const QString path = dir.filePath(QStringLiteral("states.png"));
  return strip.save(path) ? path : QString();
}

// The pointer over the button or away from it: the platform's cursor moves,
// and Qt tells the widget as it would of a real pointer.
void pointerOver(QWidget& button, bool over) {
  // The pointer needs a window on the screen, so a hidden button is shown first. A failed ASSERT
  // leaves just this helper; the caller goes on.
  if (!button.isVisible()) {
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  }
  QTest::mouseMove(&button, over ? button.rect().center() : QPoint(-200, -200));
  ASSERT_EQ(button.underMouse(), over);
}

// The frames are solid, so the middle pixel is enough to name the frame drawn, however far it is
// stretched.
QColor centreOf(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Normal, hover, pressed and disabled each drawn from their own frame.
template <class Button>
void expectFourStatesDrawn(Button& button, const QString& strip) {
  SCOPED_TRACE(button.metaObject()->className());
  // Larger than the 20 x 20 frame, so the frame is also stretched.
  button.setFixedSize(40, 30);
  button.setBorderImage(strip, 3, 20, 6, 0);
  EXPECT_EQ(centreOf(button), kStateColours[0]) << "normal";
  pointerOver(button, true);
  EXPECT_EQ(centreOf(button), kStateColours[1]) << "hover";
  pointerOver(button, false);
  // setDown gives the pressed state without a click. The pointer has moved off first, so the hover
  // rule takes no part.
  button.setDown(true);
  EXPECT_EQ(centreOf(button), kStateColours[2]) << "pressed";
  button.setDown(false);
  button.setEnabled(false);
  EXPECT_EQ(centreOf(button), kStateColours[3]) << "disabled";
  button.hide();  // out of the next button's way
}

TEST(SkinnedButtonStates, EachStateShowsItsFrame) {
  QTemporaryDir dir;
  const QString strip = writeStateStrip(dir);
  ASSERT_FALSE(strip.isEmpty());
  SSToolButton tool;
  expectFourStatesDrawn(tool, strip);
  SSPushButton push;
  expectFourStatesDrawn(push, strip);
}

TEST(SkinnedButtonStates, CheckedButtonKeepsItsPressedFrame) {
  QTemporaryDir dir;
  const QString strip = writeStateStrip(dir);
  SSToolButton button;
  button.setFixedSize(40, 30);
  button.setCheckable(true);
  // Kind 7 from frame 0 takes frames 0, 0, 1, 2, 2 and 3, so checked shares frame 2 with pressed.
  button.setBorderImage(strip, 3, 20, 7, 0);
  EXPECT_EQ(centreOf(button), kStateColours[0]) << "unchecked";
  button.setChecked(true);
  EXPECT_EQ(centreOf(button), kStateColours[2]) << "checked";
  // Hover and checked both match now. Their rules weigh the same, so the later one in the sheet,
  // checked, wins; the order in which kind 7 writes them matters.
  pointerOver(button, true);
  EXPECT_EQ(centreOf(button), kStateColours[2]) << "checked under the pointer";
}

// SetUp saves one small picture per state, and the tests ask after each event which of them is the
// button's icon.
class StatusIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"n", "h", "p", "d"}) {
      QImage picture(8, 8, QImage::Format_RGB32);
      // A colour made from the name, cut to 24 bits for red, green and blue. Two names with the
      // same colour could not be told apart by shows().
      picture.fill(QColor(qHash(QByteArray(name)) & 0xffffff));
      const QString path = m_dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
      ASSERT_TRUE(picture.save(path));
      m_paths.append(path);
    }
  }
  // Whether the button shows the picture at path (compared by pixels).
  static bool shows(const QAbstractButton& button, const QString& path) {
    // A button without an icon matches the empty path alone.
    if (button.icon().isNull()) return path.isEmpty();
    // Both sides go to one format, since images of different formats do not compare equal.
    return button.icon().pixmap(8, 8).toImage().convertToFormat(QImage::Format_RGB32) ==
           QImage(path).convertToFormat(QImage::Format_RGB32);
  }
  // Sends the event straight to the button, so neither a window nor a real pointer is needed.
  static void hover(QWidget& button, QEvent::Type type) {
    QHoverEvent event(type, QPointF(2, 2), QPointF(-1, -1));
    QCoreApplication::sendEvent(&button, &event);
  }
  QTemporaryDir m_dir;
  QStringList m_paths;  // normal, hover, pressed, disabled
};

TEST_F(StatusIcons, ToolButtonSwapsIconsAndSignals) {
  SSToolButton button(nullptr, true);
  QSignalSpy entered(&button, &SSToolButton::MouseEnter);
  QSignalSpy left(&button, &SSToolButton::MouseLeave);
  button.setStatusIcon(m_paths[0], m_paths[1], m_paths[2], m_paths[3]);
  EXPECT_TRUE(shows(button, m_paths[0]));
  hover(button, QEvent::HoverEnter);
  EXPECT_TRUE(shows(button, m_paths[1]));
  EXPECT_EQ(entered.count(), 1);
  hover(button, QEvent::HoverLeave);
  EXPECT_TRUE(shows(button, m_paths[0]));
  EXPECT_EQ(left.count(), 1);
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(shows(button, m_paths[2]));
  QTest::mouseRelease(&button, Qt::LeftButton);
  button.setEnabled(false);
  EXPECT_TRUE(shows(button, m_paths[3]));
  button.setEnabled(true);
  EXPECT_TRUE(shows(button, m_paths[0]));
}

TEST_F(StatusIcons, NoHoverIconNoSignal) {
  SSToolButton button(nullptr, true);
  QSignalSpy entered(&button, &SSToolButton::MouseEnter);
  // The enter signal hangs on the hover icon: with that path empty, entering changes no icon and
  // says nothing.
  button.setStatusIcon(m_paths[0], QString(), m_paths[2], QString());
  hover(button, QEvent::HoverEnter);
  EXPECT_EQ(entered.count(), 0);
  EXPECT_TRUE(shows(button, m_paths[0]));
}

TEST_F(StatusIcons, CheckedButtonShowsPressedIconUnderThePointer) {
  SSToolButton button;
  button.setCheckable(true);
  button.setStatusIcon(m_paths[0], m_paths[1], m_paths[2], QString());
  button.setChecked(true);
  // A hover icon is set as well, so the pressed one must win over it while checked.
  hover(button, QEvent::HoverEnter);
  EXPECT_TRUE(shows(button, m_paths[2]));
  // Unchecked again: the next event brings the normal icon back.
  button.setChecked(false);
  hover(button, QEvent::HoverMove);
  EXPECT_TRUE(shows(button, m_paths[0]));
}

TEST_F(StatusIcons, PushButtonFallsBackToHoverIconOnPress) {
  SSPushButton button;
  button.setStatusIcon(m_paths[0], m_paths[1], QString(), m_paths[3]);
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(shows(button, m_paths[1]));
  QTest::mouseRelease(&button, Qt::LeftButton);
  // The push button keeps its disabled icon but never shows it.
  hover(button, QEvent::HoverLeave);
  button.setEnabled(false);
  EXPECT_FALSE(shows(button, m_paths[3]));
}

TEST_F(StatusIcons, SwitchExchangesNormalAndHover) {
  SSToolButton button;
  button.setStatusIcon(m_paths[0], m_paths[1], QString(), QString());
  // Exchanges the stored pictures only, so entering now shows the former normal icon and leaving
  // the former hover one.
  button.switchStatusIcon();
  EXPECT_TRUE(shows(button, m_paths[0])) << "the icon shown changes only at the next event";
  hover(button, QEvent::HoverEnter);
  EXPECT_TRUE(shows(button, m_paths[0]));
  hover(button, QEvent::HoverLeave);
  EXPECT_TRUE(shows(button, m_paths[1]));
}

TEST(ListButton, HidingShortensTheListByTheButton) {
  QWidget list;
  // 120 less the button's 24 is 96, and showing it again adds the 24 back. The height is fixed, so
  // a plain resize would not change it.
  list.setFixedHeight(120);
  SSToolButton tool;
  tool.resize(40, 24);
  tool.setListButtonHidden(true, &list);
  EXPECT_EQ(list.height(), 96);
  EXPECT_TRUE(tool.isHidden());
  tool.setListButtonHidden(false, &list);
  EXPECT_EQ(list.height(), 120);
  SSPushButton push;
  push.resize(40, 30);
  // A null list is allowed: the button is hidden and there is no height to adjust.
  push.setListButtonHidden(true, nullptr);
  EXPECT_TRUE(push.isHidden());
}

}  // namespace
