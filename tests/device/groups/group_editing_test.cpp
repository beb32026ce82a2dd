// The groups tab's editing controls on the seeded database (DeviceDbFixture.h)
// with both models loaded: the group name checks, the drop-line rule of both
// group trees, drops of channels dragged out of the channel table (ours,
// another program's, another view's, a deleted channel's), the delete-group
// cascade in one transaction (rows checked with sqlite3, a failing delete
// changing nothing), the delete-channels button, and the add-channels
// dialog's limit of ticked channels and its placing of written channels only.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/SeededModelsTest.h"
#include "device/groups/CheckBoxHeaderView.h"
#include "device/groups/CheckBoxTableView.h"
#include "device/groups/TableItemDragRecord.h"
#include "device/groups/TreeDropLine.h"
#include "device/groups/Widget_Group_Add.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/qvDevTreeView.h"
#include "device/groups/qvaddChannelTreeView.h"
#include "device/groups/widget_channel_add.h"
#include "device/groups/widget_device_group.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "widgets/views/QvTreeView.h"

namespace qvtest {
namespace {

// Runs the SQL on the database file by its path rather than through the models' connection, so
// uncommitted rows do not count. The value comes back as text, empty when the query yields no row,
// which is how a foreign_key_check without violations reads.
QString count(const QString& path, const QString& sql) { return sqlite3Value(path, sql); }

// Finds a control by its formName property or its object name; addbtn, for one, has the object
// name tablebtn and is found by the property. The first match in findChildren() order wins. A name
// that fits nothing gives null, which callers that dereference the result at once do not expect.
template <class T>
T* byFormName(QWidget* root, const char* name) {
  for (T* child : root->findChildren<T*>())
    if (child->property("formName").toString() == QLatin1String(name) || child->objectName() == QLatin1String(name))
      return child;
  return nullptr;
}

// Answers the next modal question after checking that it asks textId.
void answerQuestion(ModalAnswers& answers, int textId, int result) {
  // The handler runs later, inside the modal dialog, so the IDs are captured by value. It ends the
  // dialog even when the text is wrong, since a modal dialog left open would hang the test. In
  // these tests a result of 0 confirms and -1 cancels.
  answers.answer(QStringLiteral("Dialog_Base"), [textId, result](QDialog* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(noticeText(textId))) << texts.join(QLatin1Char('|')).toStdString();
    dialog->done(result);
  });
}

// Full rights for every account on new channels, as the users' subsystem
// writes them, on the job's connection.
class AllRights : public QVChannelRightRowsApi {
 public:
  // One INSERT with a SELECT per channel writes a row for each account in TUser, so with the two
  // seeded accounts a channel gets two rows. The first failing statement ends the loop with false,
  // which lets the caller roll the channels back along with the rights. An empty list succeeds.
  bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) override {
    for (const qvChannelData* channel : channels) {
      if (!db.execSql(QVSqlStatement(QStringLiteral("INSERT INTO TChannelRight(UserID, "
                                                    "GroupChannelID) SELECT ID, ? FROM TUser"),
                                     {QVariant(qulonglong(channel->m_ID))})))
        return false;
    }
    return true;
  }
};

