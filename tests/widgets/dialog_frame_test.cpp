// The dialog frame and its result protocol (codes and result objects through
// the answer queue, never by sleeping), its sizes, the size menu, maximise
// and restore, dragging by the title bar, the count of open frames, and the
// confirmation box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "support/qt/ModalAnswers.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/Widget_DialogBase.h"
#include "widgets/dialogs/DialogFrameSizes.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {

using qvtest::ModalAnswers;

// A body of a fixed size that ends its frame when told to.
class Body : public Widget_DialogBase {
 public:
  // The fixed size is what the frame measures itself by, so each test picks its frame's size here.
  explicit Body(QSize size = QSize(352, 288)) { setFixedSize(size); }
  // Ends the frame the way a real body does, through the base class's signal; the body never
  // touches the frame itself.
  void end(ResultType r, QObject* out) { emit doneRequest(r, out); }
  void allowClose(bool allowed) { emit doneClose(allowed); }
};

// Finds a size entry by its visible text and gives null when the menu has none.
QAction* sizeAction(Dialog_TitleBar* bar, const char* text) {
  for (QAction* action : bar->findChildren<QAction*>())
    if (action->text() == QLatin1String(text)) return action;
  return nullptr;
}

QToolButton* closeButton(Dialog_Base& frame) { return frame.findChild<QToolButton*>(QStringLiteral("toolbutton")); }

class DialogFrame : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::installWidgetServices(); }
};

TEST(DialogFrameSizes, PartExamples) {
  // A frame is its body plus 30 pixels of title bar in height, with the width unchanged: 120 + 30
  // = 150.
  EXPECT_EQ(dialogFrameSize(QSize(330, 120)), QSize(330, 150));
  EXPECT_EQ(dialogFrameSize(QSize(352, 288)), QSize(352, 318));
  EXPECT_EQ(dialogCifBodySize(0), QSize(352, 288));
  EXPECT_EQ(dialogCifBodySize(1), QSize(704, 576));
  EXPECT_FALSE(dialogCifBodySize(2).isValid());
  EXPECT_FALSE(dialogCifBodySize(-1).isValid());
  EXPECT_EQ(dialogFrameSize(dialogCifBodySize(1)), QSize(704, 606));
  EXPECT_EQ(dialogFileBodySize(), QSize(590, 365));
  // The same 30 pixels come off the available height: 1040 - 30 = 1010.
  EXPECT_EQ(dialogMaximisedBodySize(QRect(0, 0, 1920, 1040)), QSize(1920, 1010));
  struct Case {
    QSize bar, label;
    QPoint at;
  };
  // The label is centred by halving the spare room: (400 - 200) / 2 = 100 and (30 - 16) / 2 = 7.
  // Odd remainders drop the half, so 201 gives 100 and 13 gives 6. A label wider than the bar
  // starts at a negative x, (150 - 200) / 2 = -25, and is not clamped to 0.
  for (const Case& c : {Case{{400, 30}, {200, 16}, {100, 7}}, Case{{401, 30}, {200, 17}, {100, 6}},
                        Case{{150, 30}, {200, 16}, {-25, 7}}})
    EXPECT_EQ(dialogTitlePosition(c.bar, c.label), c.at);
}

