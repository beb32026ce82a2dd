// The combo box with removable entries: entries carry the caller's keys, a
// click on an entry chooses it (also over a typed text), the remove button
// asks first (text 21 in a frame titled 108) and tells the owner the key
// before the entry goes, and a cancelled question changes nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/services/QVTextSource.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/controls/QVComboBox.h"
#include "widgets/controls/QVComboBoxItem.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

class RemovableCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    box.insertItem(QStringLiteral("first"), 10);
    box.insertItem(QStringLiteral("<b>second</b>"), 20);
    box.insertItem(QStringLiteral("third"), 30);
    box.show();
  }
  QVComboBox box;
};

TEST_F(RemovableCombo, EntriesCarryTheirKeysAndAClickChoosesOne) {
  EXPECT_EQ(box.getListWidgetCount(), 3);
  EXPECT_TRUE(box.isEditable());
  EXPECT_EQ(box.itemTextAt(20), QStringLiteral("<b>second</b>"));
  EXPECT_EQ(box.itemTextAt(99), QString());
  ASSERT_NE(box.entryAt(1), nullptr);
  EXPECT_EQ(box.entryAt(1)->getItemData(), 20);
  EXPECT_EQ(box.entryAt(1)->findChild<QLabel*>()->textFormat(), Qt::PlainText) << "entries are never rich text";
  EXPECT_EQ(box.entryAt(1)->removeButton()->iconSize(), QSize(16, 16));

  QSignalSpy chosen(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
  box.setCurrentIndex(0);
  EXPECT_EQ(box.currentText(), QStringLiteral("first"));
  QTest::keyClicks(box.lineEdit(), QStringLiteral(" typed over"));
  EXPECT_EQ(box.currentText(), QStringLiteral("first typed over"));
  QTest::mouseClick(box.entryAt(2), Qt::LeftButton);
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(box.currentText(), QStringLiteral("third"));
  // A click on the current entry replaces a typed text too.
  box.lineEdit()->setText(QStringLiteral("xyz"));
  QTest::mouseClick(box.entryAt(2), Qt::LeftButton);
  EXPECT_EQ(box.currentText(), QStringLiteral("third"));
  EXPECT_EQ(chosen.count(), 1) << "the first entry was current from the start";
  // Return in the field adds nothing.
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.getListWidgetCount(), 3);
  box.setCurrentIndex(-1);
  EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(RemovableCombo, RemovingAsksAndTellsTheKeyFirst) {
  QSignalSpy removed(&box, &QVComboBox::removeItemReq);
  QString textWhenTold;
  QObject::connect(&box, &QVComboBox::removeItemReq, &box, [&](qint64 key) { textWhenTold = box.itemTextAt(key); });
  QStringList question;
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      question << static_cast<Dialog_Base*>(frame)->windowTitle();
      for (QLabel* label : frame->findChildren<QLabel*>()) question << label->text();
      frame->done(-1);
    });
    box.entryAt(1)->removeButton()->click();
  }
  EXPECT_TRUE(question.contains(coreText(21))) << question.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(box.getListWidgetCount(), 3);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    box.entryAt(1)->removeButton()->click();
  }
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(0).toLongLong(), 20);
  EXPECT_EQ(textWhenTold, QStringLiteral("<b>second</b>"));
  EXPECT_EQ(box.getListWidgetCount(), 2);
  EXPECT_EQ(box.itemTextAt(20), QString());
  EXPECT_EQ(box.entryAt(1)->getItemData(), 30);
}

}  // namespace