// Puts the real groups page on top of the seeded tree. The page fills the process-wide table
// model, which outlives each test and so has to be emptied between them.
class GroupEditingTest : public SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    qRegisterMetaType<ResultType>();
    // In place before the page is built and removed after it is gone, so a job started from the
    // page finds someone to write the rights rows.
    ServiceRegistry::instance().install<QVChannelRightRowsApi>(std::make_shared<AllRights>());
    page = std::make_unique<widget_device_group>();
    page->showEditingControls(true);
    page->resize(980, 474);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    treeView = page->findChild<qvDevTreeView*>(QStringLiteral("m_pTreeView"));
    tableView = page->findChild<CheckBoxTableView*>(QStringLiteral("m_chTableView"));
    ASSERT_TRUE(treeView && tableView);
    // Rows under a collapsed parent have no rectangle, and select() and dropOn() aim at
    // visualRect().
    treeView->expandAll();
  }
  void TearDown() override {
    // The order matters: the page and its view go first, then the shared model drops its rows
    // while the tree's channels are still alive, then the service is removed.
    page.reset();
    qvDevTableModel::getDevTableModel()->updataChannelInfo({});
    ServiceRegistry::instance().remove<QVChannelRightRowsApi>();
  }
  qvItemData* node(const char* name) { return tree.objectPointFromIndex(row(name)); }
  // An index of the view's own model, which a search may filter, while node() answers from the
  // source tree. visualRect() and setCurrentIndex() of the view need this one.
  QModelIndex shown(const char* name) { return findRow(*treeView->model(), QString::fromLatin1(name)); }
  // Clicks the row as a user would, so what the page ties to a selection runs too, such as filling
  // the channel table. A failed ASSERT leaves only this helper, not the test that called it.
  void select(const char* name) {
    const QModelIndex index = shown(name);
    ASSERT_TRUE(index.isValid()) << name;
    QTest::mouseClick(treeView->viewport(), Qt::LeftButton, Qt::NoModifier, treeView->visualRect(index).center());
  }
  // A drag of the mime data entering the tree, moved over the row and
  // dropped there; whether the move and the drop were taken.
  std::pair<bool, bool> dropOn(const char* name, QMimeData* mime) {
    // The three events are sent straight to the viewport, without a QDrag. The drop is sent even
    // when the move was refused, so the drop handler has to refuse bad data by itself. The drop
    // line is copied between the two because the drop clears it.
    const QPoint at = treeView->visualRect(shown(name)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(treeView->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(treeView->viewport(), &move);
    lineAfterMove = tree.m_dropLineIndex;
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(treeView->viewport(), &drop);
    return {move.isAccepted(), drop.isAccepted()};
  }
  QString groupOf(quint64 channelId) {
    return count(db.path(), QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = %1").arg(channelId));
  }

  std::unique_ptr<widget_device_group> page;
  qvDevTreeView* treeView = nullptr;
  CheckBoxTableView* tableView = nullptr;
  QModelIndex lineAfterMove;
};

TEST_F(GroupEditingTest, EditingControlsAreHiddenUnlessSwitchedOn) {
  widget_device_group plain;
  // Shown for real: child widgets of a window that is not shown report isVisible() as false
  // anyway, and the check would pass for the wrong reason.
  plain.show();
  for (const char* name : {"m_SearchOrg", "m_pAddGroup", "m_pDeleteGroup", "addbtn", "delbtn"}) {
    QWidget* control = byFormName<QWidget>(&plain, name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->isVisible()) << name;
    EXPECT_TRUE(byFormName<QWidget>(page.get(), name)->isVisible()) << name;
  }
  EXPECT_FALSE(plain.findChild<qvDevTreeView*>(QStringLiteral("m_pTreeView"))->acceptDrops());
  EXPECT_TRUE(treeView->acceptDrops());
  EXPECT_EQ(byFormName<QPushButton>(page.get(), "m_pAddGroup")->size(), QSize(75, 23));
  EXPECT_EQ(byFormName<QPushButton>(page.get(), "addbtn")->objectName(), QStringLiteral("tablebtn"));
}

TEST_F(GroupEditingTest, SearchFiltersTheTreeIgnoringCase) {
  auto* search = byFormName<QLineEdit>(page.get(), "m_SearchOrg");
  // Two spaces stand for one level of the tree. The cases share one search field, and the empty
  // text at the end must bring back the groups that the earlier searches hid.
  const struct {
    const char* text;
    QStringList outline;
  } cases[] = {
      {"yard", {"All", "  Depot", "    Depot yard"}},  // a parent stays for its matching child
      {"OTHER", {"All", "  Other"}},
      {"[", {}},  // plain text, not a pattern: nothing matches
      {"", {"All", "  Depot", "    Depot yard", "  Other", "  Twenty-three"}},
  };
  for (const auto& c : cases) {
    search->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(outline(*treeView->model()), c.outline) << c.text;
  }
}

TEST_F(GroupEditingTest, GroupNameChecks) {
  const struct {
    QString name;
    int tip;  // 0: accepted
  } cases[] = {
      {QString(), 621},
      {QStringLiteral("Depot"), 622},
      {QStringLiteral("Depot yard"), 622},
      {QStringLiteral("All"), 622},   // the top group's name too
      {QStringLiteral("depot"), 0},   // names differ in letter case
      {QStringLiteral("Depot "), 0},  // no trimming
      {QStringLiteral(" "), 0},
      {QStringLiteral("Hall 'B' \u00e4\u00f6\u00fc \u6a13"), 0},
      {QString(300, QLatin1Char('n')), 0},  // no length limit
  };
  for (const auto& c : cases) {
    Widget_Group_Add body;
    body.show();
    QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
    // Hides the tip of the previous case, so that a visible tip with the right text must come from
    // this click.
    QToolTip::hideText();
    body.setGroupName(c.name, QStringLiteral("OK"));
    QTest::mouseClick(byFormName<QPushButton>(&body, "m_btnAdd"), Qt::LeftButton);
    if (c.tip == 0) {
      ASSERT_EQ(done.count(), 1) << c.name.toStdString();
      EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultAccepted);
      EXPECT_EQ(body.getGroupName(), c.name);
    } else {
      EXPECT_EQ(done.count(), 0) << "the dialog stays open: " << c.name.toStdString();
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), noticeText(c.tip)) << c.name.toStdString();
    }
  }
  Widget_Group_Add body;
  QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
  QTest::mouseClick(byFormName<QPushButton>(&body, "m_btnCancel"), Qt::LeftButton);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultCancelled);
}

