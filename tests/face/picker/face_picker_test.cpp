// The device picture picker on the offscreen platform, over a face service
// that records what it would send: the day window's steps and the source
// rows (tables), the first search once shown (not while constructed), the
// requests of both sources, counts and paging (buttons, typed pages, pages
// past the last refused), select-all, the name filter, what getSelPic hands
// back, and the stop request at the end.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "face/FaceTestSupport.h"
#include "face/page/FaceBusyWait.h"
#include "face/picker/FacePickerDays.h"
#include "face/picker/FacePickerRows.h"
#include "face/picker/SelDevFacePicDialog.h"
#include "face/picker/SelDevFacePicForm.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/datetime/QvDateTimeEdit.h"

using facetest::SentRequest;

namespace {

// ---- Tables -------------------------------------------------------------------------------------

TEST(FacePickerDays, StepsAndWindows) {
  // The order matters as well as the values, because the day box lists these steps by index: index
  // 6 holds 7 days and index 7 holds 30, and the tests further down select by index.
  EXPECT_EQ(FacePickerDays::steps(), QList<int>({1, 2, 3, 4, 5, 6, 7, 30}));

  // A fixed date keeps the table independent of the clock and lets the long step cross a month
  // end: 30 days back from 10 March 2026 is 8 February.
  const QDate today(2026, 3, 10);
  const QDateTime start(today, QTime(0, 0, 0));
  const QDateTime end(today, QTime(23, 59, 59));
  struct Step {
    bool previous;
    int days;
    QDateTime from, to;
  };
  // Whole days in, whole days out. Seven days back from 10 March gives 3 March 00:00:00 to 9 March
  // 23:59:59, and three days on gives 11 March 00:00:00 to 13 March 23:59:59. The day on show is
  // in neither result.
  const Step steps[] = {
      {true, 1, QDateTime(today.addDays(-1), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(23, 59, 59))},
      {false, 1, QDateTime(today.addDays(1), QTime(0, 0)), QDateTime(today.addDays(1), QTime(23, 59, 59))},
      {true, 7, QDateTime(today.addDays(-7), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(23, 59, 59))},
      {false, 7, QDateTime(today.addDays(1), QTime(0, 0)), QDateTime(today.addDays(7), QTime(23, 59, 59))},
      {true, 30, QDateTime(today.addDays(-30), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(23, 59, 59))},
      {false, 3, QDateTime(today.addDays(1), QTime(0, 0)), QDateTime(today.addDays(3), QTime(23, 59, 59))},
  };
  for (const Step& s : steps) {
    // Going back is measured from the window's start, going on from its end. Passing the wrong
    // edge would make the new window overlap the old one or leave a gap.
    const FacePickerDays::Window w = s.previous ? FacePickerDays::previous(start, s.days) : FacePickerDays::next(end, s.days);
    EXPECT_EQ(w.start, s.from) << (s.previous ? "previous " : "next ") << s.days;
    EXPECT_EQ(w.end, s.to) << (s.previous ? "previous " : "next ") << s.days;
  }
  // A window of hand-set times keeps its length and stays seamless.
  const QDateTime odd(today, QTime(8, 30, 0));
  // Two days back from 10 March 08:30:00 must give 8 March 08:30:00 to 10 March 08:29:59. The new
  // end lies one second before the old start, so no second is searched twice and none is skipped.
  const FacePickerDays::Window back = FacePickerDays::previous(odd, 2);
  EXPECT_EQ(back.start, odd.addDays(-2));
  EXPECT_EQ(back.end, odd.addSecs(-1));
}

// Rows come in ascending id order, whatever the order of insertion, and -1 stands for the snapped
// faces, which close the list even when there are no groups. Policy 2 drops a group.
TEST(FacePickerRows, GroupsByIdWithoutPolicy2ThenSnappedFaces) {
  struct Case {
    QMap<qint64, QJsonObject> groups;
    QList<qint64> ids;
  };
  const Case cases[] = {
      {{{7, {{"Id", 7}, {"Name", "Seven"}, {"Policy", 1}}},
        {3, {{"Id", 3}, {"Name", "Three"}, {"Policy", 0}}},
        {5, {{"Id", 5}, {"Name", "Hidden"}, {"Policy", 2}}}},
       {3, 7, -1}},
      {{}, {-1}},
      {{{4, {{"Id", 4}, {"Name", "Only"}, {"Policy", 2}}}}, {-1}},
      // no "Policy": offered
      {{{9, {{"Id", 9}, {"Name", "Nine"}}}, {8000000000LL, {{"Name", "Big"}}}}, {9, 8000000000LL, -1}},
  };
  // In the last case the big group has no "Id" member, so its row id has to come from the map key.
  // 8000000000 does not fit in 32 bits, so the id must stay 64 bits wide on its way into the row.
  for (const Case& c : cases) {
    QList<qint64> ids;
    for (const FacePickerRows::Row& row : FacePickerRows::rows(c.groups)) ids << row.id;
    EXPECT_EQ(ids, c.ids);
  }
  // The names are checked by position: id 3 sorts before id 7 although 7 was inserted first.
  const QList<FacePickerRows::Row> rows = FacePickerRows::rows(cases[0].groups);
  EXPECT_EQ(rows[0].name, "Three");
  EXPECT_EQ(rows[1].name, "Seven");
}

// ---- The picker ---------------------------------------------------------------------------------

QJsonObject person(qint64 id, const QString& name, qint64 group) {
  // The same arguments give an equal object each time, which lets a test compare a picked record
  // with a freshly built one, picture and feature included.
  return {{"Id", id},
          {"GrpId", group},
          {"Name", name},
          {"Image1", facewidgettest::pictureText(Qt::cyan)},
          {"Feature", QStringLiteral("feature-%1").arg(id)}};
}

// A snapped face is identified by "UUId" and has its picture in "FaceImage". It carries no
// "Image1" on purpose, so that a test can see the picker add it.
QJsonObject snapped(qint64 id) {
  return {{"UUId", id},
          {"Chn", 0},
          {"StartTime", 1700000000 + id},
          {"FaceImage", facewidgettest::pictureText(Qt::magenta)},
          {"Feature", QStringLiteral("f%1").arg(id)}};
}

// Each test prepares the device, calls make(), shows the picker and then plays the device through
// the answer helpers. The service records the requests and answers nothing by itself, so a search
// stays open until a test replies.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    // The engine type is static and so shared by all tests in the process. It must be set before
    // the picker sends anything, since the value 1 turns up in the search and stop requests.
    FaceOperateObj::s_EngineType = 1;
    device = facetest::makeDevice(7, QStringLiteral("Gate"));
    // Channels 0, 1 and 2 belong to device 7, the ID given to the device above. A snapped-face
    // search is expected to name exactly these three.
    for (int no = 0; no < 3; ++no) {
      auto* listed = new qvChannelData;
      listed->m_deviceID = 7;
      listed->m_no = quint64(no);
      tree->channels.append(listed);
    }
  }
  void TearDown() override {
    // The picker goes first because its destructor still sends a stop request, which carries the
    // engine type and needs the device and the service alive.
    picker.reset();
    FaceOperateObj::s_EngineType = 0;
  }
  // Construction is left to the test because the group rows are already there once the constructor
  // returns: withGroups() has to run before make().
  void make() { picker = std::make_unique<SelDevFacePicDialog>(device.get(), nullptr, &service); }
  // Of these three, group 5 is left out for its policy. The picker's rows are then 0 for group 3,
  // 1 for group 7 and 2 for the snapped faces.
  void withGroups() {
    device->m_faceGroups.insert(7, QJsonObject{{"Id", 7}, {"Name", "Staff"}, {"Policy", 1}});
    device->m_faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Guests"}, {"Policy", 0}});
    device->m_faceGroups.insert(5, QJsonObject{{"Id", 5}, {"Name", "Blocked"}, {"Policy", 2}});
  }
  // Dereferences the picker, so it needs make() to have run and must not be used after the picker
  // is reset.
  const SelDevFacePicForm& ui() const { return *picker->form(); }
  QList<SentRequest> sentOf(const QString& type) const { return service.sentOf(type); }
  void reply(const char* type, const QJsonObject& data) { service.reply(type, data, device.get()); }
  // The device's answers to a group search: the count, the ids, the page.
  void answerGroup(const QList<QJsonObject>& persons) {
    // The three answers follow the order of the conversation: first the count, then the list with
    // ids and names only, then the full records of one page. The page request exists only after
    // the earlier steps, so it cannot be answered first.
    reply("AI_searchAddedFaces", {{"MsgId", "VMS"}, {"Count", persons.size()}});
    QJsonArray all;
    for (const QJsonObject& p : persons) all.append(QJsonObject{{"Id", p.value("Id")}, {"Name", p.value("Name")}});
    reply("AI_getAddedFaces", {{"MsgId", "VMS"}, {"Count", persons.size()}, {"FaceInfo", all}});
    answerGroupPage(persons);
  }
  void answerGroupPage(const QList<QJsonObject>& persons) {
    // Replies to the latest page request. Calling last() on an empty list is not allowed, hence
    // the check; an ASSERT in a helper leaves the helper only, and the calling test goes on.
    const QList<SentRequest> asks = sentOf("AI_getAddedFacesById");
    ASSERT_FALSE(asks.isEmpty());
    QJsonArray page;
    // The page is built in the order of the ids asked for, and ids without a person are skipped.
    // With 45 persons and the first page asked, the answer holds the first 30.
    for (qint64 id : facetest::idsOf(asks.last().data().value("FacesId")))
      for (const QJsonObject& p : persons)
        if (p.value("Id").toVariant().toLongLong() == id) page.append(p);
    reply("AI_getAddedFacesById", {{"MsgId", "selDev_VMS"}, {"Count", page.size()}, {"FaceInfo", page}});
  }
  // The device's answers to a snapped-face search of `total` faces.
  void answerSnapped(int total) {
    // Ids run from 1 to total, so the id tells the position: page 2 starts at id 31. A total of 0
    // also needs a page request to have been made, or the check in answerSnappedPage() fails.
    reply("AI_searchSnapedFaces", {{"MsgId", "VMS"}, {"Count", total}});
    QJsonArray all;
    for (int i = 1; i <= total; ++i) all.append(QJsonObject{{"UUId", i}});
    reply("AI_getSnapedFaces", {{"MsgId", "VMS"}, {"Count", total}, {"SnapedFaceInfo", all}});
    answerSnappedPage();
  }
  void answerSnappedPage() {
    const QList<SentRequest> asks = sentOf("AI_getSnapedFacesById");
    ASSERT_FALSE(asks.isEmpty());
    QJsonArray page;
    // Records are made from the requested ids, so a wrong page request shows up as wrong tiles as
    // well.
    for (qint64 id : facetest::idsOf(asks.last().data().value("UUIds"))) page.append(snapped(id));
    reply("AI_getSnapedFacesById", {{"MsgId", "VMS"}, {"Count", page.size()}, {"SnapedFaceInfo", page}});
  }
  QList<qint64> idsAskedLast() const {
    const QList<SentRequest> asks = sentOf("AI_getSnapedFacesById");
    // Without any request so far the result is an empty list, not a failure.
    return asks.isEmpty() ? QList<qint64>() : facetest::idsOf(asks.last().data().value("UUIds"));
  }
  QList<QCheckBox*> tileBoxes() const { return facewidgettest::tileBoxes(*ui().m_pSearchPic); }
  void pressReturn() { facewidgettest::pressReturn(ui().m_pEditPage); }

  // Members are destroyed in reverse order: the picker before the device and the service it uses,
  // and these before the replaced tree and notice services.
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  qvtest::ScopedService<QVTreeModelBase, facewidgettest::ChannelTree> tree;
  facetest::RecordingFaceService service;
  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<SelDevFacePicDialog> picker;
};

