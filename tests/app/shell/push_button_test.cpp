// The animated image button: the state machine's looks and the frame sizes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "app/shell/QvPushButton.h"
#include "app/lookups/ResFun.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

// Sends the event straight to the widget, without a real pointer. Mouse events need the
// QMouseEvent class, and as in Qt itself the held buttons include the left one on a press and no
// longer on a release.
void send(QWidget* w, QEvent::Type type) {
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
    QMouseEvent e(type, QPointF(5, 5), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  } else {
    QEvent e(type);
    QCoreApplication::sendEvent(w, &e);
  }
}

// Waits until all three values match at the same moment. The comparison is exact, so a look counts
// only when its transition has finished, not while it is fading.
bool looks(const QvPushButton& b, qreal o1, qreal o2, qreal o3) {
  return waitUntil([&] { return b.o1() == o1 && b.o2() == o2 && b.o3() == o3; }, 5000);
}

TEST(QvPushButton, StatesFollowEnterPressReleaseLeave) {
  installWidgetServices();
  QvPushButton b(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/tab_dropdown"), true), QSize(24, 56));
  b.show();
  EXPECT_EQ(b.size(), QSize(24, 56));
  EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(looks(b, 1.0, 0.0, 0.0));

  send(&b, QEvent::MouseButtonPress);  // a press without an enter changes nothing
  // The expected look is the one already shown, so the check would pass at once; handling events
  // first gives a wrong transition the chance to begin.
  QCoreApplication::processEvents();
  EXPECT_TRUE(looks(b, 1.0, 0.0, 0.0));
  send(&b, QEvent::MouseButtonRelease);

  send(&b, QEvent::Enter);
  EXPECT_TRUE(looks(b, 0.0, 1.0, 0.0));
  send(&b, QEvent::MouseButtonPress);
  EXPECT_TRUE(looks(b, 0.0, 0.0, 1.0));
  send(&b, QEvent::Leave);  // leaving while pressed stays pressed
  QCoreApplication::processEvents();
  EXPECT_TRUE(looks(b, 0.0, 0.0, 1.0));
  // The pointer has already left, but the release leads to the hover look; only the next leave
  // brings back the normal one.
  send(&b, QEvent::MouseButtonRelease);
  EXPECT_TRUE(looks(b, 0.0, 1.0, 0.0));
  send(&b, QEvent::Leave);
  EXPECT_TRUE(looks(b, 1.0, 0.0, 0.0));
}

TEST(QvPushButton, PaintsTheFrameOfItsState) {
  installWidgetServices();
  // A strip of three 8 x 8 frames: red, green, blue.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage strip(24, 8, QImage::Format_ARGB32);
  QPainter p(&strip);
  p.fillRect(0, 0, 8, 8, Qt::red);
  p.fillRect(8, 0, 8, 8, Qt::green);
  p.fillRect(16, 0, 8, 8, Qt::blue);
  // The painter must be finished before the image is saved.
  p.end();
  const QString path = dir.filePath(QStringLiteral("strip.png"));
  ASSERT_TRUE(strip.save(path));

  QvPushButton b;
  // The second argument is the number of frames: 24 / 3 = 8 pixels each, which also becomes the
  // button's size.
  b.setResName(path, 3);
  EXPECT_EQ(b.frameSize(), QSize(8, 8));
  EXPECT_EQ(b.size(), QSize(8, 8));
  b.show();
  QCoreApplication::processEvents();  // the state machine starts from the event loop
  // Grabs what the button really paints and takes a pixel in the middle of the frame. During a
  // fade the colours mix, so the checks after an event wait for the pure one.
  const auto centre = [&b] { return b.grab().toImage().pixelColor(4, 4); };
  EXPECT_EQ(centre(), QColor(Qt::red));
  send(&b, QEvent::Enter);
  ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::green); }, 5000));
  send(&b, QEvent::MouseButtonPress);
  ASSERT_TRUE(waitUntil([&] { return centre() == QColor(Qt::blue); }, 5000));
}

TEST(QvPushButton, SizesOfStrips) {
  installWidgetServices();
  QvPushButton plain;
  EXPECT_TRUE(plain.resName().isEmpty());
  // Without a picture there is no frame, and the size is invalid rather than zero.
  EXPECT_FALSE(plain.frameSize().isValid());

  QvPushButton b;
  // This overload takes the button size directly, whereas the one with a number works the frame
  // size out from the strip.
  b.setResName(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TabClose"), true), QSize(16, 16),
               QStringLiteral("Close"));
  EXPECT_EQ(b.size(), QSize(16, 16));
  EXPECT_EQ(b.toolTip(), QStringLiteral("Close"));
  b.setResName(b.resName(), QSize(16, 16), QString());  // an empty tooltip keeps the old one
  EXPECT_EQ(b.toolTip(), QStringLiteral("Close"));
  // The close strip has four 16 x 16 frames (a disabled one too).
  b.setResName(b.resName(), 4);
  EXPECT_EQ(b.frameSize(), QSize(16, 16));
}

}  // namespace
}  // namespace qvtest