TEST_F(GroupEditingTest, AddGroupStoresItBelowTheCurrentGroup) {
  {
    // Without a current group there is no parent to add to: the page shows notice 196 instead of
    // the name dialog, and TGroup keeps its five seeded rows.
    treeView->setCurrentIndex(QModelIndex());
    ModalAnswers answers;
    answerQuestion(answers, 196, 0);  // the notice's OK
    QTest::mouseClick(byFormName<QPushButton>(page.get(), "m_pAddGroup"), Qt::LeftButton);
  }
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroup")), QStringLiteral("5"));
  select("Depot");
  {
    ModalAnswers answers;
    // The click below blocks in the modal dialog while this handler plays the user. The dialog
    // opens with text 515 as the suggested name. The second press of the add button ends it, so
    // the handler calls no done() itself; were the second name refused too, the dialog would stay
    // open.
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* dialog) {
      auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("m_plinedit"));
      EXPECT_EQ(line->text(), noticeText(515));
      line->setText(QStringLiteral("Depot"));  // taken: the dialog stays
      QTest::mouseClick(byFormName<QPushButton>(dialog, "m_btnAdd"), Qt::LeftButton);
      EXPECT_TRUE(dialog->isVisible());
      line->setText(QStringLiteral("Gate \"north\""));
      QTest::mouseClick(byFormName<QPushButton>(dialog, "m_btnAdd"), Qt::LeftButton);
    });
    QTest::mouseClick(byFormName<QPushButton>(page.get(), "m_pAddGroup"), Qt::LeftButton);
  }
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT parentID FROM TGroup WHERE Name = 'Gate \"north\"'")),
            QStringLiteral("2"));
  treeView->expandAll();
  EXPECT_EQ(outline(*treeView->model()),
            QStringList({"All", "  Depot", "    Depot yard", "    Gate \"north\"", "  Other", "  Twenty-three"}));
}