TEST_F(DialogFrame, ResultCodesAndResultObjects) {
  struct Case {
    const char* label;
    ResultType code;
    bool withObject;
    bool outKept;  // m_pOut holds the object afterwards
  };
  // Only ResultAccepted passes its object on. The confirmed and cancelled rows send one as well,
  // and m_pOut must still be null afterwards.
  const Case cases[] = {
      {"accepted with an object", ResultAccepted, true, true},
      {"accepted with no object", ResultAccepted, false, false},
      {"confirmed", ResultConfirmed, true, false},
      {"cancelled", ResultCancelled, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The object lives on the stack and is declared before the frame, so m_pOut stays valid for
    // the checks; the frame merely points at it and must not delete it.
    QObject result;
    auto* body = new Body;
    Dialog_Base frame(body, QStringLiteral("title"));
    QSignalSpy closing(&frame, &Dialog_Base::sendCloseReq);
    ModalAnswers answers;
    // Queued before exec(), which blocks in its own event loop; the answer then runs while the
    // frame is open.
    answers.answer(QStringLiteral("Dialog_Base"),
                   [&](QDialog*) { body->end(c.code, c.withObject ? &result : nullptr); });
    EXPECT_EQ(frame.exec(), int(c.code));
    EXPECT_EQ(frame.m_pOut, c.outKept ? &result : nullptr);
    EXPECT_EQ(closing.count(), 1);
  }
}

TEST_F(DialogFrame, CloseButtonEscapeAndAPendingRequest) {
  auto* body = new Body;
  Dialog_Base frame(body, QStringLiteral("title"));
  EXPECT_EQ(frame.objectName(), QStringLiteral("dialog_base"));
  // The mask limits the comparison to these four flags, so others on the window don't matter.
  EXPECT_EQ(frame.windowFlags() & (Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                                   Qt::WindowStaysOnTopHint),
            Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  ModalAnswers answers;
  answers.click(QStringLiteral("dialog_base"), QStringLiteral("toolbutton"));
  EXPECT_EQ(frame.exec(), -1) << "the title bar's close button";

  // QDialog's own reject() ends with 0, and 0 is the code of ResultConfirmed here. Escape
  // therefore has to end with -1, or cancelling would read as a confirmation.
  answers.answer(QStringLiteral("dialog_base"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_EQ(frame.exec(), -1) << "Escape cancels, it never confirms";

  // While the body waits for a device, neither closes the frame.
  answers.answer(QStringLiteral("dialog_base"), [&](QDialog* d) {
    body->allowClose(false);
    EXPECT_FALSE(closeButton(frame)->isEnabled());
    QTest::keyClick(d, Qt::Key_Escape);
    // Checked inside the answer, because once exec() returns the frame is hidden either way.
    EXPECT_TRUE(d->isVisible());
    body->allowClose(true);
    body->end(ResultConfirmed, nullptr);
  });
  // 0 is the body's own ResultConfirmed. A -1 would mean that the earlier Escape had closed the
  // frame after all.
  EXPECT_EQ(frame.exec(), 0);
}

TEST_F(DialogFrame, FrameSizeFollowsTheBodyAndTheSizeMenu) {
  auto* body = new Body(QSize(352, 288));
  Dialog_Base frame(body, QStringLiteral("video"));
  frame.getDialogTitle()->setMoreBtnVisble(true);
  frame.show();
  EXPECT_EQ(frame.size(), QSize(352, 318));
  QAction* one = sizeAction(frame.getDialogTitle(), "1CIF");
  QAction* four = sizeAction(frame.getDialogTitle(), "4CIF");
  ASSERT_TRUE(one && four);
  // The entry for the present size is checked and disabled, so it can't be chosen twice; the two
  // entries swap these states when the size changes.
  EXPECT_TRUE(one->isChecked());
  EXPECT_FALSE(one->isEnabled());

  four->trigger();
  EXPECT_EQ(body->size(), QSize(704, 576));
  EXPECT_EQ(frame.size(), QSize(704, 606));
  EXPECT_FALSE(four->isEnabled());
  EXPECT_TRUE(four->isChecked());
  EXPECT_TRUE(one->isEnabled());

  // A size the body already has changes nothing.
  QSignalSpy sizes(frame.getDialogTitle(), &Dialog_TitleBar::onChangedDialogSize);
  // Emitted directly because the 4CIF entry is disabled now and trigger() would do nothing. Index
  // 1 stands for 704 x 576, which the body already has.
  emit frame.getDialogTitle()->onChangedDialogSize(1);
  EXPECT_EQ(frame.size(), QSize(704, 606));
  one->trigger();
  EXPECT_EQ(frame.size(), QSize(352, 318));
  EXPECT_EQ(sizes.count(), 2);
}

TEST_F(DialogFrame, MaximiseAndRestore) {
  auto* body = new Body(QSize(352, 288));
  Dialog_Base frame(body, QStringLiteral("video"));
  frame.getDialogTitle()->setMoreBtnVisble(true);
  frame.setMaxOrMinEnable(true);
  // A place away from the screen's corner, so that restoring has a position to bring back as well
  // as a size.
  frame.move(40, 50);
  frame.show();
  const QRect normal = frame.geometry();
  QAction* one = sizeAction(frame.getDialogTitle(), "1CIF");

  frame.getDialogTitle()->onBtnMaxMinClicked();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(frame.getDialogTitle()->isMaximized());
  EXPECT_EQ(frame.geometry(), available);
  EXPECT_EQ(body->size(), QSize(available.width(), available.height() - 30));
  // The maximised body has neither menu size, so 1CIF loses its check and can be chosen again.
  EXPECT_FALSE(one->isChecked());
  EXPECT_TRUE(one->isEnabled());

  frame.getDialogTitle()->onBtnMaxMinClicked();
  EXPECT_FALSE(frame.getDialogTitle()->isMaximized());
  // Compares position and size together; the body's fixed size must return too, or the frame would
  // no longer fit it.
  EXPECT_EQ(frame.geometry(), normal);
  EXPECT_EQ(body->size(), QSize(352, 288));
  EXPECT_TRUE(one->isChecked()) << "the size checked before maximising";
  EXPECT_FALSE(one->isEnabled());
}

TEST_F(DialogFrame, DraggingTheTitleBarMovesTheFrame) {
  auto* body = new Body(QSize(300, 200));
  Dialog_Base frame(body, QStringLiteral("drag"));
  frame.move(100, 100);
  frame.show();
  Dialog_TitleBar* bar = frame.getDialogTitle();
  // The local position is worked out anew for each event, since the bar moves along with its frame
  // during the drag. A move names no button as its cause and reports the held ones separately, as
  // Qt does.
  auto send = [bar](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    QMouseEvent event(type, bar->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  const QPoint start = bar->mapToGlobal(QPoint(50, 10));
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  // The offsets are all measured from the start, not from the previous move. The frame ends at 100
  // + 10, 100 + 2; adding up every offset would give 120, 104 instead.
  send(QEvent::MouseMove, start + QPoint(3, 1), Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(7, 1), Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(10, 2), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + QPoint(10, 2), Qt::NoButton);
  EXPECT_EQ(frame.pos(), QPoint(110, 102));
  send(QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton);
  EXPECT_EQ(frame.pos(), QPoint(110, 102)) << "after the release, moves move nothing";
}

// The frame's title is also its window's title, for the window manager
// and the tools that list windows, also when it is set later.
TEST_F(DialogFrame, TheWindowTitleIsTheDialogsTitle) {
  Dialog_Base frame(new Body, QStringLiteral("Exit"));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Exit"));
  frame.setDialogTitle(QStringLiteral("Initialization"));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Initialization"));
}

TEST_F(DialogFrame, CountedFramesAreCounted) {
  // The counter is static and shared by all frames in the process, so the test compares with the
  // value it finds rather than with 0.
  const int before = Dialog_Base::m_wincount;
  {
    Dialog_Base a(new Body, QStringLiteral("a"));
    Dialog_Base b(new Body, QStringLiteral("b"));
    // The false keeps this frame out of the count: three frames are open and the counter rises by
    // two.
    Dialog_Base alarm(new Body, QStringLiteral("alarm"), nullptr, false);
    EXPECT_EQ(Dialog_Base::m_wincount, before + 2);
  }
  // Leaving the block destroys all three. The uncounted one must not lower the counter either, or
  // it would end at before - 1.
  EXPECT_EQ(Dialog_Base::m_wincount, before);
}

// A QFileDialog is no Widget_DialogBase, so its code comes through unchanged. 0 means rejected
// here, while from an ordinary body it means ResultConfirmed; callers must know which kind of body
// they opened.
TEST_F(DialogFrame, FileDialogBodyEndsWithItsOwnCode) {
  for (const int code : {1, 0}) {
    SCOPED_TRACE(code);
    auto* files = new QFileDialog();
    // A native dialog would be the platform's own window, which can't sit inside the frame as a
    // widget.
    files->setOption(QFileDialog::DontUseNativeDialog);
    Dialog_Base frame(files, QStringLiteral("files"));
    EXPECT_EQ(files->size(), QSize(590, 365));
    ModalAnswers answers;
    // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is
    // virtual and still reaches the file dialog's version.
    answers.answer(QStringLiteral("dialog_base"), [files, code](QDialog*) { static_cast<QDialog*>(files)->done(code); });
    EXPECT_EQ(frame.exec(), code);
  }
}

TEST_F(DialogFrame, TitleStylesAndIcons) {
  struct Case {
    int style;
    bool icon;
    const char* colour;  // in the bar's style
  };
  // Styles 0 and 2 share one colour, 1 and 3 the other; only 0 and 1 carry an icon. The colours
  // are matched as text, so their spacing has to equal that in the style sheet.
  for (const Case& c : {Case{0, true, "15,76,178"}, Case{1, true, "228, 51, 51"}, Case{2, false, "15,76,178"},
                        Case{3, false, "228, 51, 51"}}) {
    SCOPED_TRACE(c.style);
    Dialog_TitleBar bar(c.style);
    EXPECT_EQ(bar.objectName(), QStringLiteral("dialog_titlebar"));
    EXPECT_EQ(bar.height(), 30);
    EXPECT_EQ(bar.minimumSizeHint(), QSize(0, 30));
    EXPECT_TRUE(bar.styleSheet().contains(QLatin1String(c.colour))) << bar.styleSheet().toStdString();
    const auto labels = bar.findChildren<QLabel*>();
    bool hasIcon = false;
    // The title is a label too, so an icon is recognised by a pixmap that isn't null, not by the
    // number of labels.
    for (const QLabel* label : labels)
      if (!label->pixmap(Qt::ReturnByValue).isNull()) hasIcon = true;
    EXPECT_EQ(hasIcon, c.icon);
  }
}

TEST_F(DialogFrame, ConfirmationBoxAnswers) {
  struct Case {
    const char* label;
    std::function<void(QDialog*)> answer;
    int code;
  };
  // The buttons are taken by position, Yes first and Cancel second, an order the look test below
  // checks by their texts. Keys go to the box itself rather than to its frame.
  const Case cases[] = {
      {"Yes", [](QDialog* d) { QTest::mouseClick(d->findChildren<QPushButton*>().at(0), Qt::LeftButton); }, 0},
      {"Cancel", [](QDialog* d) { QTest::mouseClick(d->findChildren<QPushButton*>().at(1), Qt::LeftButton); }, -1},
      {"close button", [](QDialog* d) { QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("toolbutton")), Qt::LeftButton); }, -1},
      {"Return on the box", [](QDialog* d) { QTest::keyClick(d->findChild<Widget_ConfirmBox*>(), Qt::Key_Return); }, 0},
      {"Enter on the box", [](QDialog* d) { QTest::keyClick(d->findChild<Widget_ConfirmBox*>(), Qt::Key_Enter); }, 0},
      {"Escape", [](QDialog* d) { QTest::keyClick(d->findChild<Widget_ConfirmBox*>(), Qt::Key_Escape); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* box = new Widget_ConfirmBox(QStringLiteral("Delete the device?"));
    Dialog_Base frame(box, QStringLiteral("Exit"));
    ModalAnswers answers;
    answers.answer(QStringLiteral("dialog_base"), c.answer);
    EXPECT_EQ(frame.exec(), c.code);
  }
}

TEST_F(DialogFrame, ConfirmationBoxLook) {
  // 400 letters without a space are far wider than the box's 330 pixels, so they would stretch it
  // if its size weren't fixed. The size is checked again after show(), when the layout has been
  // applied. The tags at the end serve the plain text check.
  const QString longText(400, QLatin1Char('w'));
  Widget_ConfirmBox box(longText + QStringLiteral(" <b>&amp;</b>"));
  EXPECT_EQ(box.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(box.size(), QSize(330, 120));
  box.show();
  EXPECT_EQ(box.size(), QSize(330, 120)) << "a long message wraps; the box does not grow";
  const auto buttons = box.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  for (const QPushButton* button : buttons) EXPECT_EQ(button->objectName(), QStringLiteral("tablebtn"));
  EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Yes"));
  EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("Cancel"));
  const auto* message = box.findChild<QLabel*>(QStringLiteral("m_pMsg"));
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->wordWrap());
  EXPECT_EQ(message->textFormat(), Qt::PlainText) << "names in a question are never markup";
  const auto* check = box.findChild<QCheckBox*>();
  ASSERT_TRUE(check);
  // The check box exists even when it wasn't asked for; it is only hidden, and isChecked() then
  // gives false.
  EXPECT_FALSE(check->isVisible());
  EXPECT_FALSE(box.isChecked());

  Widget_ConfirmBox withCheck(QStringLiteral("Quit?"), nullptr, true, QStringLiteral("remember"));
  // Hides the button without removing it, so it is still found at index 1 below.
  withCheck.hideCancelBtn();
  // Needed before the visibility checks: a child counts as visible only when its parent is shown.
  withCheck.show();
  auto* shownCheck = withCheck.findChild<QCheckBox*>();
  EXPECT_TRUE(shownCheck->isVisible());
  EXPECT_EQ(shownCheck->text(), QStringLiteral("remember"));
  shownCheck->setChecked(true);
  EXPECT_TRUE(withCheck.isChecked());
  EXPECT_FALSE(withCheck.findChildren<QPushButton*>().at(1)->isVisible());
}

}  // namespace
