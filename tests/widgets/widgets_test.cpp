// The notice toast (bottom right, gone after its time, a newer one replaces
// it), the face alarm request, the busy dialog's close button and animation,
// and the dialogs' stored-password form.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>

#include "core/crypto/PasswordCipher.h"
#include "support/qt/QtTestWait.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/WaitingDialog.h"
#include "widgets/Widget_DialogBase.h"

namespace {

TEST(Notices, ToastAtTheBottomRightThatGoesByItself) {
  Model_MsgHelper notices;
  notices.setMsg(QStringLiteral("Device added"), 0, false);
  QPointer<QLabel> first = notices.currentToast();
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), QStringLiteral("Device added"));
  EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect shown = first->frameGeometry();
  EXPECT_TRUE(desktop.contains(shown));
  EXPECT_GT(shown.center().x(), desktop.center().x());
  EXPECT_GT(shown.center().y(), desktop.center().y());

  notices.setMsg(QStringLiteral("Saved"), 0, false);
  ASSERT_TRUE(qvtest::waitUntil([&] { return first.isNull(); })) << "the newer notice replaces the older";
  QPointer<QLabel> second = notices.currentToast();
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(second->text(), QStringLiteral("Saved"));
  ASSERT_TRUE(qvtest::waitUntil([&] { return second.isNull(); }, 4 * Model_MsgHelper::kToastMs));
}

TEST(Notices, FaceAlarmRequestIsPassedOn) {
  Model_MsgHelper notices;
  QSignalSpy shown(&notices, &Model_MsgHelper::showFaceAlarm);
  notices.supportFaceAlarmResp();
  EXPECT_EQ(shown.count(), 1);
}

TEST(WaitingDialogs, CloseButtonByModeAndOneStop) {
  WaitingDialog closable(nullptr, WaitingDialog::WithClose);
  WaitingDialog fixed(nullptr, WaitingDialog::WithoutClose);
  EXPECT_TRUE(closable.hasCloseButton());
  EXPECT_FALSE(fixed.hasCloseButton());
  EXPECT_TRUE(fixed.isModal());

  fixed.Start();
  EXPECT_TRUE(fixed.isAnimating());
  fixed.Stop();
  EXPECT_FALSE(fixed.isAnimating());
  fixed.Start();  // a stopped dialog stays stopped
  EXPECT_FALSE(fixed.isAnimating());
  fixed.Stop();
}

TEST(DialogBase, StoredPasswordFormRoundTrips) {
  const QString stored = Widget_DialogBase::MEncrypt(QStringLiteral("admin123"));
  EXPECT_EQ(stored, MEncrypt(QStringLiteral("admin123")));
  EXPECT_EQ(stored.size(), 44);
  EXPECT_EQ(Widget_DialogBase::MDecrypt(stored), QStringLiteral("admin123"));
  EXPECT_TRUE(Widget_DialogBase::MEncrypt(QString(33, QLatin1Char('x'))).isEmpty());
  EXPECT_TRUE(Widget_DialogBase::MDecrypt(QString(65, QLatin1Char('A'))).isEmpty());
}

}  // namespace