TEST_F(GroupEditingTest, DropLineRule) {
  // Depot yard has ID 4 and lies in Depot, which makes Zulu a grandchild of Depot: the case of a
  // group dropped more than one level down its own branch.
  auto* zulu = new qvGroupData();
  zulu->setTreeItemType(qvItemData::GroupItem);
  zulu->setTreeItemName(QStringLiteral("Zulu"));
  zulu->m_parentID = 4;
  ASSERT_TRUE(tree.addGroup(zulu, true));
  using Rule = TreeDropLine (*)(const qvItemData*, qvItemData*);
  const Rule groupRule = groupDropLine;
  const Rule tableRule = tableChannelDropLine;
  const Rule addRule = addTreeDropLine;
  // The line marks where the dropped row would land, on the top or bottom edge of an existing row.
  // Depot yard dropped on All lands between Depot and Other, so the line is the top of Other. Zulu
  // on All lands after Twenty-three, which has no next group, so the line is its bottom. A target
  // without child groups, such as Other with its channel, shows the line at its own bottom.
  const struct {
    const char* what;
    Rule rule;
    const char* source;
    const char* target;
    const char* line;  // null: refused
    bool top;
  } cases[] = {
      {"group on itself", groupRule, "Depot", "Depot", nullptr, false},
      {"group on its parent", groupRule, "Depot", "All", nullptr, false},
      {"group into its child", groupRule, "Depot", "Depot yard", nullptr, false},
      {"group into a grandchild", groupRule, "Depot", "Zulu", nullptr, false},
      {"group on a channel", groupRule, "Depot yard", "O1", nullptr, false},
      {"empty target: its own bottom", groupRule, "Zulu", "Twenty-three", "Twenty-three", false},
      {"before a channel: the target's bottom", groupRule, "Depot yard", "Other", "Other", false},
      {"between groups: top of the next", groupRule, "Depot yard", "All", "Other", true},
      {"after the last group", groupRule, "Zulu", "All", "Twenty-three", false},
      {"among groups before channels", groupRule, "Other", "Depot", "Depot yard", false},
      {"channel on its own group", tableRule, "D1", "Depot", nullptr, false},
      {"channel on itself", tableRule, "D1", "D1", nullptr, false},
      {"channel on a channel", tableRule, "D1", "O1", nullptr, false},
      {"channel on another group", tableRule, "D1", "Other", "Other", false},
      {"channel on the top group", tableRule, "D1", "All", "All", false},
      {"add tree: channel on a channel", addRule, "D1", "O1", "O1", false},
      {"add tree: channel on a group", addRule, "Yard", "Depot", "Depot", false},
      {"add tree: channel on itself", addRule, "D1", "D1", nullptr, false},
      {"add tree: group on its parent", addRule, "Depot yard", "Depot", nullptr, false},
      {"add tree: group below itself", addRule, "Depot", "Yard", nullptr, false},
      {"add tree: group on a channel", addRule, "Depot yard", "O1", nullptr, false},
      {"add tree: group between groups", addRule, "Depot yard", "All", "Other", true},
  };
  for (const auto& c : cases) {
    // The rules are plain functions on nodes of the source tree, so no view or mouse takes part. A
    // refusal names no row, hence the continue before line.row is read.
    const TreeDropLine line = c.rule(node(c.source), node(c.target));
    if (!c.line) {
      EXPECT_FALSE(line.accepted()) << c.what;
      continue;
    }
    ASSERT_TRUE(line.accepted()) << c.what;
    EXPECT_EQ(line.row->itemName(), QString::fromLatin1(c.line)) << c.what;
    EXPECT_EQ(line.top, c.top) << c.what;
  }
}

TEST_F(GroupEditingTest, ChannelDropsAreTakenOnlyFromOurTableAndForLiveChannels) {
  QObject otherView;
  const auto plainMime = [] {
    auto* mime = new QMimeData();  // what another program's drag brings
    // Format and record are both valid and name an existing channel; what is missing is the value
    // that our own drag objects carry besides the bytes.
    mime->setData(QString::fromLatin1(kTableItemDragFormat), tableItemDragRecord(10));
    return mime;
  };
  const struct {
    const char* what;
    // Each case builds its mime data when its turn comes, and the loop owns it. The accepted case
    // is last because it moves channel 10 for good from group 2 to group 5, while the refusals
    // before it expect 2.
    std::function<QMimeData*()> mime;
    const char* target;
    bool taken;
  } cases[] = {
      {"another program", plainMime, "Other", false},
      {"another view of ours", [&] { return makeTableItemDragData(&otherView, 10); }, "Other", false},
      {"an unknown channel", [&] { return makeTableItemDragData(tableView, 999); }, "Other", false},
      {"its own group", [&] { return makeTableItemDragData(tableView, 10); }, "Depot", false},
      {"our table", [&] { return makeTableItemDragData(tableView, 10); }, "Other", true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMimeData> mime(c.mime());
    const auto [moved, dropped] = dropOn(c.target, mime.get());
    EXPECT_EQ(moved, c.taken) << c.what;
    EXPECT_EQ(dropped, c.taken) << c.what;
    EXPECT_EQ(lineAfterMove.isValid(), c.taken) << c.what;
    EXPECT_FALSE(tree.m_dropLineIndex.isValid()) << "cleared after the drop: " << c.what;
    EXPECT_EQ(groupOf(10), QString::fromLatin1(c.taken ? "5" : "2")) << c.what;
  }
  EXPECT_EQ(tree.getChForID(10)->parent(), node("Other"));
  EXPECT_EQ(lineAfterMove, row("Other"));

  // A drag of a channel deleted meanwhile resolves to nothing.
  std::unique_ptr<QMimeData> stale(makeTableItemDragData(tableView, 11));
  // Deleted after the drag data was made, so the data itself is genuine and names a channel that
  // existed. Group 5 then has two rows, its own O1 and the channel 10 moved above.
  ASSERT_TRUE(tree.delChannel(11));
  EXPECT_EQ(dropOn("Other", stale.get()), std::make_pair(false, false));
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = 5")),
            QStringLiteral("2"));
}

