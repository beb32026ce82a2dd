// The LAN search tab fed by a scripted search: rows enter in one reset when
// the search ends, answers of a stopped search stay out, the duplicate and
// ID rules and the numbered default names at the page, ticked rows added
// through the device table page of the management page (shown as added only
// once stored, checked with sqlite3), the ID code dialog, range searches and
// their refusals, and network changes that reach the row's own device, lose
// their password once sent and are followed by a new search. A screenshot
// of the tab with results goes under artifacts/device.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "DevicePageFixture.h"
#include "ScriptedLanSearch.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "device/dialogs/Widget_QBarcode.h"
#include "device/page/QVEquipmentmanagement.h"
#include "device/search/DevinceInfo.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVOnlineDevicesModel.h"
#include "device/search/Widget_Device_Online.h"
#include "device/search/Widget_Device_Online_NetFilter.h"
#include "device/search/widget_device_modify_new.h"
#include "support/qt/QtTestWait.h"
#include "widgets/views/QvTableView.h"
#include "support/BuildPaths.h"

namespace devicepage {
namespace {

using qvtest::foundDevice;

// Ten seconds, in milliseconds: the most a test waits for the table page to report that a batch
// has finished.
constexpr int kBatchWaitMs = 10000;

QVOnlineDevicesModel* model() { return QVOnlineDevicesModel::getOnlineDeviceModel(); }

// Delivers the answers posted so far.
void deliver() { QCoreApplication::sendPostedEvents(); }

// Malformed JSON gives an empty object here, so a bad request shows up as missing values in the
// comparisons that follow.
QJsonObject parseJsonObject(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// The addresses of the shown rows, in address order.
QStringList shownAddresses() {
  QStringList out;
  for (const QVEquipment* row : model()->toList()) out << row->m_ip;
  std::sort(out.begin(), out.end());
  return out;
}

// A negative mediaPort matches any port and gives the first row at the address. Pass the port when
// two devices share an address, as with 34567 and 34568 at 192.168.1.50. The result is a position
// in the current order, so look it up again after a search has replaced the rows.
int rowOfAddress(const QString& ip, int mediaPort = -1) {
  const QList<QVEquipment*> rows = model()->toList();
  for (int r = 0; r < rows.size(); ++r)
    if (rows[r]->m_ip == ip && (mediaPort < 0 || rows[r]->m_mediaPort == mediaPort)) return r;
  return -1;
}

bool addedAt(int row) { return model()->index(row, 0).data(QVOnlineDevicesModel::AddedRole).toBool(); }

void tick(int row) {
  // The tick goes in through setData with the check state role, the model's own way of editing, so
  // the page's count of selected rows can follow it. A failed assertion leaves only this helper;
  // the calling test runs on.
  ASSERT_TRUE(model()->setData(model()->index(row, QVOnlineDevicesModel::kColumnCheck), Qt::Checked,
                               Qt::CheckStateRole));
}

// The user of the listed device at the address; empty when none is listed.
QString userOf(QVEquipmentModel& devices, const QString& address) {
  // Reads the user from the device list in memory, where it is plain text; the User column of the
  // database holds it enciphered and can't be compared with what was typed.
  for (int r = 0; r < devices.rowCount(); ++r)
    if (DeviceIteminfo* dev = devices.getDeviceByRow(r); dev && dev->m_address == address) return dev->m_user;
  return QString();
}

template <class T>
T* childOf(QWidget* parent, const char* name) {
  T* c = parent->findChild<T*>(QString::fromLatin1(name));
  // A fatal assertion can't be used in a function that returns a value, so a missing child is
  // recorded as a failure and null is returned. Callers have to check the pointer or use it only
  // where the child is certain.
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void typeInto(QWidget* dialog, const char* field, const QString& text) {
  auto* edit = childOf<QLineEdit>(dialog, field);
  if (!edit) return;
  // Cleared first because the dialog may have filled the field already. The text then goes in as
  // key presses and so passes the field's own input checks, which setText would bypass. An empty
  // text just leaves the field empty.
  edit->clear();
  QTest::keyClicks(edit, text);
}

void clickButton(QWidget* dialog) {
  // Buttons on the page carry this object name too, so the lookup has to start at the dialog and
  // not at the page.
  auto* button = childOf<QPushButton>(dialog, "tablebtn");
  if (button) QTest::mouseClick(button, Qt::LeftButton);
}

// The found-device add dialog, answered with a user and password.
void answerAddDialog(qvtest::ModalAnswers& answers, const QString& user, const QString& password) {
  // The handler runs when the dialog opens, after this function has returned. It therefore holds
  // its own copies of the user and password; references to the arguments could dangle by then.
  answers.answer(QStringLiteral("Dialog_Base"), [user, password](QDialog* frame) {
    typeInto(frame, "lineEdit_user", user);
    typeInto(frame, "lineEdit_passwd", password);
    clickButton(frame);
  });
}

// Adds two things to the device page fixture: a scripted search that stands in for the network,
// and a tester that checks the model through every change a test makes.
class OnlinePageTest : public DevicePageTest {
 protected:
  void SetUp() override {
    DevicePageTest::SetUp();
    // In Fatal mode the first breach of the item model rules, such as a row change without its
    // signals, aborts the test program instead of being logged.
    tester = std::make_unique<QAbstractItemModelTester>(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  void TearDown() override {
    // The tester goes first, so that nothing the base fixture does to the model while cleaning up
    // is checked or can abort the run.
    tester.reset();
    DevicePageTest::TearDown();
  }

  // One whole search of the page: the answers, then the end.
  void search(Widget_Device_Online& page, const QList<QJsonObject>& devices) {
    // The order matters: answers go to the latest search, so it has to be started first, and the
    // end comes after the answers because rows enter the model only then. Both are merely posted
    // until deliver() runs them. An empty device list makes a search that finds nothing.
    page.refresh();
    for (const QJsonObject& d : devices) lan->answer(d);
    lan->end();
    deliver();
  }

  // Each test gets a new fixture object and with it a new script, so counts such as
  // lan->searches.size() start from zero.
  qvtest::ScopedLanSearch lan;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(OnlinePageTest, RowsEnterInOneResetWhenTheSearchEnds) {
  Widget_Device_Online page;
  QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
  QSignalSpy startWait(&page, &Widget_Device_Online::StartWaitForDialgRequest);
  QSignalSpy stopWait(&page, &Widget_Device_Online::StopWaitForDialgRequest);

  page.refresh();
  ASSERT_EQ(lan->searches.size(), 1u);
  EXPECT_EQ(lan->last().request, QByteArray(R"({"oem type":"default"})"));
  // The page itself is the receiver, which is why posted answers reach it only when deliver()
  // sends the pending events.
  EXPECT_EQ(lan->last().receiver.data(), static_cast<QObject*>(&page));
  EXPECT_FALSE(page.refreshButton()->isEnabled());
  EXPECT_FALSE(page.filterButton()->isEnabled());
  ASSERT_EQ(startWait.count(), 1);
  EXPECT_EQ(QPoint(startWait[0][0].toInt(), startWait[0][1].toInt()), page.getCenterPos());

  // Drops whatever resets the start of the search caused, so the count below covers only the
  // answers and the end.
  resets.clear();
  lan->answer(foundDevice("10.0.0.10", 34567, "", "Alpha"));
  lan->answer(foundDevice("10.0.0.9", 34567, "", "Beta"));
  lan->answer(foundDevice("10.0.0.9", 34567, "02:00:00:00:00:99", "Beta again"));  // same address and port
  deliver();
  // All three answers have been handled by now, yet neither the rows nor the busy state may change
  // before the end arrives.
  EXPECT_EQ(model()->rowCount(), 0) << "held back while the search runs";
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(stopWait.count(), 0);
  EXPECT_TRUE(page.isSearching());

  lan->end();
  deliver();
  EXPECT_EQ(resets.count(), 1) << "one reset at the end";
  ASSERT_EQ(model()->rowCount(), 2);
  // Sorted by the operation column descending: names descending.
  EXPECT_EQ(model()->index(0, 1).data().toString(), "Beta");
  EXPECT_EQ(model()->index(1, 1).data().toString(), "Alpha");
  EXPECT_EQ(page.totalNumberLabel()->text(), "2");
  EXPECT_TRUE(page.refreshButton()->isEnabled());
  EXPECT_TRUE(page.filterButton()->isEnabled());
  EXPECT_EQ(stopWait.count(), 1);
  EXPECT_FALSE(page.isSearching());

  // An answer after the end changes nothing.
  lan->answer(foundDevice("10.0.0.11", 34567, "", "Late"));
  deliver();
  EXPECT_EQ(model()->rowCount(), 2);
  // The page's own record list is checked as well as the model, since a late answer could be kept
  // there without showing as a row.
  EXPECT_EQ(page.devInfoList().size(), 2);

  // A search that finds nothing ends with an empty table and 0 found.
  search(page, {});
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_EQ(page.totalNumberLabel()->text(), "0");
  EXPECT_TRUE(page.refreshButton()->isEnabled());
  EXPECT_EQ(stopWait.count(), 2);
}

TEST_F(OnlinePageTest, AnswersOfAStoppedSearchStayOut) {
  Widget_Device_Online page;
  page.refresh();
  lan->answer(foundDevice("10.0.0.1", 34567, "", "First search"));
  page.refresh();  // before the first one's answers were handled
  ASSERT_EQ(lan->searches.size(), 2u);
  EXPECT_TRUE(lan->searches[0].stopped);
  // Both searches have the same page as receiver, so the context is what tells them apart.
  EXPECT_NE(lan->searches[0].context, lan->searches[1].context);
  // The index 0 addresses the first search; without an index, answers and ends go to the latest
  // one.
  lan->answer(foundDevice("10.0.0.2", 34567, "", "Still first"), 0);
  lan->end(0);
  deliver();
  EXPECT_TRUE(page.isSearching()) << "the old search's end does not end the new one";
  lan->answer(foundDevice("10.0.0.3", 34567, "", "Second search"));
  lan->end();
  deliver();
  EXPECT_EQ(shownAddresses(), QStringList{"10.0.0.3"});
  EXPECT_EQ(page.totalNumberLabel()->text(), "1");
}

TEST_F(OnlinePageTest, ScriptedAnswersGiveTheRowsTheRulesKeep) {
  QJsonObject longName = foundDevice("10.1.0.7");
  longName["device name"] = QString(36, QLatin1Char('n'));
  QJsonObject noPort = foundDevice("10.1.0.8");
  noPort.remove("media port");
  QJsonObject tooManyChannels = foundDevice("10.1.0.9");
  tooManyChannels["channel number"] = 289;
  const struct {
    const char* what;
    QList<QJsonObject> answers;
    QStringList shown;
    QStringList ids;  // the shown rows' device IDs, in address order
  } cases[] = {
      {"same address and port",
       {foundDevice("10.1.0.1", 34567, "02:00:00:00:00:01"), foundDevice("10.1.0.1", 34567, "02:00:00:00:00:02")},
       {"10.1.0.1"},
       {""}},
      {"same address and MAC",
       {foundDevice("10.1.0.1", 34567, "02:00:00:00:00:01"), foundDevice("10.1.0.1", 34568, "02:00:00:00:00:01")},
       {"10.1.0.1"},
       {""}},
      {"same address, other port and MAC",
       {foundDevice("10.1.0.1", 34567, "02:00:00:00:00:01"), foundDevice("10.1.0.1", 34568, "02:00:00:00:00:02")},
       {"10.1.0.1", "10.1.0.1"},
       {"", ""}},
      {"same nine-character ID",
       {foundDevice("10.1.0.2", 34567, "", "", "ABC123456"), foundDevice("10.1.0.3", 34567, "", "", "ABC123456")},
       {"10.1.0.2"},
       {"ABC123456"}},
      {"hyphenated ID cleared, not merged",
       {foundDevice("10.1.0.2", 34567, "", "", "ABC-12345"), foundDevice("10.1.0.3", 34567, "", "", "ABC-12345")},
       {"10.1.0.2", "10.1.0.3"},
       {"", ""}},
      {"seven-character ID cleared, not merged",
       {foundDevice("10.1.0.2", 34567, "", "", "ABC1234"), foundDevice("10.1.0.3", 34567, "", "", "ABC1234")},
       {"10.1.0.2", "10.1.0.3"},
       {"", ""}},
      {"oversized, missing and out-of-range fields dropped",
       {longName, noPort, tooManyChannels, foundDevice("10.1.0.6")},
       {"10.1.0.6"},
       {""}},
  };
  // One page runs all the cases, so each of them also shows that nothing is left of the rows and
  // IDs of the case before.
  Widget_Device_Online page;
  for (const auto& c : cases) {
    search(page, c.answers);
    EXPECT_EQ(shownAddresses(), c.shown) << c.what;
    EXPECT_EQ(page.totalNumberLabel()->text(), QString::number(c.shown.size())) << c.what;
    QStringList ids;
    QList<QVEquipment*> rows = model()->toList();
    // Compares addresses only, so two rows at one address may come out in either order. That is
    // fine while such rows expect equal IDs, as the case with two empty ones does; a case with
    // different IDs there would need a second sort key.
    std::sort(rows.begin(), rows.end(), [](const QVEquipment* a, const QVEquipment* b) { return a->m_ip < b->m_ip; });
    for (const QVEquipment* row : rows) ids << row->m_p2pId;
    EXPECT_EQ(ids, c.ids) << c.what;
  }
}

TEST_F(OnlinePageTest, NamelessDevicesAreNumberedAcrossSearches) {
  Widget_Device_Online page;
  // The counter is static and runs on over pages and tests, so the expected names are worked out
  // from its present value. If it stands at 5, the first search uses 5, 6 and 7 and the second one
  // 8.
  const unsigned first = Widget_Device_Online::s_nNullDeviceID;
  const auto name = [](unsigned n) { return coreText(606).arg(n); };
  search(page, {foundDevice("10.2.0.1"), foundDevice("10.2.0.2"), foundDevice("10.2.0.3")});
  QStringList names;
  for (const QVEquipment* row : model()->toList()) names << row->m_name;
  // The model sorts its rows and does not keep the order of arrival, so both sides are compared as
  // sorted lists.
  names.sort();
  EXPECT_EQ(names, (QStringList{name(first), name(first + 1), name(first + 2)}));
  search(page, {foundDevice("10.2.0.4")});
  ASSERT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(model()->toList().first()->m_name, name(first + 3));
}

TEST_F(OnlinePageTest, FirstVisitOfTheTabSearchesOnce) {
  QVEquipmentmanagement page(nullptr, db.wrap());
  auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->widget(1), page.deviceOnline());
  EXPECT_TRUE(lan->searches.empty());
  // Another tab is visited first, to show that it is the LAN tab and not just any change of tab
  // that starts the search.
  tabs->setCurrentIndex(2);
  EXPECT_TRUE(lan->searches.empty());
  tabs->setCurrentIndex(1);
  ASSERT_EQ(lan->searches.size(), 1u);
  ASSERT_NE(page.waitingDialog(), nullptr) << "busy while the search runs";
  lan->end();
  deliver();
  EXPECT_EQ(page.waitingDialog(), nullptr) << "the end removes the busy dialog";
  // The tab has to be left and entered again, because setting the current index to the value it
  // already has signals no change.
  tabs->setCurrentIndex(0);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(lan->searches.size(), 1u) << "later visits start none";
}

TEST_F(OnlinePageTest, TickedRowsShowAsAddedOnlyOnceStored) {
  // The device named "Unstorable" gets its channel rows refused.
  ASSERT_TRUE(refuseChannelsOf(db.path(), QStringLiteral("%_Unstorable")));
  QVEquipmentmanagement page(nullptr, db.wrap());
  Widget_Device_Online* online = page.deviceOnline();
  // The count adds up over the whole test: the first batch brings it to 1 and the single row at
  // the end to 2.
  QSignalSpy finished(page.deviceTable(), &widget_device_table::batchFinished);
  search(*online, {foundDevice("127.0.0.21", 1, "", "Good cam"), foundDevice("127.0.0.22", 1, "", "Unstorable"),
                   foundDevice("127.0.0.23", 1, "", "Left alone"), foundDevice("127.0.0.1", 34567, "", "Seeded")});
  ASSERT_EQ(model()->rowCount(), 4);
  EXPECT_TRUE(addedAt(rowOfAddress("127.0.0.1"))) << "already in the device list";

  // Nothing ticked: the add button opens nothing.
  {
    qvtest::ModalAnswers answers;
    QTest::mouseClick(online->addButton(), Qt::LeftButton);
    EXPECT_TRUE(answers.seen().isEmpty());
  }
  tick(rowOfAddress("127.0.0.21"));
  tick(rowOfAddress("127.0.0.22"));
  EXPECT_EQ(online->selectNumberLabel()->text(), "2");
  {
    qvtest::ModalAnswers answers;
    answerAddDialog(answers, "admin", "Pass-4411");
    // The handler does nothing on purpose: the busy dialog must stay up until the batch ends, and
    // it is the page that has to remove it.
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    QTest::mouseClick(online->addButton(), Qt::LeftButton);
    // Both ticked rows went through one dialog, so each must carry the user and password that were
    // typed once.
    ASSERT_EQ(online->getAddDeviceLs().size(), 2);
    for (const QVEquipment* row : online->getAddDeviceLs()) {
      EXPECT_EQ(row->m_user, "admin");
      EXPECT_EQ(row->m_password, "Pass-4411");
    }
    // The click returns while the batch is still running, so this sees the state between
    // confirming the dialog and storing the device.
    EXPECT_FALSE(addedAt(rowOfAddress("127.0.0.21"))) << "not before the table page stored it";
    ASSERT_NE(page.waitingDialog(), nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&finished] { return finished.count() == 1; }, kBatchWaitMs));
  }
  EXPECT_EQ(page.waitingDialog(), nullptr);
  EXPECT_TRUE(addedAt(rowOfAddress("127.0.0.21")));
  EXPECT_FALSE(addedAt(rowOfAddress("127.0.0.22"))) << "its device was not stored";
  EXPECT_FALSE(addedAt(rowOfAddress("127.0.0.23")));
  EXPECT_EQ(online->selectNumberLabel()->text(), "0") << "every row unticked";
  // The typed password was put on the rows only for the batch. It must be gone from each of them
  // afterwards, including the row whose device could not be stored.
  for (const QVEquipment* row : model()->toList()) EXPECT_TRUE(row->m_password.isEmpty()) << row->m_ip.toStdString();
  ASSERT_EQ(notices().size(), 1);
  EXPECT_TRUE(notices().first().contains("Unstorable"));
  // Stored with the media port and the typed user (enciphered in the file).
  EXPECT_EQ(value("SELECT Port FROM TDevice WHERE Address = '127.0.0.21'"), "1");
  // Shows that the column is filled but does not hold the typed text; that it reads back as
  // "admin" is checked through the device list below.
  EXPECT_EQ(value("SELECT COUNT(*) FROM TDevice WHERE Address = '127.0.0.21' AND User <> '' AND User <> 'admin'"),
            "1");
  EXPECT_EQ(userOf(models->devices, "127.0.0.21"), "admin");
  EXPECT_EQ(value("SELECT COUNT(*) FROM TGroupChannel c JOIN TDevice d ON c.DeviceID = d.ID "
                  "WHERE d.Address = '127.0.0.21'"),
            "4");
  // Only the channel rows were refused, yet the device row must be missing too: a device is stored
  // with its channels or not at all.
  EXPECT_EQ(value("SELECT COUNT(*) FROM TDevice WHERE Address = '127.0.0.22'"), "0");

  // One row by its own add button.
  {
    qvtest::ModalAnswers answers;
    answerAddDialog(answers, "viewer", "");
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    // Takes the row directly and needs no tick. The empty password also shows that a user alone is
    // enough to add a device.
    online->AddDeviceRespone(rowOfAddress("127.0.0.23"));
    ASSERT_TRUE(qvtest::waitUntil([&finished] { return finished.count() == 2; }, kBatchWaitMs));
  }
  EXPECT_TRUE(addedAt(rowOfAddress("127.0.0.23")));
  EXPECT_EQ(value("SELECT COUNT(*) FROM TDevice WHERE Address = '127.0.0.23'"), "1");
  EXPECT_EQ(userOf(models->devices, "127.0.0.23"), "viewer");
}

TEST_F(OnlinePageTest, DeviceIdCodeOnlyForRowsWithAnId) {
  Widget_Device_Online page;
  search(page, {foundDevice("10.3.0.1", 34567, "", "With ID", "QV12345678"), foundDevice("10.3.0.2")});
  {
    qvtest::ModalAnswers answers;
    page.GetP2PIDInfoRespone(rowOfAddress("10.3.0.2"));
    EXPECT_TRUE(answers.seen().isEmpty());
  }
  qvtest::ModalAnswers answers;
  QString shown;
  // The ID is put together from all line edits of the code widget, so the check holds however many
  // fields it is spread over. Rejecting the frame lets the call that opened it return.
  answers.answer(QStringLiteral("Dialog_Base"), [&shown](QDialog* frame) {
    if (auto* code = frame->findChild<Widget_QBarcode*>())
      for (const QLineEdit* edit : code->findChildren<QLineEdit*>()) shown += edit->text();
    frame->reject();
  });
  page.GetP2PIDInfoRespone(rowOfAddress("10.3.0.1"));
  EXPECT_EQ(shown, "QV12345678");
}

TEST_F(OnlinePageTest, RangeSearchTakesOnlyARangeTheSearchCanCover) {
  const struct {
    const char* start;
    const char* end;
    bool accepted;
  } cases[] = {
      {"192.168.1.200", "192.168.1.10", false},  // start above end
      {"10.0.0.1", "10.1.0.1", false},           // 65537 addresses
      {"192.168.1.", "192.168.1.20", false},     // incomplete start
      {"10.0.0.0", "10.0.255.255", true},        // a /16
      {"192.168.1.10", "192.168.1.10", true},
  };
  Widget_Device_Online page;
  // A listed and ticked row is needed before the first case: a refused range must leave it in
  // place, and an accepted one must keep it selected until the new search ends.
  search(page, {foundDevice("10.4.0.1", 34567, "", "Before")});
  tick(0);
  for (const auto& c : cases) {
    const size_t before = lan->searches.size();
    qvtest::ModalAnswers answers;
    bool stayedOpen = false;
    answers.answer(QStringLiteral("Dialog_Base"), [&c, &stayedOpen](QDialog* frame) {
      typeInto(frame, "lineEdit_start", QString::fromLatin1(c.start));
      typeInto(frame, "lineEdit_end", QString::fromLatin1(c.end));
      clickButton(frame);
      // A refused range leaves the dialog visible with no result set. The handler then has to
      // reject it itself, or the click on the filter button would never return.
      stayedOpen = frame->isVisible() && frame->result() == 0;
      if (stayedOpen) frame->reject();
    });
    QTest::mouseClick(page.filterButton(), Qt::LeftButton);
    EXPECT_EQ(stayedOpen, !c.accepted) << c.start << " - " << c.end;
    if (!c.accepted) {
      EXPECT_EQ(lan->searches.size(), before) << c.start << " - " << c.end;
      EXPECT_EQ(model()->rowCount(), 1) << "the list stays";
      continue;
    }
    ASSERT_EQ(lan->searches.size(), before + 1) << c.start << " - " << c.end;
    const QJsonObject request = parseJsonObject(lan->last().request);
    EXPECT_EQ(request.value("oem type").toString(), "default");
    EXPECT_EQ(request.value("start ip").toString(), c.start);
    EXPECT_EQ(request.value("stop ip").toString(), c.end);
    EXPECT_EQ(page.selectNumberLabel()->text(), "1") << "kept until the search ends";
    // Brings the same single row back and ticks it again below, so that the next case starts from
    // one listed and selected row.
    lan->answer(foundDevice("10.4.0.1", 34567, "", "Before"));
    lan->end();
    deliver();
    EXPECT_EQ(page.selectNumberLabel()->text(), "0");
    tick(0);
  }
}

TEST_F(OnlinePageTest, NetworkChangeReachesTheRowsOwnDeviceAndSearchesAgain) {
  const struct {
    const char* what;
    int sendResult;
    bool notice;
  } cases[] = {
      {"sent", 0, false},
      {"not sent", -1, true},
  };
  Widget_Device_Online page;
  for (const auto& c : cases) {
    notices().clear();
    // What the scripted search returns for a change request: 0 counts as sent, -1 as failed and
    // has to raise a notice.
    lan->modifyResult = c.sendResult;
    // Two devices behind one address: the second one's row is edited.
    search(page, {foundDevice("192.168.1.50", 34567, "02:00:00:00:00:0a", "First"),
                  foundDevice("192.168.1.50", 34568, "02:00:00:00:00:0b", "Second")});
    ASSERT_EQ(model()->rowCount(), 2);
    // Taken before the dialog opens, because the change starts another search and lan->last() then
    // means that one.
    const void* searchHandle = lan->last().handle;
    const size_t searchesBefore = lan->searches.size();
    DevinceInfo* record = model()->toList().at(rowOfAddress("192.168.1.50", 34568))->devInfo();
    ASSERT_NE(record, nullptr);
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
      // The box is read before anything is typed, so it shows the state the dialog took from the
      // device's answer.
      EXPECT_FALSE(childOf<QCheckBox>(frame, "checkBox")->isChecked()) << "a static device";
      typeInto(frame, "IPAddressEdit", "192.168.1.60");
      typeInto(frame, "SubnetMaskEdit", "255.255.255.0");
      typeInto(frame, "GateWayEdit", "192.168.1.1");
      typeInto(frame, "UserNameEdit", "admin");
      typeInto(frame, "PassWordEdit", "Secret-88");
      clickButton(frame);
    });
    page.EidtedDevInfoRespone(rowOfAddress("192.168.1.50", 34568));
    ASSERT_EQ(lan->changes.size(), 1u) << c.what;
    EXPECT_EQ(lan->changes[0].search, searchHandle) << "through the search that found it";
    const QJsonObject sent = parseJsonObject(lan->changes[0].request);
    EXPECT_EQ(sent.value("original ip").toString(), "192.168.1.50");
    EXPECT_EQ(sent.value("change ip").toString(), "192.168.1.60");
    EXPECT_EQ(sent.value("mac addr").toString(), "02:00:00:00:00:0b") << "the edited row's device";
    EXPECT_EQ(sent.value("media port").toInt(), 34568);
    EXPECT_EQ(sent.value("user").toString(), "admin");
    EXPECT_EQ(sent.value("password").toString(), "Secret-88");
    EXPECT_EQ(sent.value("network mode").toString(), "static");
    // The default of true makes a missing key fail, where a plain toBool() would read it as false
    // and pass.
    EXPECT_EQ(sent.value("point to point").toBool(true), false);
    lan->changes.clear();
    // The dialog closed with 0 and a new search started; the list is empty
    // until it ends.
    ASSERT_EQ(lan->searches.size(), searchesBefore + 1) << c.what;
    // With searchesBefore searches recorded, the one that found the devices has index
    // searchesBefore - 1; the new search must have stopped it.
    EXPECT_TRUE(lan->searches[searchesBefore - 1].stopped);
    EXPECT_EQ(model()->rowCount(), 0);
    // The new search starts whether or not the request could be sent; the notice is the only
    // difference between the two cases.
    EXPECT_EQ(notices().size(), c.notice ? 1 : 0) << c.what;
    if (c.notice && !notices().isEmpty()) { EXPECT_EQ(notices().first(), coreText(4575)); }
    lan->end();
    deliver();
  }
}

TEST_F(OnlinePageTest, PasswordLeavesTheRecordOnceSentAndACancelledChangeKeepsTheList) {
  Widget_Device_Online page;
  search(page, {foundDevice("192.168.1.70", 34567, "", "Kept")});
  // value(0) gives null on an empty list instead of failing inside Qt, so the assertion below can
  // report it.
  DevinceInfo* record = page.devInfoList().value(0);
  ASSERT_NE(record, nullptr);
  bool clearedWhenSent = false;
  lan->modifyResult = 0;
  {
    // Closed by the title bar: nothing sent, no new search.
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
      typeInto(frame, "PassWordEdit", "typed");
      frame->reject();
    });
    page.EidtedDevInfoRespone(0);
  }
  EXPECT_TRUE(lan->changes.empty());
  // The one search counted here is the one that filled the list, so cancelling started no other.
  EXPECT_EQ(lan->searches.size(), 1u);
  EXPECT_EQ(model()->rowCount(), 1);
  EXPECT_TRUE(record->password.isEmpty());
  // Sent: the record has no password by the time the dialog closes.
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&clearedWhenSent, record](QDialog* frame) {
    typeInto(frame, "IPAddressEdit", "192.168.1.71");
    typeInto(frame, "SubnetMaskEdit", "255.255.255.0");
    typeInto(frame, "GateWayEdit", "192.168.1.1");
    typeInto(frame, "PassWordEdit", "Secret-99");
    clickButton(frame);
    // Read inside the handler, while the dialog is still up. Once the call returns, a new search
    // has begun, and the record should not be relied on any more.
    clearedWhenSent = record->password.isEmpty();
  });
  page.EidtedDevInfoRespone(0);
  ASSERT_EQ(lan->changes.size(), 1u);
  // The request holds the password although the record no longer does, so the record is cleared
  // after the request was built and not before.
  EXPECT_EQ(parseJsonObject(lan->changes[0].request).value("password").toString(), "Secret-99");
  EXPECT_TRUE(clearedWhenSent);
}