TEST_F(Picker, ListsTheGroupsAndSearchesTheFirstOnceShown) {
  withGroups();
  make();
  QStringList rows;
  for (int i = 0; i < ui().m_pListGrp->count(); ++i) rows << ui().m_pListGrp->item(i)->text();
  // "Blocked" is missing because of its policy 2, and the snapped faces stand last.
  EXPECT_EQ(rows, QStringList({"Guests", "Staff", "Snapped faces"}));
  EXPECT_EQ(ui().m_pListGrp->currentRow(), 0);
  // An exact comparison: rows can be selected but not edited, dragged or ticked.
  EXPECT_EQ(ui().m_pListGrp->item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  EXPECT_EQ(ui().m_pListGrp->item(0)->sizeHint().height(), 30);
  // Constructed: nothing asked yet, no busy dialog.
  EXPECT_TRUE(service.sent.isEmpty());
  EXPECT_FALSE(picker->busyWait()->isWaiting());
  EXPECT_EQ(picker->busyWait()->guard()->interval(), SelDevFacePicDialog::kWaitMs);

  picker->show();
  const QList<SentRequest> searches = sentOf("AI_searchAddedFaces");
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(searches[0].dev, device.get());
  EXPECT_EQ(searches[0].data().value("MsgId").toString(), "VMS");
  // The group asked for is the one of the preselected row 0, id 3.
  EXPECT_EQ(searches[0].data().value("FaceInfo").toArray(), QJsonArray({QJsonObject{{"GrpId", 3}}}));
  EXPECT_EQ(ui().m_pRightStack->currentWidget(), ui().m_pGrpFacePage);
  EXPECT_TRUE(picker->busyWait()->isWaiting());
  // Shown again (the frame hidden and shown): no second first search.
  picker->hide();
  picker->show();
  EXPECT_EQ(sentOf("AI_searchAddedFaces").size(), 1);

  answerGroup({person(11, "Ann", 3), person(12, "Bob", 3)});
  EXPECT_FALSE(picker->busyWait()->isWaiting());
  EXPECT_EQ(ui().m_pSearchPic->count(), 2);
  EXPECT_EQ(ui().m_pLabPage->text(), "/1");

  // Another row: its own search.
  ui().m_pListGrp->setCurrentRow(1);
  // The first search stays at index 0, so the new one is at index 1 and names group 7 of row 1.
  ASSERT_EQ(sentOf("AI_searchAddedFaces").size(), 2);
  EXPECT_EQ(sentOf("AI_searchAddedFaces")[1].data().value("FaceInfo").toArray()[0].toObject().value("GrpId").toInt(), 7);
}

TEST_F(Picker, WithoutGroupsItSearchesTodaysSnappedFacesOnEveryChannel) {
  make();
  // With no groups the snapped-face row is row 0, so the first search takes the other route: a
  // time window and channels instead of a group id.
  ASSERT_EQ(ui().m_pListGrp->count(), 1);
  EXPECT_EQ(ui().m_pListGrp->item(0)->text(), "Snapped faces");
  picker->show();
  const QList<SentRequest> searches = sentOf("AI_searchSnapedFaces");
  ASSERT_EQ(searches.size(), 1);
  const QJsonObject d = searches[0].data();
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_EQ(d.value("MsgId").toString(), "VMS");
  EXPECT_EQ(d.value("StartTime").toString(), today + " 00:00:00");
  EXPECT_EQ(d.value("EndTime").toString(), today + " 23:59:59");
  // All channels of the device start ticked; the numbers come from the tree filled in SetUp().
  EXPECT_EQ(d.value("Chn").toArray(), QJsonArray({0, 1, 2}));
  EXPECT_EQ(d.value("Similarity").toInt(), -1);
  EXPECT_EQ(d.value("WithRecord").toInt(), 1);
  EXPECT_EQ(d.value("Engine").toInt(), 1);
  EXPECT_EQ(d.value("count").toInt(), 0);
  EXPECT_EQ(ui().m_pRightStack->currentWidget(), ui().m_pCaptureFacePage);
  QStringList items;
  for (int i = 0; i < ui().m_pComDay->count(); ++i) items << ui().m_pComDay->itemText(i);
  EXPECT_EQ(items, QStringList({"1 day", "2 days", "3 days", "4 days", "5 days", "6 days", "1 week", "1 month"}));
  // The labels say week and month, but the item data holds plain days, which is what the step
  // buttons need.
  EXPECT_EQ(ui().m_pComDay->itemData(6).toInt(), 7);
  EXPECT_EQ(ui().m_pComDay->itemData(7).toInt(), 30);
}

TEST_F(Picker, CountsAndPagesAndRefusesPagesPastTheLast) {
  make();
  picker->show();
  answerSnapped(61);
  // With 30 tiles to a page, 61 faces make three pages of 30, 30 and 1.
  EXPECT_EQ(ui().m_pLabPage->text(), "/3");
  EXPECT_EQ(ui().m_pEditPage->text(), "1");
  EXPECT_EQ(ui().m_pSearchPic->count(), 30);
  EXPECT_FALSE(picker->busyWait()->isWaiting());

  ui().m_pBtnPrev->click();  // on the first page: nothing
  EXPECT_EQ(sentOf("AI_getSnapedFacesById").size(), 1);
  ui().m_pBtnNext->click();
  // Page 2 covers the ids 31 to 60, so its first id is enough to tell it apart.
  EXPECT_EQ(idsAskedLast().first(), 31);
  EXPECT_TRUE(picker->busyWait()->isWaiting());
  answerSnappedPage();
  ui().m_pBtnNext->click();
  EXPECT_EQ(idsAskedLast(), QList<qint64>({61}));
  EXPECT_EQ(ui().m_pEditPage->text(), "3");
  answerSnappedPage();
  EXPECT_EQ(ui().m_pSearchPic->count(), 1);
  ui().m_pBtnNext->click();  // on the last page: nothing
  // Three requests so far: page 1 from the search itself, then pages 2 and 3. The extra click on
  // the last page must not add a fourth.
  EXPECT_EQ(sentOf("AI_getSnapedFacesById").size(), 3);
  ui().m_pBtnFirst->click();
  EXPECT_EQ(idsAskedLast().first(), 1);
  answerSnappedPage();
  ui().m_pBtnLast->click();
  EXPECT_EQ(idsAskedLast(), QList<qint64>({61}));
  answerSnappedPage();

  // Typed pages: 2 asks its page; 0 and pages past the last are refused
  // with a notice and ask nothing.
  ui().m_pEditPage->setText("2");
  pressReturn();
  EXPECT_EQ(idsAskedLast().first(), 31);
  // currentPage() counts from 0 while the edit field counts from 1, so a typed 2 gives 1.
  EXPECT_EQ(picker->currentPage(), 1);
  answerSnappedPage();
  const int asked = sentOf("AI_getSnapedFacesById").size();
  // Four ways to miss the range 1 to 3. Page 666666666 would start at record 19999999950, far
  // above the largest 32-bit int, so the range check must not rely on a product computed in int.
  for (const char* typed : {"0", "", "4", "666666666"}) {
    ui().m_pEditPage->setText(typed);
    pressReturn();
  }
  EXPECT_EQ(sentOf("AI_getSnapedFacesById").size(), asked);
  ASSERT_EQ(notices->texts.size(), 4);
  // An empty field gets the same notice as 0, while a page past the last names the last page, 3.
  // The page on show stays as it was.
  EXPECT_EQ(notices->texts[0], notices->texts[1]);
  EXPECT_TRUE(notices->texts[2].contains("3"));
  EXPECT_EQ(picker->currentPage(), 1);
  EXPECT_FALSE(picker->busyWait()->isWaiting());
}

TEST_F(Picker, NoResultsGiveNoPagesAndButtonsStayPut) {
  make();
  picker->show();
  answerSnapped(0);
  EXPECT_EQ(ui().m_pLabPage->text(), "/0");
  EXPECT_EQ(ui().m_pSearchPic->count(), 0);
  // Counted after the answers, because the empty search has already made a page request of its
  // own. With 0 pages there is no page to go to, so the clicks must leave the number alone.
  const int asked = sentOf("AI_getSnapedFacesById").size();
  for (SSToolButton* b : {ui().m_pBtnLast, ui().m_pBtnNext, ui().m_pBtnFirst}) b->click();
  EXPECT_EQ(sentOf("AI_getSnapedFacesById").size(), asked);
  EXPECT_FALSE(picker->busyWait()->isWaiting());
}

TEST_F(Picker, GroupPagesStartIn64Bits) {
  withGroups();
  make();
  picker->show();
  QList<QJsonObject> persons;
  for (int i = 1; i <= 45; ++i) persons << person(i, QStringLiteral("P%1").arg(i), 3);
  answerGroup(persons);
  EXPECT_EQ(ui().m_pLabPage->text(), "/2");
  ui().m_pBtnNext->click();
  const QList<SentRequest> asks = sentOf("AI_getAddedFacesById");
  // 45 persons fill one page of 30 and one of 15. Request 0 belongs to the search and request 1 to
  // the click, starting at the 31st person.
  ASSERT_EQ(asks.size(), 2);
  EXPECT_EQ(facetest::idsOf(asks[1].data().value("FacesId")).first(), 31);
  // The service takes a start beyond an int's range: no page, not the first.
  service.getGrpFacePicForPage(qint64(666666665) * 30);
  // The start is 19999999950; cut to 32 bits it would be -1474836530. The previous request held
  // ids 31 to 45, so an empty list here shows that a further request went out and found nothing in
  // range.
  EXPECT_TRUE(facetest::idsOf(sentOf("AI_getAddedFacesById").last().data().value("FacesId")).isEmpty());
}

TEST_F(Picker, DayStepsSearchAtOnceAndNoChannelSendsNothing) {
  make();
  picker->show();
  answerSnapped(0);
  ui().m_pComDay->setCurrentIndex(6);  // a week: no search by itself
  EXPECT_EQ(sentOf("AI_searchSnapedFaces").size(), 1);
  ui().m_pBtnPrevDay->click();
  const QDate today = QDate::currentDate();
  // The window was today, so a week back runs from seven days ago to yesterday. The step writes
  // the new window into the date fields and sends the search with the same times.
  EXPECT_EQ(ui().m_pDateStart->dateTime(), QDateTime(today.addDays(-7), QTime(0, 0)));
  EXPECT_EQ(ui().m_pDateEnd->dateTime(), QDateTime(today.addDays(-1), QTime(23, 59, 59)));
  ASSERT_EQ(sentOf("AI_searchSnapedFaces").size(), 2);
  EXPECT_EQ(sentOf("AI_searchSnapedFaces")[1].data().value("StartTime").toString(),
            today.addDays(-7).toString("yyyy-MM-dd") + " 00:00:00");
  answerSnapped(0);
  ui().m_pComDay->setCurrentIndex(0);
  // One day on is measured from the end of the window now shown, which is yesterday 23:59:59, so
  // the step lands on today again.
  ui().m_pBtnNextDay->click();
  EXPECT_EQ(ui().m_pDateStart->dateTime(), QDateTime(today, QTime(0, 0)));
  EXPECT_EQ(ui().m_pDateEnd->dateTime(), QDateTime(today, QTime(23, 59, 59)));
  // This answer ends the wait of the last search; a wait found at the end of the test could then
  // come only from the step without channels.
  answerSnapped(0);

  // Every channel unticked: notice 626, nothing sent, no wait.
  picker->channels()->selectAll()->click();
  const int searches = sentOf("AI_searchSnapedFaces").size();
  ui().m_pBtnPrevDay->click();
  EXPECT_EQ(sentOf("AI_searchSnapedFaces").size(), searches);
  EXPECT_EQ(notices->texts.size(), 1);
  EXPECT_FALSE(picker->busyWait()->isWaiting());
}

TEST_F(Picker, SelectAllFollowsThePageOnShow) {
  make();
  picker->show();
  answerSnapped(33);
  QCheckBox* all = ui().m_pChkAll;
  const QList<QCheckBox*> boxes = tileBoxes();
  ASSERT_EQ(boxes.size(), 30);
  // Ticking the 30 tiles one by one must bring the select-all box to checked, though it was not
  // clicked itself.
  for (QCheckBox* box : boxes) box->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  boxes[4]->click();
  EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
  // From the partial state a click selects all, and only the next click clears all.
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  // One ticked tile makes the page partly selected before it is left. Page 2 holds the faces 31 to
  // 33 with nothing ticked, and the box has to follow them.
  boxes[0]->click();
  ui().m_pBtnNext->click();
  answerSnappedPage();
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
}

TEST_F(Picker, GetSelPicTellsTheSourceAndSnappedFacesCarryImage1) {
  withGroups();
  make();
  picker->show();
  answerGroup({person(11, "Ann", 3), person(12, "Bob", 3), person(13, "Cy", 3)});
  tileBoxes()[0]->click();
  tileBoxes()[2]->click();
  QList<QJsonObject> picked;
  // Starts with the opposite of the expected value, so the check passes only if getSelPic() really
  // writes it.
  bool snappedFaces = true;
  picker->getSelPic(picked, snappedFaces);
  EXPECT_FALSE(snappedFaces);
  ASSERT_EQ(picked.size(), 2);
  // The whole record comes back, picture and feature included, in the order of the tiles.
  EXPECT_EQ(picked[0], person(11, "Ann", 3));
  EXPECT_EQ(picked[1], person(13, "Cy", 3));

  ui().m_pListGrp->setCurrentRow(2);
  answerSnapped(2);
  tileBoxes()[1]->click();
  // Emptied first, so that the count below belongs to this call alone.
  picked.clear();
  picker->getSelPic(picked, snappedFaces);
  EXPECT_TRUE(snappedFaces);
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked[0].value("UUId").toInt(), 2);
  // Group persons have their picture in "Image1", and a snapped face gets a copy under that name
  // too, so a caller can read both sources alike. "FaceImage" stays in place.
  EXPECT_EQ(picked[0].value("Image1"), snapped(2).value("FaceImage"));
  EXPECT_EQ(picked[0].value("FaceImage"), snapped(2).value("FaceImage"));
}