TEST_F(GroupEditingTest, DeleteGroupRunsTheWholeCascadeInOneTransaction) {
  const QStringList before = deviceRowCounts(db.path());
  const QStringList treeBefore = outline(tree);
  const QStringList& log = models.services.neighbours->log;
  const int logged = log.size();
  ASSERT_TRUE(treeBefore.contains(QStringLiteral("      Yard")));
  // Makes deletes from TGroup fail. The channels are deleted before their group, so the failure
  // comes after rows have already gone, and equal row counts afterwards mean that those deletes
  // were undone.
  ASSERT_TRUE(failDeletesOf(db.path(), QStringLiteral("TGroup")));
  EXPECT_FALSE(tree.delGroupCascade(2));
  EXPECT_EQ(deviceRowCounts(db.path()), before) << "the channels' deletes were rolled back too";
  EXPECT_EQ(outline(tree), treeBefore);
  EXPECT_EQ(notices, QStringList{noticeText(171)});
  EXPECT_EQ(log.size(), logged) << "no operation logged";

  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("DROP TRIGGER fail_TGroup;")).exitCode, 0);
  EXPECT_FALSE(tree.delGroupCascade(qvTreeModel::kTopGroupId)) << "the top group stays";
  EXPECT_TRUE(tree.delGroupCascade(2));
  const QString path = db.path();
  // Depot (2) holds channels 10 and 11 and the group Depot yard (4) with channel 12, so their rows
  // must also go from the tables that refer to channels. Of five groups three are left, and
  // channel 13 keeps its rights for two accounts.
  const struct {
    const char* sql;
    const char* value;
  } rows[] = {
      {"SELECT count(*) FROM TGroup WHERE ID IN (2, 4)", "0"},
      {"SELECT count(*) FROM TGroupChannel WHERE ID IN (10, 11, 12)", "0"},
      {"SELECT count(*) FROM TChannelRight WHERE GroupChannelID IN (10, 11, "
       "12)",
       "0"},
      {"SELECT count(*) FROM TChannelAlarmConfig WHERE ChannelID IN (10, 11, "
       "12)",
       "0"},
      {"SELECT count(*) FROM TChannelAlarmStrategy WHERE ChannelID IN (10, 11, "
       "12)",
       "0"},
      {"SELECT count(*) FROM TLocalRecordSchedule WHERE ChannelID IN (10, 11, "
       "12)",
       "0"},
      {"SELECT count(*) FROM TEmapObject WHERE Type = 0 AND ChannelID IN (10, "
       "11, 12)",
       "0"},
      {"SELECT count(*) FROM TChannelRight WHERE GroupChannelID = 13", "2"},  // others keep theirs
      {"SELECT count(*) FROM TGroup", "3"},
      {"PRAGMA foreign_key_check", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(count(path, QString::fromLatin1(r.sql)), QString::fromLatin1(r.value)) << r.sql;
  EXPECT_FALSE(row("Depot").isValid());
  EXPECT_EQ(tree.getGroupByGrpID(4), nullptr);
  EXPECT_EQ(tree.getChForID(12), nullptr);
  // Children before their parent.
  EXPECT_LT(log.indexOf(QStringLiteral("DelChannel 12")), log.indexOf(QStringLiteral("DelGroup 4")));
  EXPECT_LT(log.indexOf(QStringLiteral("DelGroup 4")), log.indexOf(QStringLiteral("DelGroup 2")));
  // Three channels and two groups were logged. The failed attempt and the refused delete of the
  // top group added nothing.
  EXPECT_EQ(log.size(), logged + 5);
}

TEST_F(GroupEditingTest, DeleteGroupButtonAsksFirst) {
  auto* button = byFormName<QPushButton>(page.get(), "m_pDeleteGroup");
  select("Depot yard");
  {
    ModalAnswers answers;
    // -1 cancels the question, and the group has to survive it; the same question is answered with
    // 0 at the end, which deletes.
    answerQuestion(answers, 59, -1);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_TRUE(row("Depot yard").isValid()) << "cancelled";
  select("All");
  {
    ModalAnswers none;  // no question: the top group stays
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_TRUE(row("All").isValid());
  treeView->setCurrentIndex(QModelIndex());
  {
    ModalAnswers answers;
    answerQuestion(answers, 196, 0);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroup")), QStringLiteral("5"));
  select("Depot yard");
  {
    ModalAnswers answers;
    answerQuestion(answers, 59, 0);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_FALSE(row("Depot yard").isValid());
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE ID = 12")), QStringLiteral("0"));
  EXPECT_EQ(count(db.path(), QStringLiteral("PRAGMA foreign_key_check")), QString());
}

TEST_F(GroupEditingTest, DeleteCheckedChannels) {
  select("Depot");
  qvDevTableModel* table = qvDevTableModel::getDevTableModel();
  // Selecting Depot also lists the channel of its subgroup: D1 and D2 are its own, Yard belongs to
  // Depot yard.
  ASSERT_EQ(table->rowCount(), 3);
  auto* button = byFormName<QPushButton>(page.get(), "delbtn");
  {
    ModalAnswers none;  // nothing checked: no question, nothing deleted
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_FALSE(table->hasChInUse()) << "no session open";

  for (int r = 0; r < 3; ++r) {
    // The channel to spare is found by name, not by position, so the test does not depend on the
    // sort order. Column 3 serves as well as column 0 for setting the mark, since the mark belongs
    // to the row's node.
    const QModelIndex cell = tableView->model()->index(r, 3);
    if (cell.data().toString() != QLatin1String("Yard"))
      tableView->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
  }
  // Both spies are set up before the click, because the start signal is sent while the click is
  // being handled. The stop signal comes later with the job's result and needs a running event
  // loop, hence waitUntil().
  QSignalSpy start(page.get(), &widget_device_group::StartWaitForDialgRequest);
  QSignalSpy stop(page.get(), &widget_device_group::StopWaitForDialgRequest);
  {
    ModalAnswers answers;
    answerQuestion(answers, 604, 0);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(start.count(), 1);
  ASSERT_TRUE(waitUntil([&] { return stop.count() == 1; }, 10000)) << "the result ends the waiting dialog";
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->getChnByRow(0)->itemName(), QStringLiteral("Yard"));
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE ID IN (10, 11)")),
            QStringLiteral("0"));
  EXPECT_EQ(table->m_delIdList, (QList<quint64>{10, 11}));
}

// The add-channels dialog with a device of twenty channels beside the
// seeded ones.
class AddChannelsTest : public GroupEditingTest {
 protected:
  // The dialog works on the tree that the base loads, so it is built after the base SetUp and
  // destroyed before the base TearDown.
  void SetUp() override {
    GroupEditingTest::SetUp();
    dialog = std::make_unique<widget_channel_add>();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->destTree()->expandAll();
  }
  void TearDown() override {
    dialog.reset();
    GroupEditingTest::TearDown();
  }
  // Ticks a device channel in the source list, as its check box does.
  bool tick(quint64 deviceId, quint64 no) {
    // Looks through the device channels, which are entries apart from the group channels made from
    // them, and matches by device ID and channel number. The tree's index is mapped to the
    // dialog's proxy, because setData() needs an index of the model it is called on. The tick is
    // stored under RemotePlaybackRole, and false means that the model refused it.
    QAbstractItemModel* model = dialog->sourceTree()->model();
    for (qvChannelData* entry : tree.deviceChannelList()) {
      if (entry->m_deviceID != deviceId || entry->m_no != no) continue;
      const QModelIndex index = dialog->sourceProxy()->mapFromSource(tree.indexFromObject(entry));
      return model->setData(index, Qt::Checked, qvTreeModel::RemotePlaybackRole);
    }
    ADD_FAILURE() << "no device channel " << deviceId << "/" << no;
    return false;
  }
  void chooseTarget(const char* name) {
    qvaddChannelTreeView* dest = dialog->destTree();
    const QModelIndex index = findRow(*dest->model(), QString::fromLatin1(name));
    ASSERT_TRUE(index.isValid()) << name;
    dest->setCurrentIndex(index);
  }
  bool import() {
    // Returns true once the job has reported back, whether it wrote the channels or failed. With
    // nothing pending after the click there is no result to wait for, so it returns false at once.
    // The pending list is read before waitUntil() lets the result come in, since the list is empty
    // again after that.
    QSignalSpy stop(dialog.get(), &widget_channel_add::StopWaitForDialgRequest);
    QTest::mouseClick(byFormName<QPushButton>(dialog.get(), "ImportChannels"), Qt::LeftButton);
    if (dialog->destTree()->pendingChannels().isEmpty()) return false;
    return waitUntil([&] { return stop.count() == 1; }, 10000);
  }
  // Direct children only, in tree order; channels of subgroups are left out. The group must exist,
  // as the lookup gives null for an unknown ID.
  QStringList channelsOf(quint64 groupId) {
    QStringList out;
    for (const qvItemData* child : tree.getGroupByGrpID(groupId)->children())
      if (child->getTreeItemType() == qvItemData::ChannelItem) out << QString::number(child->m_ID);
    return out;
  }

  std::unique_ptr<widget_channel_add> dialog;
};

TEST_F(AddChannelsTest, TreesShowDevicesOnOneSideAndGroupsOnTheOther) {
  // The source: each device with its channels, at the top level.
  QAbstractItemModel* source = dialog->sourceTree()->model();
  QMap<QString, int> devices;
  for (int r = 0; r < source->rowCount(); ++r) {
    const QModelIndex top = source->index(r, 0);
    if (tree.objectTypeFromIndex(dialog->sourceProxy()->mapToSource(top)) == qvItemData::GroupItem)
      devices.insert(top.data().toString(), source->rowCount(top));
  }
  EXPECT_EQ(devices, (QMap<QString, int>{{QStringLiteral("Depot"), 2}, {QStringLiteral("Other"), 1}}));
  // The destination: the top group with the groups and their channels only.
  QAbstractItemModel* dest = dialog->destTree()->model();
  ASSERT_EQ(dest->rowCount(), 1);
  const QStringList shown = outline(*dest);
  for (const char* name : {"Depot yard", "Yard", "D1", "O1", "Twenty-three"})
    EXPECT_TRUE(findRow(*dest, QString::fromLatin1(name)).isValid()) << name << " in " << shown.join('|').toStdString();
}

TEST_F(AddChannelsTest, TickedChannelsGoIntoTheChosenGroupWithTheirRights) {
  ASSERT_TRUE(tick(3, 0));  // already in Depot as D1
  ASSERT_TRUE(tick(3, 1));
  ASSERT_TRUE(tick(9, 0));
  for (qvChannelData* entry : tree.deviceChannelList())
    if (entry->m_deviceID == 9) entry->m_online = true;  // as its device's rows of channel 0 are
  chooseTarget("Depot");
  QSignalSpy start(dialog.get(), &widget_channel_add::StartWaitForDialgRequest);
  // Channels 0 and 1 of device 3 are D1 and D2 already: only O1's source.
  ASSERT_TRUE(import());
  EXPECT_EQ(start.count(), 1);
  // The new row's ID is not known in advance, so it is looked up as the one row of device 9 in
  // group 2, where the seed has none.
  const QString added =
      count(db.path(), QStringLiteral("SELECT ID FROM TGroupChannel WHERE GroupID = 2 AND DeviceID = 9"));
  ASSERT_FALSE(added.isEmpty());
  EXPECT_EQ(channelsOf(2), (QStringList{"10", "11", added}));
  // Named "<label>_<device>" like every group channel, and online like the
  // device's other row of that channel.
  const QString label = Model_ServiceLocator::getChName(tree.getChForID(added.toULongLong()));
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(added)).toStdString(),
            (label + QStringLiteral("_Other")).toStdString());
  EXPECT_TRUE(tree.getChForID(added.toULongLong())->m_online);
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID = %1").arg(added)),
            QStringLiteral("2"))
      << "every account";
  // The ticks of the two skipped channels are cleared as well, not just that of the one added.
  for (qvChannelData* entry : tree.deviceChannelList()) EXPECT_EQ(entry->m_remotePlaybackMark, 0) << "unticked";
  EXPECT_TRUE(tree.getPlaybackCheckLs().isEmpty());
  EXPECT_TRUE(dialog->destTree()->pendingChannels().isEmpty());
  EXPECT_EQ(count(db.path(), QStringLiteral("PRAGMA foreign_key_check")), QString());
}

TEST_F(AddChannelsTest, ChannelsWithoutARowAreNotPlaced) {
  // The trigger makes the rights insert fail after the channel row has been written in the same
  // transaction. insertChannelRights() then returns false, and both have to go.
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("CREATE TRIGGER fail_rights BEFORE INSERT ON TChannelRight "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  const QStringList before = outline(tree);
  ASSERT_TRUE(tick(9, 0));
  chooseTarget("Twenty-three");
  // True here too: the stop signal also comes for a failed job, otherwise the waiting dialog would
  // stay up.
  ASSERT_TRUE(import());
  EXPECT_EQ(outline(tree), before);
  EXPECT_TRUE(channelsOf(23).isEmpty());
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = 23")),
            QStringLiteral("0"))
      << "the channel rows went with the rights";
  EXPECT_TRUE(notices.contains(noticeText(171)));
  EXPECT_TRUE(dialog->destTree()->pendingChannels().isEmpty());
}

// A device of twenty channels beside the seeded ones.
class ManyChannelsTest : public ::testing::Test {
 protected:
  // The rows have to be in the file before load() reads them into the tree, so this fixture does
  // its own seeding. Device 31 in group 30 has 20 channels, more than the limit of 16 ticks.
  void SetUp() override {
    ASSERT_TRUE(seedDeviceRows(db.path()));
    ASSERT_EQ(sqlite3(db.path(), QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(30, 'Big', 1);"
                                                "INSERT INTO TDevice(ID, Name, Address, Port, ChannelNum, "
                                                "GroupID) "
                                                "VALUES(31, 'Big', '127.0.0.4', 34567, 20, 30);"))
                  .exitCode,
              0);
    ASSERT_TRUE(models.load());
    ServiceRegistry::instance().install<QVChannelRightRowsApi>(std::make_shared<AllRights>());
  }
  void TearDown() override { ServiceRegistry::instance().remove<QVChannelRightRowsApi>(); }

  // The declaration order is the order of need: models works on db, and tree refers into models.
  TestDatabase db;
  DeviceModels models{db.wrap()};
  qvTreeModel& tree = models.tree;
};

TEST_F(ManyChannelsTest, AtMostSixteenChannelsCanBeTicked) {
  widget_channel_add dialog;
  dialog.show();
  QAbstractItemModel* model = dialog.sourceTree()->model();
  // Plain model indexes are enough here, because a tick changes data and not rows; they would not
  // survive a refill or a change of filter.
  QList<QModelIndex> big;
  for (qvChannelData* entry : tree.deviceChannelList())
    if (entry->m_deviceID == 31) big << dialog.sourceProxy()->mapFromSource(tree.indexFromObject(entry));
  ASSERT_EQ(big.size(), 20);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(model->setData(big[i], Qt::Checked, qvTreeModel::RemotePlaybackRole)) << i;
  EXPECT_FALSE(model->setData(big[16], Qt::Checked, qvTreeModel::RemotePlaybackRole)) << "a 17th tick";
  EXPECT_EQ(big[16].data(qvTreeModel::RemotePlaybackRole).toInt(), 0);
  EXPECT_EQ(models.services.neighbours->notices, QStringList{noticeText(285)});
  EXPECT_EQ(models.services.neighbours->noticeService->types, QList<QVNoticeType>{QVNoticeType::Failure})
      << "the refusal tells the operator as a failure, the red toast";
  // Unticking the first entry makes room for the seventeenth, so the import below again has
  // exactly 16 channels, big[1] to big[16].
  ASSERT_TRUE(model->setData(big[0], Qt::Unchecked, qvTreeModel::RemotePlaybackRole));
  EXPECT_TRUE(model->setData(big[16], Qt::Checked, qvTreeModel::RemotePlaybackRole)) << "room again";

  qvaddChannelTreeView* dest = dialog.destTree();
  dest->setCurrentIndex(findRow(*dest->model(), QStringLiteral("Twenty-three")));
  QSignalSpy stop(&dialog, &widget_channel_add::StopWaitForDialgRequest);
  QTest::mouseClick(byFormName<QPushButton>(&dialog, "ImportChannels"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return stop.count() == 1; }, 10000));
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = 23")),
            QStringLiteral("16"));
  EXPECT_EQ(tree.getGroupByGrpID(23)->childCount(), 16);
  // 16 channels times two accounts gives 32 rights rows.
  EXPECT_EQ(count(db.path(), QStringLiteral("SELECT count(*) FROM TChannelRight r JOIN TGroupChannel c ON "
                                            "c.ID = r.GroupChannelID WHERE c.GroupID = 23")),
            QStringLiteral("32"));
}

}  // namespace
}  // namespace qvtest
