// The answer queue of modal dialogs, used on the application's busy dialog
// (the device objects run it with exec() while they wait): the queue answers
// inside the dialog's own loop, in order, nested dialogs included, and an
// unexpected dialog fails the test without hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/lookups/QVAppLookups.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/WaitingDialog.h"
#include "widgets/WaitingDialogMaker.h"

namespace {

using qvtest::ModalAnswers;

TEST(ModalDialogs, BusyDialogRunsModallyUntilAnswered) {
  installTextAndSkinLookups();  // the busy dialog's turning picture
  WaitingDialogMaker dialogs;
  std::unique_ptr<QVWaitingDialogApi> busy = dialogs.createWaitingDialog(nullptr);
  ASSERT_TRUE(busy);
  bool checked = false;
  ModalAnswers answers;
  answers.answer(QStringLiteral("WaitingDialog"), [&checked](QDialog* dialog) {
    auto* waiting = qobject_cast<WaitingDialog*>(dialog);
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_TRUE(waiting->isAnimating()) << "started before exec";
    EXPECT_FALSE(waiting->hasCloseButton()) << "the device objects' busy dialog cannot be closed";
    EXPECT_TRUE(waiting->windowFlags() & Qt::FramelessWindowHint);
    checked = true;
    waiting->done(7);
  });
  busy->Start();
  EXPECT_EQ(busy->exec(), 7);
  EXPECT_TRUE(checked);
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(answers.seen(), QStringList{QStringLiteral("WaitingDialog#WaitingDialog")});
}

// A dialog whose button asks a question in a nested modal box.
class AskingDialog : public QDialog {
 public:
  AskingDialog() {
    setObjectName(QStringLiteral("asking"));
    auto* layout = new QVBoxLayout(this);
    auto* ask = new QPushButton(QStringLiteral("Ask"), this);
    ask->setObjectName(QStringLiteral("ask"));
    layout->addWidget(ask);
    connect(ask, &QPushButton::clicked, this, [this] {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Sure?"), QStringLiteral("Sure?"),
                      QMessageBox::Yes | QMessageBox::No, this);
      done(box.exec() == QMessageBox::Yes ? 1 : -1);
    });
  }
};

TEST(ModalDialogs, NestedDialogsAnsweredInOrder) {
  ModalAnswers answers;
  answers.click(QStringLiteral("asking"), QStringLiteral("ask")).answer(QStringLiteral("QMessageBox"), QMessageBox::Yes);
  AskingDialog dialog;
  EXPECT_EQ(dialog.exec(), 1);
  ASSERT_EQ(answers.seen().size(), 2);
  EXPECT_TRUE(answers.seen().at(1).startsWith(QStringLiteral("QMessageBox")));

  answers.click(QStringLiteral("asking"), QStringLiteral("ask")).answer(QStringLiteral("QMessageBox"), QMessageBox::No);
  EXPECT_EQ(dialog.exec(), -1) << "the same dialog run again takes the next answers";
}

TEST(ModalDialogs, UnexpectedDialogFailsWithoutHanging) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalAnswers answers;
        QDialog dialog;
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
      },
      "no answer left");
  EXPECT_NONFATAL_FAILURE(
      {
        ModalAnswers answers;
        answers.answer(QStringLiteral("QMessageBox"), 1);
        QDialog dialog;
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
      },
      "where the answer expects \"QMessageBox\"");
  EXPECT_NONFATAL_FAILURE({ ModalAnswers answers; answers.answer(QString(), 1); }, "no modal dialog took the answer");
}

}  // namespace