TEST_F(Picker, TheNameFilterHidesOtherPersonsAlsoOnLaterPages) {
  withGroups();
  make();
  picker->show();
  const QList<QJsonObject> persons{person(11, "Anna", 3), person(12, "Bob", 3), person(13, "Joanne", 3)};
  answerGroup(persons);
  // The filter ignores case and matches anywhere in the name: "ann" fits Anna and Joanne but not
  // Bob. Tiles that do not match are hidden and stay in the list.
  ui().m_pEditName->setText("ann");
  QStringList shown;
  for (QVFaceImageWidget* tile : ui().m_pSearchPic->tiles())
    if (!tile->isHidden()) shown << tile->getTitleText();
  EXPECT_EQ(shown, QStringList({"Anna", "Joanne"}));
  // The same page asked again keeps the filter.
  ui().m_pBtnFirst->click();
  // The answer fills the page anew, so the filter must be applied when tiles arrive and not just
  // when the text changes.
  answerGroupPage(persons);
  shown.clear();
  for (QVFaceImageWidget* tile : ui().m_pSearchPic->tiles())
    if (!tile->isHidden()) shown << tile->getTitleText();
  EXPECT_EQ(shown, QStringList({"Anna", "Joanne"}));
}

TEST_F(Picker, OkCancelAndTheStopAtTheEnd) {
  withGroups();
  make();
  // The buttons report through doneRequest and leave the picker in place: the same object takes
  // both clicks here and is shown afterwards.
  QSignalSpy done(picker.get(), &Widget_DialogBase::doneRequest);
  ui().m_pBtnOK->click();
  ui().m_pBtnCancel->click();
  ASSERT_EQ(done.size(), 2);
  EXPECT_EQ(done[0][0].value<ResultType>(), ResultAccepted);
  EXPECT_EQ(done[1][0].value<ResultType>(), ResultCancelled);

  picker->show();  // a group search only
  // Forgets the group search, so that what is recorded from here on comes from the destructor.
  service.sent.clear();
  picker.reset();
  const QList<SentRequest> stops = sentOf("AI_stopSearchSnapedFaces");
  ASSERT_EQ(stops.size(), 1);
  EXPECT_EQ(stops[0].dev, device.get());
  EXPECT_EQ(stops[0].data().value("MsgId").toString(), "VMS");
  // The stop goes out although no snapped-face search was made. "Engine" is an array here, while
  // the search sends a plain number.
  EXPECT_EQ(stops[0].data().value("Engine").toArray(), QJsonArray{1});
}

TEST_F(Picker, TheWaitEndsAfterItsGuardWithoutAnswer) {
  make();
  // Set before show(), because showing the picker starts the search and with it the wait.
  picker->busyWait()->setGuardMs(20);
  picker->show();
  ASSERT_TRUE(picker->busyWait()->isWaiting());
  // The guard's timer can fire only while events are processed, so a spy made after show() still
  // sees the signal. The 2000 ms are an upper bound, not the expected time.
  QSignalSpy ended(picker->busyWait(), &FaceBusyWait::ended);
  ASSERT_TRUE(ended.wait(2000));
  // No count has arrived, so the label differs from the "/0" that an answered search without
  // results gives.
  EXPECT_EQ(ui().m_pLabPage->text(), "/999999");
}

}  // namespace
