// The busy dialog (close button by mode, its signal, the turning picture,
// its shape) and the dialogs' stored-password form.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/crypto/PasswordCipher.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WaitingDialog.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/Widget_DialogBase.h"

namespace {

// Both dialogs are held by QPointer, which turns null when its object is destroyed; that is how
// the test sees the closed dialog disappear.
TEST(WaitingDialogs, CloseButtonByModeAndTheOperatorGivingUp) {
  qvtest::installWidgetServices();
  QPointer<WaitingDialog> closable = new WaitingDialog(nullptr, WaitingDialog::WithClose);
  QPointer<WaitingDialog> fixed = new WaitingDialog(nullptr, WaitingDialog::WithoutClose);
  EXPECT_TRUE(closable->hasCloseButton());
  EXPECT_FALSE(fixed->hasCloseButton());
  // Masking with the expected flags first leaves any other window flag out of the comparison.
  EXPECT_EQ(closable->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  EXPECT_EQ(closable->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Please wait..."));

  closable->show();
  // The spy has to be connected before the click, since it counts only later emissions.
  QSignalSpy givenUp(closable.data(), &WaitingDialog::canselProcessReq);
  QTest::mouseClick(closable->findChild<QToolButton*>(QStringLiteral("closeBtn")), Qt::LeftButton);
  EXPECT_EQ(givenUp.count(), 1);
  // Delete-on-close goes through the event loop, so the pointer is not yet null when the click
  // returns and the test has to wait.
  ASSERT_TRUE(qvtest::waitUntil([&] { return closable.isNull(); })) << "closed, it deletes itself";
  // This dialog is never closed here, so nothing else deletes it.
  delete fixed.data();
}

TEST(WaitingDialogs, TheAnimationStopsOnceAndStartsAgain) {
  qvtest::installWidgetServices();
  auto* dialog = new WaitingDialog(nullptr, WaitingDialog::WithoutClose);
  QMovie* movie = dialog->findChild<QLabel*>(QStringLiteral("image"))->movie();
  ASSERT_TRUE(movie);
  EXPECT_TRUE(movie->isValid()) << "the skin's turning picture";
  EXPECT_EQ(movie->frameCount(), 12);
  EXPECT_TRUE(dialog->isAnimating()) << "running from construction";
  // Attached while the movie already runs, so the start made during construction is not counted
  // and the two Stop calls must add exactly one change between them.
  QSignalSpy states(movie, &QMovie::stateChanged);
  dialog->Stop();
  dialog->Stop();
  EXPECT_FALSE(dialog->isAnimating());
  EXPECT_EQ(states.count(), 1) << "stopped once";
  dialog->Start();
  EXPECT_TRUE(dialog->isAnimating());
  delete dialog;
}

TEST(WaitingDialogs, RoundedShapeAndHalfTransparentGrey) {
  qvtest::installWidgetServices();
  auto* dialog = new WaitingDialog(nullptr, WaitingDialog::WithClose);
  EXPECT_EQ(dialog->maximumSize(), QSize(140, 95));
  const QRegion shape = dialog->mask();
  EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 130, 89)) << "the visible shape, whatever the window's size";
  // The bounding rectangle starts at (0, 0), yet that pixel lies outside the mask, which shows the
  // corner is cut; (65, 44) is the middle of 130 by 89.
  EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "rounded corners";
  EXPECT_TRUE(shape.contains(QPoint(65, 44)));
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
  delete dialog;
}

// The dialog's static functions must agree with the core's free MEncrypt, so the same password
// always gives the same stored text. Input that is too long, 33 characters to encrypt or 65 to
// decrypt, gives an empty string, not a shortened result.
TEST(DialogBase, StoredPasswordFormOfTheCore) {
  const QString stored = Widget_DialogBase::MEncrypt(QStringLiteral("admin123"));
  EXPECT_EQ(stored, MEncrypt(QStringLiteral("admin123")));
  EXPECT_EQ(stored.size(), 44);
  EXPECT_EQ(Widget_DialogBase::MDecrypt(stored), QStringLiteral("admin123"));
  EXPECT_TRUE(Widget_DialogBase::MEncrypt(QString(33, QLatin1Char('x'))).isEmpty());
  EXPECT_TRUE(Widget_DialogBase::MDecrypt(QString(65, QLatin1Char('A'))).isEmpty());
}

}  // namespace