TEST_F(OnlinePageTest, ScreenshotOfTheTabWithResults) {
  // As in the program: the style sheet is the application's, so it reaches
  // the delegate's never-shown buttons too.
  const QString oldSheet = qApp->styleSheet();
  qApp->setStyleSheet(styleSheet());
  // Runs on every way out, including a failed assertion, so later tests don't inherit the sheet.
  // The page is declared after the guard and is therefore destroyed before the old sheet returns.
  const auto restore = qScopeGuard([&oldSheet] { qApp->setStyleSheet(oldSheet); });
  QVEquipmentmanagement page(nullptr, db.wrap());
  page.resize(1129, 515);
  page.show();
  // Column widths and the picture mean something only once the window has been shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(1);
  ASSERT_EQ(lan->searches.size(), 1u);
  lan->answer(foundDevice("192.168.1.108", 34567, "", "Lobby NVR", "QV2X4K9L7M"));
  lan->answer(foundDevice("192.168.1.64", 34567, "", "Gate camera"));
  lan->answer(foundDevice("192.168.1.20", 34567, "", "Warehouse DVR", "QV8PLM33AA"));
  lan->answer(foundDevice("127.0.0.1", 34567, "", "Depot"));  // seeded: shows as added
  lan->end();
  deliver();
  // Possible only after deliver(), since the rows don't exist before the search has ended.
  tick(rowOfAddress("192.168.1.64"));
  ASSERT_EQ(model()->rowCount(), 4);
  Widget_Device_Online* online = page.deviceOnline();
  // isHidden() tells whether the widget itself was hidden, whatever the state of its parents, so
  // it doesn't pass merely because a parent isn't visible.
  EXPECT_TRUE(online->findChild<QWidget*>("m_pComDevType")->isHidden());
  EXPECT_TRUE(online->findChild<QWidget*>("m_pLabProtocol")->isHidden());
  EXPECT_EQ(online->findChildren<QPushButton*>("tablebtn").size(), 4);
  EXPECT_EQ(online->totalNumberLabel()->text(), "4");
  EXPECT_EQ(online->selectNumberLabel()->text(), "1");
  // No value or header is cut off: every column is as wide as it asks.
  QvTableView* view = online->tableView();
  // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView, so it is
  // called through a pointer to the base class.
  const QAbstractItemView* items = view;
  // Stops before the check box column. Each other column must be at least as wide as its contents
  // ask, wider than its title, and no narrower than its set width.
  for (int c = 0; c < QVOnlineDevicesModel::kColumnCheck; ++c) {
    EXPECT_GE(view->columnWidth(c), items->sizeHintForColumn(c)) << c;
    const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GT(view->columnWidth(c), view->horizontalHeader()->fontMetrics().horizontalAdvance(title)) << c;
    EXPECT_GE(view->columnWidth(c), Widget_Device_Online::kColumnWidths[c]) << c;
  }
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device"));
  // Creates missing parent directories too, and also succeeds when the directory is already there
  // from an earlier run.
  ASSERT_TRUE(QDir().mkpath(dir));
  const QImage shot = page.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(dir + QStringLiteral("/lan_search_page.png")));
}

}  // namespace
}  // namespace devicepage
