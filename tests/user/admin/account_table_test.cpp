// The account table offscreen: the header's check-all box and the rows'
// check boxes, the edit and delete buttons of each row (the delete button of
// an account that may not be deleted does nothing; the mouse-up decides),
// deleting a row after the confirmation (checked with sqlite3), and the
// hover row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "user/admin/AccountCheckBoxHeaderView.h"
#include "user/admin/AccountCheckBoxTableView.h"
#include "user/AdminTestSupport.h"
#include "user/UserTestSupport.h"
#include "user/admin/qvAccountTableBtnDelegate.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

// Shows one table view over the account model and sends mouse events to positions computed from
// the view's own geometry, so the view must be exposed before a test asks for a position. Presses
// reach the header, the row check boxes or the button delegate; the tests then read the check
// marks from the account objects, the signals from spies, and the stored accounts through sqlite3.
// The view is declared after the services, so it is destroyed before the model it displays.
class AccountTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWidgetServices();
    addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
    addAccount(db.wrap(), QStringLiteral("op1"), QStringLiteral("pw1"), 1);
    addAccount(db.wrap(), QStringLiteral("op2"), QStringLiteral("pw2"), 1);
    accounts()->InitData();
    ASSERT_TRUE(accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), false, false, false));
    proxy = accounts()->getTableModel();
    view.setModelAndDelegate(proxy, 4, true, -1);
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  qvAccountTableModel* accounts() { return services.accounts(); }
  // Finds the row by the name in column 1 and returns -1 when the account is gone, which the
  // deletion test relies on. Row numbers should be fetched again after a deletion.
  int rowOf(const QString& name) {
    for (int r = 0; r < proxy->rowCount(); ++r)
      if (proxy->index(r, 1).data().toString() == name) return r;
    return -1;
  }
  // Gives a position in viewport coordinates inside column 3, where index 0 is the edit button and
  // 1 the delete button.
  QPoint button(int row, int i) {
    const QRect cell = view.visualRect(proxy->index(row, 3));
    return view.buttons()->buttonRect(cell, i).center();
  }
  // Asks the style for the check box position within column 4. The feature flag is needed, as the
  // style otherwise reserves no space for the box.
  QPoint checkBox(int row) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(proxy->index(row, 4));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
  }
  // Reads the property on the account objects instead of the view, so it tests what a click really
  // changed. An unset property converts to 0 and counts as unchecked.
  int checkedRows() {
    int n = 0;
    for (int r = 0; r < accounts()->rowCount(); ++r)
      if (accounts()->GetUserByRow(r)->property("qvCheckState").toInt() == Qt::Checked) ++n;
    return n;
  }
  // Sends a press without a release, because the header acts on the press.
  void clickHeaderBox() {
    QTest::mousePress(view.getHeaderView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.getHeaderView()->boxRect().center());
  }

  TestDatabase db;
  UserServicesScope services{db.wrap()};
  AccountCheckBoxTableView view;
  QAbstractItemModel* proxy = nullptr;
};

TEST_F(AccountTableTest, HeaderBoxChecksAllRowsAndFollowsThem) {
  ASSERT_EQ(proxy->rowCount(), 3);
  // A signal spy can record arguments only of types known to the meta-type system.
  qRegisterMetaType<Qt::CheckState>();
  AccountCheckBoxHeaderView* header = view.getHeaderView();
  EXPECT_EQ(header->boxRect().size(), QSize(13, 13));
  clickHeaderBox();
  EXPECT_EQ(checkedRows(), 3);
  EXPECT_EQ(header->checkStateValue(), Qt::Checked);
  clickHeaderBox();
  EXPECT_EQ(checkedRows(), 0);

  // Rows checked one by one: the header shows partial, then a click checks all.
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, checkBox(rowOf(QStringLiteral("op1"))));
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, checkBox(rowOf(QStringLiteral("op2"))));
  // Two of three rows are checked, hence the partial state. The next header click goes from
  // partial to all checked, not to none.
  EXPECT_EQ(checkedRows(), 2);
  EXPECT_EQ(header->checkStateValue(), Qt::PartiallyChecked);
  clickHeaderBox();
  EXPECT_EQ(checkedRows(), 3);
  EXPECT_EQ(header->checkStateValue(), Qt::Checked);

  // A press on the check section outside its box re-sends the same state.
  QSignalSpy resent(header, &AccountCheckBoxHeaderView::checkStateChange);
  // The box is 13 pixels wide, so it ends about 6 pixels from its centre and an offset of 40 lies
  // well outside it.
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->boxRect().center() + QPoint(40, 0));
  ASSERT_EQ(resent.count(), 1);
  EXPECT_EQ(resent.at(0).at(0).toInt(), int(Qt::Checked));
  EXPECT_EQ(checkedRows(), 3);
}

TEST_F(AccountTableTest, RowButtonsActOnTheMouseUpAndSpareTheSuperUser) {
  ModalAnswers answers;
  // The order of the answers must match the clicks below: the deletion of op1 comes first, the
  // edit of admin second. The click on admin's disabled delete button must open nothing, or it
  // would use up the first answer.
  answers.answer(QStringLiteral("Dialog_Base"), -1);  // the delete's confirmation: Cancel
  answers.answer(QStringLiteral("Dialog_Base"), -1);  // the account dialog the edit button opens: closed
  QSignalSpy deletes(view.buttons(), &qvAccountTableBtnDelegate::delChnRow);
  QSignalSpy edits(view.buttons(), &qvAccountTableBtnDelegate::modifyRow);
  const int admin = rowOf(QStringLiteral("admin"));
  EXPECT_FALSE(proxy->index(admin, 3).data(Qt::UserRole + 1).toBool());
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(admin, 1));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(admin, 1));
  EXPECT_EQ(deletes.count(), 0) << "the super user's delete button is disabled";

  const int op1 = rowOf(QStringLiteral("op1"));
  // Pressed on edit and released on delete, so the two possible rules give different signals: one
  // deletion and no edit is expected.
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(op1, 0));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(op1, 1));
  ASSERT_EQ(deletes.count(), 1) << "the mouse-up decides";
  EXPECT_EQ(deletes.at(0).at(0).toInt(), op1);
  EXPECT_EQ(edits.count(), 0);
  // The super user can still be edited; just the delete button is disabled. The earlier drag added
  // no edit, so the count is 1.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(admin, 0));
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits.at(0).at(0).toInt(), admin);
}

TEST_F(AccountTableTest, DeletingARowAsksFirst) {
  ModalAnswers answers;
  // The first confirmation is cancelled and op1 must still be stored; the second is accepted and
  // the row must vanish from both the database and the proxy.
  answers.answer(QStringLiteral("Dialog_Base"), -1).answer(QStringLiteral("Dialog_Base"), 0);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(rowOf(QStringLiteral("op1")), 1));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'op1'")), QStringLiteral("1"));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button(rowOf(QStringLiteral("op1")), 1));
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'op1'")), QStringLiteral("0"));
  EXPECT_EQ(rowOf(QStringLiteral("op1")), -1);
  EXPECT_EQ(proxy->rowCount(), 2);
}

TEST_F(AccountTableTest, HoverRowFollowsTheMouseAndClearsOnLeave) {
  const int op2 = rowOf(QStringLiteral("op2"));
  QTest::mouseMove(view.viewport(), view.visualRect(proxy->index(op2, 1)).center());
  EXPECT_EQ(accounts()->m_hoverRow, op2);
  EXPECT_EQ(view.hoverRow(), op2);
  QEvent leave(QEvent::Leave);
  // Leaving through the header has to clear the hover row too. The event is a local object, so it
  // is sent directly; a posted event would be deleted by Qt.
  QApplication::sendEvent(view.getHeaderView(), &leave);
  EXPECT_EQ(accounts()->m_hoverRow, -1);
}

}  // namespace
}  // namespace qvtest
