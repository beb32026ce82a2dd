// A device's face page on the offscreen platform, over a face service that
// records what it would send: the page arithmetic (counts, buttons, typed
// pages, 64-bit starts), both searches' requests, the answers filling the
// grid page by page, the paging requests, the click on a result in face
// and object mode, the compare list's add (local file, file that is no
// picture, the device's answer, the device's pictures through the picker:
// persons join at once, snapped faces are registered), select-all and
// delete, the name comparison and the group and person queries, and the
// wait that the page's destruction ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QAction>
#include <QtTest/QTest>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVEventPlayerApi.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "face/FaceTestSupport.h"
#include "face/page/AddOptionDialog.h"
#include "face/page/FaceBusyWait.h"
#include "face/page/FacePaging.h"
#include "face/page/QVFaceID.h"
#include "face/page/QVFaceIDForm.h"
#include "face/picker/SelDevFacePicDialog.h"
#include "face/picker/SelDevFacePicForm.h"
#include "core/services/QVTextSource.h"
#include "face/protocol/FaceRequests.h"
#include "face/widgets/AlarmGrpWidget.h"
#include "face/widgets/FaceSearchMode.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "face/widgets/FacePlayMarkPicWidget.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/PaintCounter.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/WaitingDialog.h"
#include "widgets/picture/QVFacePicWidget.h"

using facetest::SentRequest;

namespace {

// ---- The arithmetic ----------------------------------------------------------------------------

TEST(FacePaging, CountsButtonsTypedPagesAndStarts) {
  // The expected pages are the total divided by 30, rounded up: 30 results fill one page, 31 open
  // a second, and 75 make 3 with 15 results on the last. A negative total must count as no pages,
  // not as a negative number of them.
  struct Count {
    qint64 total;
    int pages;
  };
  for (const Count& c : {Count{0, 0}, Count{1, 1}, Count{30, 1}, Count{31, 2}, Count{75, 3}, Count{-4, 0}})
    EXPECT_EQ(FacePaging::pageCount(c.total), c.pages) << c.total;

  using B = FacePaging::Button;
  // Page numbers here are zero-based, in current as in target, so the last of 3 pages is 2. kNone
  // stands for a button that must lead to no request.
  struct Step {
    B button;
    int current, count, target;
  };
  const int none = FacePaging::kNone;
  // First and Last name a page even when it is the one shown (Last on page 2 of 3 gives 2), while
  // Prev and Next give kNone at their ends. The paging test relies on this difference: Last on the
  // last page asks again, Next there does not.
  for (const Step& s : {Step{B::First, 2, 3, 0}, Step{B::First, 0, 3, 0}, Step{B::Last, 0, 3, 2}, Step{B::Last, 2, 3, 2},
                        Step{B::Prev, 0, 3, none}, Step{B::Prev, 2, 3, 1}, Step{B::Next, 2, 3, none},
                        Step{B::Next, 0, 3, 1},
                        // no pages: every button stays put
                        Step{B::First, 0, 0, none}, Step{B::Last, 0, 0, none}, Step{B::Next, 0, 0, none},
                        Step{B::Prev, 0, 0, none}})
    EXPECT_EQ(FacePaging::target(s.button, s.current, s.count), s.target)
        << int(s.button) << " from " << s.current << " of " << s.count;

  // The operator types pages from 1, and the result is the zero-based page: 3 of 3 gives 2. Zero,
  // a page past the last and any page of an empty result give kNone, so the caller can tell a
  // refusal from page 0.
  EXPECT_EQ(FacePaging::typedTarget(3, 3), 2);
  EXPECT_EQ(FacePaging::typedTarget(1, 3), 0);
  EXPECT_EQ(FacePaging::typedTarget(4, 3), none);
  EXPECT_EQ(FacePaging::typedTarget(0, 3), none);
  EXPECT_EQ(FacePaging::typedTarget(1, 0), none);
  // The largest typed page starts past what an int holds: its page is
  // empty, not the first page again.
  const qint64 far = FacePaging::firstResult(FacePaging::kMaxTypedPage - 1);
  // The product is 19999999950, far above the 2147483647 an int holds, so the factor is widened
  // before the multiplication and the start has to stay a qint64 on its way into pageOf.
  EXPECT_EQ(far, qint64(666666665) * 30);
  EXPECT_TRUE(FaceRequests::pageOf({1, 2, 3}, far).isEmpty());
  EXPECT_EQ(FaceRequests::pageOf({1, 2, 3}, 0), QList<qint64>({1, 2, 3}));
}

// ---- The page ----------------------------------------------------------------------------------

QJsonObject shortFace(qint64 id) { return {{"UUId", id}, {"Chn", 0}, {"StartTime", 1700000000 + id}}; }

// A face record as the device sends it in full. The face picture is green in every record and only
// the scene takes the given colour, so a test can tell which of the two was used. The time is
// 1700000000 plus the id, which lets a test work out the expected second: id 5 gives 1700000005.
QJsonObject fullFace(qint64 id, int channel, const QColor& scene) {
  return {{"UUId", id},
          {"Chn", channel},
          {"StartTime", 1700000000 + id},
          {"FaceImage", facewidgettest::pictureText(Qt::green)},
          {"Background", facewidgettest::pictureText(scene)}};
}

// The page under test with a recording service in place of a connection: a test clicks, reads what
// was sent with sentOf, and plays the device with reply. Nothing is answered by itself, so a wait
// stays open until the test answers it, stops it or lets the guard expire.
class FacePage : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    // The engine and search type are statics that outlive a page, so each test sets them back;
    // otherwise a comparison search in one test would leave s_SearchType at 1 for the next.
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    device = facetest::makeDevice(7, QStringLiteral("Gate"));
    device->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    device->m_faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Visitors"}});
    // Each channel exists twice with the same device id and number: one node belongs to the
    // device, the other is listed in the channel tree. The full-screen test compares pointers to
    // tell which of the two the page hands to the player.
    for (int no = 0; no < 2; ++no) {
      auto* channel = new qvChannelData(device.get());
      channel->m_deviceID = 7;
      channel->m_no = quint64(no);
      device->m_channels.append(channel);
      auto* listed = new qvChannelData;
      listed->m_deviceID = 7;
      listed->m_no = quint64(no);
      tree->channels.append(listed);
    }
    page = std::make_unique<QVFaceID>(device.get(), nullptr, &service);
    // A minute is far longer than a test needs, so the guard does not end a wait between two
    // checks. The guard's own test shortens it to 20 ms.
    page->busyWait()->setGuardMs(60000);
  }
  void TearDown() override { page.reset(); }

  const QVFaceIDForm& ui() const { return *page->form(); }
  QList<SentRequest> sentOf(const QString& type) const { return service.sentOf(type); }
  // The device's reply, and what the page does with it (its tiles are
  // built in an event of their own).
  void reply(const char* type, const QJsonObject& data) { service.reply(type, data, device.get()); }
  // The device's answers to a search of `total` results, then of the page
  // it asks for.
  void answerSearch(int total) {
    // The three answers must come in this order: the count sets the page label, the short list
    // gives the ids in result order, and that list triggers the request for the first 30 full
    // records, which answerPage then serves. For 75 results the list holds 1 to 75 and the request
    // 1 to 30.
    reply("AI_searchSnapedFaces", {{"MsgId", "VMS"}, {"Count", total}});
    QJsonArray all;
    for (int i = 1; i <= total; ++i) all.append(shortFace(i));
    reply("AI_getSnapedFaces", {{"MsgId", "VMS"}, {"Count", total}, {"SnapedFaceInfo", all}});
    answerPage();
  }
  // Answers the last AI_getSnapedFacesById with full records, channel 1.
  void answerPage() {
    // The latest request decides which records are built, so the same helper serves the first page
    // and each page asked for later. The assertion also holds answerSearch(0) to having asked for
    // records; being in a helper, it leaves only the helper when it fails.
    const QList<SentRequest> asks = sentOf("AI_getSnapedFacesById");
    ASSERT_FALSE(asks.isEmpty());
    QJsonArray full;
    for (qint64 id : facetest::idsOf(asks.last().data().value("UUIds"))) full.append(fullFace(id, 1, Qt::blue));
    reply("AI_getSnapedFacesById", {{"MsgId", "VMS"}, {"Count", full.size()}, {"SnapedFaceInfo", full}});
  }
  // The ids in tile order, so a comparison with range checks the order on screen as well as the
  // content. Going through a variant keeps ids that do not fit an int.
  QList<qint64> tileIds() const {
    QList<qint64> ids;
    for (QVFaceImageWidget* tile : ui().m_pSearchPic->tiles())
      ids << ui().m_pSearchPic->recordOf(tile).value("UUId").toVariant().toLongLong();
    return ids;
  }
  // Both ends belong to the range: range(61, 75) holds 15 ids, the last page of 75 results.
  static QList<qint64> range(qint64 first, qint64 last) {
    QList<qint64> out;
    for (qint64 i = first; i <= last; ++i) out << i;
    return out;
  }
  void pressReturn() { facewidgettest::pressReturn(ui().m_pEditPage); }

  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  qvtest::ScopedService<QVTreeModelBase, facewidgettest::ChannelTree> tree;
  facetest::RecordingFaceService service;
  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<QVFaceID> page;
};

TEST_F(FacePage, OpensOnTodayInFaceModeWithEverythingChecked) {
  FaceSearchMode::s_bFaceSearch = false;  // left so by an earlier page
  // The new page is built before the assignment destroys the old one. The checks below therefore
  // also show that the old page's destruction does not undo the face mode the new one has just
  // set.
  page = std::make_unique<QVFaceID>(device.get(), nullptr, &service);
  EXPECT_TRUE(FaceSearchMode::s_bFaceSearch);
  EXPECT_TRUE(ui().m_pRadFace->isChecked());
  EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().m_pPageFace);
  EXPECT_EQ(ui().m_pDateStart->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
  EXPECT_EQ(ui().m_pDateEnd->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
  EXPECT_EQ(ui().m_pEditSimilarity->text(), "80");
  // This is the label before any search has reported a count. The guard's test looks for the same
  // text to show that a search without an answer changed nothing.
  EXPECT_EQ(ui().m_pLabPage->text(), "/999999");
  EXPECT_FALSE(ui().m_pBtnMCompare->isEnabled());

  ui().m_pRadHuman->click();
  EXPECT_FALSE(FaceSearchMode::s_bFaceSearch);
  EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().m_pPageHuman);
  // isHidden tells whether the button itself was hidden. The page is not shown in this test, so
  // isVisible would be false for every button and prove nothing.
  EXPECT_TRUE(ui().m_pBtnAlarmGrp->isHidden());
  ui().m_pRadFace->click();
  EXPECT_TRUE(FaceSearchMode::s_bFaceSearch);
}

TEST_F(FacePage, ThePopUpsOpenTwoPixelsUnderTheirButtons) {
  page->resize(1024, 728);
  page->show();
  for (QPushButton* button : {ui().m_pBtnAlarmGrp, ui().m_pBtnChannels}) {
    button->click();
    QWidget* popup = button == ui().m_pBtnAlarmGrp ? static_cast<QWidget*>(page->alarmGroups())
                                                   : static_cast<QWidget*>(page->channels());
    EXPECT_TRUE(popup->isVisible());
    const QPoint at = page->mapToGlobal(button->pos());
    // Each pop-up starts at its own button's left edge, but both take the width of m_pBtnAlarmGrp
    // and a height of 450. The top is the button's top plus its height plus 2, in screen
    // coordinates.
    EXPECT_EQ(popup->geometry(), QRect(at.x(), at.y() + button->height() + 2, ui().m_pBtnAlarmGrp->width(), 450));
    popup->hide();
  }
}

TEST_F(FacePage, PageCountsOfNoneOnePageAndOneMore) {
  struct Case {
    int total;
    const char* label;
  };
  for (const Case& c : {Case{0, "/0"}, Case{30, "/1"}, Case{31, "/2"}}) {
    // A new count also returns to the first page: the field shows 1 while currentPage is 0, since
    // the field counts from 1 and the page from 0. With no results the field still shows 1 beside
    // the label /0.
    page->updatePageCountRsp(c.total);
    EXPECT_EQ(ui().m_pLabPage->text(), c.label) << c.total;
    EXPECT_EQ(ui().m_pEditPage->text(), "1");
    EXPECT_EQ(page->currentPage(), 0);
  }
}

TEST_F(FacePage, SnapshotSearchSendsTheSpanChannelsAndGroupsAndFillsThirtyTiles) {
  ui().m_pBtnSearch->click();
  const QList<SentRequest> searches = sentOf("AI_searchSnapedFaces");
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(searches[0].dev, device.get());
  const QJsonObject d = searches[0].data();
  const QString day = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_EQ(d.value("MsgId").toString(), "VMS");
  EXPECT_EQ(d.value("StartTime").toString(), day + " 00:00:00");
  EXPECT_EQ(d.value("EndTime").toString(), day + " 23:59:59");
  EXPECT_EQ(facetest::idsOf(d.value("Chn")), QList<qint64>({0, 1}));
  EXPECT_EQ(facetest::idsOf(d.value("AlarmGroup")), QList<qint64>({1, 2}));
  // A search is a plain snapshot search through three things together: a similarity of -1, a count
  // of 0 and no FaceInfo member at all. The comparison test below checks the opposite of each.
  EXPECT_EQ(d.value("Similarity").toInt(), -1);
  EXPECT_EQ(d.value("WithRecord").toInt(), 1);
  EXPECT_EQ(d.value("count").toInt(), 0);
  EXPECT_FALSE(d.contains("FaceInfo"));
  EXPECT_EQ(FaceOperateObj::s_SearchType, 0);
  // An assertion, not an expectation, because the next check goes through the dialog pointer,
  // which is only of use during a wait.
  ASSERT_TRUE(page->busyWait()->isWaiting());
  // The request function returned at once: the wait runs no loop of its own.
  EXPECT_TRUE(page->busyWait()->dialog()->isVisible());

  ui().m_pBtnSearch->click();  // a second request while waiting opens no second dialog
  EXPECT_EQ(sentOf("AI_searchSnapedFaces").size(), 2);

  answerSearch(75);
  EXPECT_EQ(ui().m_pLabPage->text(), "/3");
  EXPECT_EQ(tileIds(), range(1, 30));
  EXPECT_FALSE(page->busyWait()->isWaiting());
}

TEST_F(FacePage, ComparisonSearchSendsEveryComparePictureAndTheSimilarity) {
  service.m_comparePicList = {QJsonObject{{"Id", 101}, {"GrpId", 1}, {"Image1", "AAAA"}},
                              QJsonObject{{"Id", 102}, {"GrpId", 1}, {"Image1", "BBBB"}}};
  // The list was put straight into the service, so this call, with 0 for success, makes the page
  // rebuild its compare tiles from it. The tiles start unticked, and the search must still carry
  // both pictures.
  page->OnAddComparePicFinish(0);  // none of them checked: still a comparison
  struct Case {
    const char* text;
    int similarity;
  };
  // Text that is no number is sent as similarity 0, not as the default 80 and not as -1, which
  // would mark a snapshot search.
  for (const Case& c : {Case{"65", 65}, Case{"ab", 0}}) {
    ui().m_pEditSimilarity->setText(c.text);
    // Ends the wait left by the case before, as no case is answered here and each has to start
    // from an idle page.
    page->stopWaitForDialg();
    ui().m_pBtnSearch->click();
    const QJsonObject d = sentOf("AI_searchSnapedFaces").last().data();
    EXPECT_EQ(d.value("Similarity").toInt(), c.similarity) << c.text;
    EXPECT_EQ(d.value("count").toInt(), 2);
    ASSERT_EQ(d.value("FaceInfo").toArray().size(), 2);
    EXPECT_EQ(d.value("FaceInfo").toArray().at(1).toObject().value("Id").toInt(), 102);
    EXPECT_EQ(FaceOperateObj::s_SearchType, 1);
  }
}

TEST_F(FacePage, NoCheckedChannelSendsNothing) {
  // All channels start checked, so one click on the box unchecks them all. The search must then
  // stop before anything is sent and before a wait begins, since no answer would come to end it;
  // the operator gets a notice instead.
  page->channels()->findChild<QCheckBox*>()->click();  // select-all off
  ui().m_pBtnSearch->click();
  EXPECT_TRUE(sentOf("AI_searchSnapedFaces").isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_EQ(notices->texts.size(), 1);
}

TEST_F(FacePage, PagingAsksTheServiceForThePagesItsButtonsName) {
  ui().m_pBtnSearch->click();
  answerSearch(75);
  // Both lambdas look at the service anew on each call, so asked gives the ids of the latest
  // request and asks the number of requests so far. Comparing that number with before shows
  // whether a click sent something.
  const auto asked = [&] { return facetest::idsOf(sentOf("AI_getSnapedFacesById").last().data().value("UUIds")); };
  const auto asks = [&] { return sentOf("AI_getSnapedFacesById").size(); };

  int before = asks();
  ui().m_pBtnPrev->click();  // on the first page: nothing, no wait
  EXPECT_EQ(asks(), before);
  EXPECT_FALSE(page->busyWait()->isWaiting());

  ui().m_pBtnNext->click();
  EXPECT_EQ(asks(), before + 1);
  // Next leads to page index 1, whose first result is 1 * 30 = 30 counted from zero, which is id
  // 31. The tiles change only once answerPage delivers the records for these ids.
  EXPECT_EQ(asked(), range(31, 60));
  EXPECT_TRUE(page->busyWait()->isWaiting());
  answerPage();
  EXPECT_EQ(tileIds(), range(31, 60));
  EXPECT_EQ(ui().m_pEditPage->text(), "2");

  ui().m_pBtnLast->click();
  EXPECT_EQ(asked(), range(61, 75));
  answerPage();
  EXPECT_EQ(ui().m_pEditPage->text(), "3");
  before = asks();
  ui().m_pBtnNext->click();  // on the last page
  EXPECT_EQ(asks(), before);
  ui().m_pBtnLast->click();  // asks again for the page shown
  EXPECT_EQ(asks(), before + 1);
  answerPage();
  ui().m_pBtnFirst->click();
  EXPECT_EQ(asked(), range(1, 30));
  answerPage();
  ui().m_pBtnNext->click();
  answerPage();
  ui().m_pBtnPrev->click();
  EXPECT_EQ(asked(), range(1, 30));
  answerPage();

  // A typed page: in range it is asked for, past the last or 0 refused.
  ui().m_pEditPage->setText("3");
  pressReturn();
  EXPECT_EQ(asked(), range(61, 75));
  answerPage();
  EXPECT_EQ(page->currentPage(), 2);
  before = asks();
  // Three refusals: a page past the third, page 0, and an empty field, which names no page either.
  // Each gives one notice, the first naming the last page, and none starts a wait or moves
  // currentPage from 2.
  for (const char* typed : {"7", "0", ""}) {
    ui().m_pEditPage->setText(typed);
    pressReturn();
    EXPECT_EQ(asks(), before) << typed;
    EXPECT_FALSE(page->busyWait()->isWaiting()) << typed;
  }
  EXPECT_EQ(page->currentPage(), 2);
  EXPECT_EQ(notices->texts.size(), 3);
  EXPECT_TRUE(notices->texts[0].contains("3")) << notices->texts[0].toStdString();
}

TEST_F(FacePage, WithoutResultsThePagingButtonsDoNothing) {
  ui().m_pBtnSearch->click();
  answerSearch(0);
  EXPECT_EQ(ui().m_pLabPage->text(), "/0");
  // The wait is ended by hand so that the last check speaks only of the paging buttons. The number
  // of requests is taken after the search for the same reason, as the search itself has already
  // asked for records.
  page->stopWaitForDialg();
  const int before = sentOf("AI_getSnapedFacesById").size();
  for (SSToolButton* button : {ui().m_pBtnFirst, ui().m_pBtnPrev, ui().m_pBtnNext, ui().m_pBtnLast}) button->click();
  EXPECT_EQ(sentOf("AI_getSnapedFacesById").size(), before);
  EXPECT_EQ(page->currentPage(), 0);
  EXPECT_EQ(ui().m_pEditPage->text(), "1");
  EXPECT_FALSE(page->busyWait()->isWaiting());
}

TEST_F(FacePage, AClickHandsTheScenePictureChannelAndTimeToThePlayer) {
  ui().m_pBtnSearch->click();
  answerSearch(31);
  // The argument is the record's id, not a tile's position. The answers gave this record a green
  // face and a blue scene, so blue bytes in the player show that it received the Background and
  // not the face picture.
  page->picClickRsp(5);
  EXPECT_EQ(page->currentPicId(), 5);
  EXPECT_EQ(ui().m_pVideo->picture()->picture(), facewidgettest::pictureBytes(Qt::blue));
  EXPECT_TRUE(ui().m_pVideo->button("m_pBtnPlay")->isEnabled()) << "the record's channel 1 is known";
  EXPECT_TRUE(ui().m_pEditCh->text().isEmpty()) << "the object details stay as they are";

  // Object mode: the object's details beside its picture.
  service.m_pageObjList = {QJsonObject{{"UUId", 500001},
                                       {"Chn", 0},
                                       {"StartTime", 0},
                                       {"EndTime", 10},
                                       {"SnapId", 1},
                                       {"Type", 2},
                                       {"Background", facewidgettest::pictureText(Qt::yellow)}}};
  // The mode has to change before the click: picClickRsp looks an id up among the faces in face
  // mode and among the objects in object mode, where it also fills the detail fields.
  ui().m_pRadHuman->click();
  page->picClickRsp(500001);
  // Channel numbers count from 0 in a record and from 1 on screen, so Chn 0 reads CH1. The times
  // are shown in UTC: second 0 is midnight of 1970-01-01 whatever the machine's time zone. The ID
  // field takes SnapId, not UUId.
  EXPECT_EQ(ui().m_pEditCh->text(), "CH1");
  EXPECT_EQ(ui().m_pEditStart->text(), "1970-01-01 00:00:00");
  EXPECT_EQ(ui().m_pEditEnd->text(), "1970-01-01 00:00:10");
  EXPECT_EQ(ui().m_pEditID->text(), "1");
  EXPECT_EQ(ui().m_pEditType->text(), "Vehicle");
  EXPECT_EQ(ui().m_pHVPicWidget->picture(), facewidgettest::pictureBytes(Qt::yellow));
}

// ---- Quick and manual comparison ---------------------------------------------------------------

TEST_F(FacePage, QuickCompareFromAResultsMenuSearchesWithThatOneFace) {
  ui().m_pBtnSearch->click();
  answerSearch(31);
  // The compare list gets a picture that the quick comparison must leave out: the request below
  // holds exactly one record. It is put into the service without a rebuild, which is why the
  // page's list still counts 0 tiles afterwards.
  service.m_comparePicList = {QJsonObject{{"Id", 101}, {"GrpId", 1}, {"Image1", "AAAA"}}};
  QVFaceImageWidget* third = ui().m_pSearchPic->tiles().at(2);
  // The right press is what sets menuTile, and the action works on that tile. The menu is hidden
  // again and the action triggered directly, so the test does not depend on where the menu opens.
  QTest::mousePress(third, Qt::RightButton);
  ASSERT_EQ(ui().m_pSearchPic->menuTile(), third);
  ui().m_pSearchPic->menu()->hide();
  ui().m_pSearchPic->quickCompareAction()->trigger();

  const QJsonObject d = sentOf("AI_searchSnapedFaces").last().data();
  ASSERT_EQ(d.value("FaceInfo").toArray().size(), 1);
  const QJsonObject record = d.value("FaceInfo").toArray().at(0).toObject();
  // The fallback of -9 keeps a missing Id from passing as 0. The quick comparison's face is not
  // registered with the device, so it carries Id 0 and no group, unlike the registered pictures of
  // the list.
  EXPECT_EQ(record.value("Id").toInt(-9), 0);
  EXPECT_FALSE(record.contains("GrpId"));
  EXPECT_EQ(record.value("Image1").toString(), facewidgettest::pictureText(Qt::green));
  EXPECT_TRUE(record.value("Feature").isNull()) << "the face has no feature: it goes as null";
  EXPECT_EQ(d.value("count").toInt(), 1);
  EXPECT_EQ(FaceOperateObj::s_SearchType, 1);
  EXPECT_TRUE(page->busyWait()->isWaiting());
  EXPECT_EQ(service.m_comparePicList.size(), 1) << "the compare list is not touched";
  EXPECT_EQ(ui().m_pComparePic->count(), 0);

  // A face that is no longer on the page sends nothing.
  page->stopWaitForDialg();
  const int before = sentOf("AI_searchSnapedFaces").size();
  page->QuickCompareRsp(999);
  EXPECT_EQ(sentOf("AI_searchSnapedFaces").size(), before);
  EXPECT_FALSE(page->busyWait()->isWaiting());
}

TEST_F(FacePage, ManualCompareRegistersTheTickedFacesThenComparesWithTheWholeList) {
  ui().m_pBtnSearch->click();
  answerSearch(31);
  EXPECT_FALSE(ui().m_pBtnMCompare->isEnabled());
  // Nothing ticked: nothing sent, no wait.
  page->OnMCompareBtnClick();
  EXPECT_TRUE(sentOf("AI_addCompareFaces").isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());

  service.m_comparePicList = {QJsonObject{{"Id", 101}, {"GrpId", 1}, {"Image1", "AAAA"}}};
  const QList<QVFaceImageWidget*> tiles = ui().m_pSearchPic->tiles();
  for (int i : {3, 1}) tiles.at(i)->findChild<QCheckBox*>()->click();
  ASSERT_TRUE(ui().m_pBtnMCompare->isEnabled());
  ui().m_pBtnMCompare->click();
  const QList<SentRequest> adds = sentOf("AI_addCompareFaces");
  ASSERT_EQ(adds.size(), 1);
  const QJsonObject d = adds[0].data();
  // The tag decides what follows the answer: under this one the page goes on to a comparison
  // search, while Add_ComparePic_VMS only fills the list. Each record is sent with Id -1, and the
  // answer brings the id the device assigned.
  EXPECT_EQ(d.value("MsgId").toString(), "Manual_Compare_VMS");
  const QJsonArray records = d.value("FaceInfo").toArray();
  ASSERT_EQ(records.size(), 2);
  for (const QJsonValue& r : records) {
    EXPECT_EQ(r.toObject().value("Id").toInt(), -1);
    EXPECT_EQ(r.toObject().value("GrpId").toInt(), 1);
    EXPECT_EQ(r.toObject().value("Image1").toString(), facewidgettest::pictureText(Qt::green));
  }
  EXPECT_TRUE(page->busyWait()->isWaiting());
  const int searches = sentOf("AI_searchSnapedFaces").size();

  QJsonObject first = records.at(0).toObject(), second = records.at(1).toObject();
  first["Id"] = 2001;
  second["Id"] = 2002;
  // Result holds one code for each record, in the same order, with 0 for accepted. Both are
  // accepted here, so the list grows from 1 to 3 and the search follows by itself, with the old
  // picture first and the new ones in the order of the answer.
  reply("AI_addCompareFaces", {{"MsgId", "Manual_Compare_VMS"},
                               {"Count", 2},
                               {"Result", QJsonArray{0, 0}},
                               {"FaceInfo", QJsonArray{first, second}}});
  EXPECT_EQ(ui().m_pComparePic->count(), 3);
  ASSERT_EQ(sentOf("AI_searchSnapedFaces").size(), searches + 1);
  const QJsonObject search = sentOf("AI_searchSnapedFaces").last().data();
  EXPECT_EQ(search.value("count").toInt(), 3);
  QList<qint64> ids;
  for (const QJsonValue& r : search.value("FaceInfo").toArray()) ids << r.toObject().value("Id").toVariant().toLongLong();
  EXPECT_EQ(ids, QList<qint64>({101, 2001, 2002}));
  EXPECT_TRUE(page->busyWait()->isWaiting()) << "the comparison search waits for its answer";
  EXPECT_FALSE(ui().m_pBtnMCompare->isEnabled()) << "disabled at the end of the registration's wait";

  // Every picture refused: the search still runs with the unchanged list.
  page->stopWaitForDialg();
  reply("AI_addCompareFaces", {{"MsgId", "Manual_Compare_VMS"}, {"Count", 1}, {"Result", QJsonArray{1}},
                               {"FaceInfo", QJsonArray{first}}});
  EXPECT_EQ(ui().m_pComparePic->count(), 3);
  EXPECT_EQ(sentOf("AI_searchSnapedFaces").last().data().value("count").toInt(), 3);
}

// ---- Human and vehicle objects ----------------------------------------------------------------

TEST_F(FacePage, ObjectSearchSendsTheTypesChannelsAndSpanAndFillsObjectTiles) {
  ui().m_pRadHuman->click();
  struct Case {
    bool human, vehicle;
    QList<qint64> types;
  };
  // The four combinations of the two boxes: 1 stands for humans, 2 for vehicles. With neither
  // ticked the search is still sent, with an empty array, which is why the test also checks that
  // Type is an array.
  for (const Case& c : {Case{true, true, {1, 2}}, Case{true, false, {1}}, Case{false, true, {2}}, Case{false, false, {}}}) {
    ui().m_pChkHuman->setChecked(c.human);
    ui().m_pChkVehicle->setChecked(c.vehicle);
    ui().m_pBtnSearchHV->click();
    const QJsonObject d = sentOf("AI_searchSnapedObjects").last().data();
    EXPECT_TRUE(d.value("Type").isArray());
    EXPECT_EQ(facetest::idsOf(d.value("Type")), c.types) << c.human << c.vehicle;
    EXPECT_TRUE(page->busyWait()->isWaiting());
    page->stopWaitForDialg();
  }
  const QJsonObject d = sentOf("AI_searchSnapedObjects").last().data();
  const QString day = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_EQ(d.value("MsgId").toString(), "VMS");
  EXPECT_EQ(d.value("StartTime").toString(), day + " 00:00:00");
  EXPECT_EQ(d.value("EndTime").toString(), day + " 23:59:59");
  EXPECT_EQ(facetest::idsOf(d.value("Chn")), QList<qint64>({0, 1}));
  EXPECT_EQ(d.value("Engine").toInt(-1), 0);

  // The device's answers: count, ids, then the first page's records.
  ui().m_pBtnSearchHV->click();
  // The same three steps as for faces, under the object message types: 31 objects make 2 pages,
  // the first request asks for 500001 to 500030, and Next is left with the single id 500031.
  reply("AI_searchSnapedObjects", {{"MsgId", "VMS"}, {"Count", 31}});
  EXPECT_EQ(ui().m_pLabPage->text(), "/2");
  QJsonArray all;
  for (int i = 1; i <= 31; ++i) all.append(QJsonObject{{"UUId", 500000 + i}});
  reply("AI_getSnapedObjects", {{"MsgId", "VMS"}, {"Count", 31}, {"SnapedObjInfo", all}});
  const QList<qint64> asked = facetest::idsOf(sentOf("AI_getSnapedObjectsById").last().data().value("UUIds"));
  ASSERT_EQ(asked.size(), 30);
  QJsonArray full;
  for (qint64 id : asked)
    full.append(QJsonObject{{"UUId", id}, {"Chn", 1}, {"StartTime", 1700000000}, {"Type", 2},
                            {"ObjectImage", facewidgettest::pictureText(Qt::yellow)}});
  reply("AI_getSnapedObjectsById", {{"MsgId", "VMS"}, {"Count", 30}, {"SnapedObjInfo", full}});
  EXPECT_EQ(tileIds(), range(500001, 500030));
  EXPECT_FALSE(page->busyWait()->isWaiting());

  // The next page comes by the paging buttons in the same way.
  ui().m_pBtnNext->click();
  EXPECT_EQ(facetest::idsOf(sentOf("AI_getSnapedObjectsById").last().data().value("UUIds")), QList<qint64>({500031}));
}

TEST_F(FacePage, AnObjectSearchWithoutChannelsClearsTheDetailsAndSendsNothing) {
  ui().m_pRadHuman->click();
  // The details of an earlier object are filled in by hand. A search that is refused for want of
  // channels must still clear them, so that the page does not describe an object the operator is
  // no longer looking at.
  ui().m_pEditCh->setText("CH1");
  ui().m_pEditType->setText("Vehicle");
  ui().m_pHVPicWidget->setPicture(facewidgettest::pictureBytes(Qt::yellow));
  page->channels()->findChild<QCheckBox*>()->click();  // select-all off
  ui().m_pBtnSearchHV->click();
  EXPECT_TRUE(sentOf("AI_searchSnapedObjects").isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_EQ(notices->texts.size(), 1);
  EXPECT_TRUE(ui().m_pEditCh->text().isEmpty());
  EXPECT_TRUE(ui().m_pEditType->text().isEmpty());
  EXPECT_TRUE(ui().m_pHVPicWidget->picture().isEmpty());
}

// ---- Full-screen playback ---------------------------------------------------------------------

// Hands out plain widgets as players and records what each was asked for.
class EventPlayers : public QVEventPlayerApi {
 public:
  // The widget is made without a parent, so whoever asked for it has to take it over. The weak
  // pointer in last turns null once it is deleted, which shows the test that the closing dialog
  // took its player along.
  QWidget* makeEventPlayer(qvChannelData* channel, const QDateTime& time) override {
    channels << channel;
    times << time;
    last = new QWidget;
    return last;
  }
  QList<qvChannelData*> channels;
  QList<QDateTime> times;
  QPointer<QWidget> last;
};

TEST_F(FacePage, FullScreenPlaysTheClickedEventOneDialogAtATimeHoweverItEnds) {
  qvtest::ScopedService<QVEventPlayerApi, EventPlayers> players;
  ui().m_pBtnSearch->click();
  answerSearch(31);
  page->picClickRsp(5);  // channel 1, 1700000005
  QAbstractButton* fullScreen = ui().m_pVideo->button("m_pBtnFullScreen");
  ASSERT_TRUE(fullScreen->isEnabled());
  {
    // The answers are queued before the click because the dialog is modal: the click at the end of
    // this block returns only after the frame has closed. The checks in the handler therefore run
    // while the dialog is open, and the handler has to close it with Escape.
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      EXPECT_EQ(page->fullScreenCount(), 1);
      ASSERT_TRUE(players->last);
      EXPECT_EQ(players->last->size(), QSize(1027, 768));
      EXPECT_EQ(players->last->window(), frame);
      fullScreen->click();  // a second one while it is open: refused
      EXPECT_EQ(players->channels.size(), 1);
      EXPECT_EQ(notices->texts.size(), 1);
      QTest::keyClick(frame, Qt::Key_Escape);
    });
    fullScreen->click();
  }
  ASSERT_EQ(players->channels.size(), 1);
  EXPECT_EQ(players->channels[0]->m_no, 1u);
  EXPECT_EQ(players->channels[0], tree->channels.at(1)) << "the group model's channel node, not the device's own";
  EXPECT_EQ(players->times[0], QDateTime::fromSecsSinceEpoch(1700000005, Qt::UTC));
  EXPECT_FALSE(players->last) << "the player goes with its dialog";
  EXPECT_EQ(page->fullScreenCount(), 0);

  // After Escape the next one opens; an object's own channel and time
  // (read as an unsigned 32-bit number) in object mode.
  service.m_pageObjList = {QJsonObject{{"UUId", 500001}, {"Chn", 0}, {"StartTime", qint64(4000000000)}, {"Type", 1},
                                       {"Background", facewidgettest::pictureText(Qt::yellow)}}};
  ui().m_pRadHuman->click();
  page->picClickRsp(500001);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), ResultCancelled);
    fullScreen->click();
  }
  ASSERT_EQ(players->channels.size(), 2);
  EXPECT_EQ(players->channels[1]->m_no, 0u);
  EXPECT_EQ(players->times[1], QDateTime::fromSecsSinceEpoch(4000000000LL, Qt::UTC));
  EXPECT_EQ(page->fullScreenCount(), 0);

  // An event whose channel the device does not have: a notice, no player.
  service.m_pageObjList = {QJsonObject{{"UUId", 500002}, {"Chn", 5}, {"StartTime", 0}}};
  page->picClickRsp(500002);
  // The slot is called directly, so the check does not depend on the button's state. The device
  // has only channels 0 and 1, so channel 5 finds no node: the second notice appears and the count
  // of open dialogs stays 0.
  page->OnFullScreenRsp();
  EXPECT_EQ(players->channels.size(), 2);
  EXPECT_EQ(notices->texts.size(), 2);
  EXPECT_EQ(page->fullScreenCount(), 0);
}

// ---- The compare list --------------------------------------------------------------------------

class ComparePage : public FacePage {
 protected:
  // The picture source dialog answered with local files, then the file
  // dialog with the file; then the busy dialog shows (not run: the answer
  // ends it) when the picture goes to the device.
  void addLocal(const QString& path, bool sent) {
    // The answers are queued in the order in which the dialogs appear, before the click that opens
    // them. The busy dialog is expected only when the picture is sent; a file that is refused must
    // not bring it up.
    qvtest::ModalAnswers answers;
    facetest::answerLocalPicture(answers, path);
    if (sent) answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    ui().m_pBtnAdd->click();
  }
  // Collected anew on each call, because deleting and rebuilding replace the tiles; a list of
  // boxes kept across either could point to tiles that are gone.
  QList<QCheckBox*> tileBoxes() const { return facewidgettest::tileBoxes(*ui().m_pComparePic); }
  QTemporaryDir dir;
};

TEST_F(ComparePage, ALocalPictureIsRegisteredAndTheAnswerFillsTheList) {
  const QString path = dir.filePath("face.png");
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(path));
  addLocal(path, true);
  const QList<SentRequest> adds = sentOf("AI_addCompareFaces");
  ASSERT_EQ(adds.size(), 1);
  const QJsonObject d = adds[0].data();
  EXPECT_EQ(d.value("MsgId").toString(), "Add_ComparePic_VMS");
  EXPECT_EQ(d.value("Count").toInt(), 1);
  EXPECT_EQ(d.value("WithImage").toInt(), 1);
  EXPECT_EQ(d.value("WithFeature").toInt(), 1);
  const QJsonObject record = d.value("FaceInfo").toArray().at(0).toObject();
  EXPECT_EQ(record.value("Id").toInt(), -1);
  EXPECT_EQ(record.value("GrpId").toInt(), 1);
  EXPECT_FALSE(record.contains("Feature"));
  QImage sent;
  // The picture travels as PNG in base64. PNG loses nothing, so the pixel in the middle of the 40
  // by 40 square must come back as exactly the red that was saved.
  ASSERT_TRUE(sent.loadFromData(QByteArray::fromBase64(record.value("Image1").toString().toLatin1()), "PNG"));
  EXPECT_EQ(sent.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_TRUE(page->busyWait()->isWaiting());

  // The device takes the first of two pictures and refuses the second.
  QJsonObject taken = record;
  taken["Id"] = 100001;
  // The answer is made longer than the request to show that codes are matched by position: code 0
  // adds the first record, code 1 drops the second. One accepted picture is enough to end the wait
  // without a notice.
  reply("AI_addCompareFaces", {{"MsgId", "Add_ComparePic_VMS"},
                               {"Count", 2},
                               {"Result", QJsonArray{0, 1}},
                               {"FaceInfo", QJsonArray{taken, record}}});
  EXPECT_EQ(ui().m_pComparePic->count(), 1);
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_TRUE(notices->texts.isEmpty());
}

TEST_F(ComparePage, AFileThatIsNoPictureIsRefusedWithANotice) {
  const QString path = dir.filePath("face.png");
  QFile text(path);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  // The name ends in .png but the content is text, so the refusal has to come from loading the
  // file, not from its extension. It comes before the wait starts, and the notice names the file.
  addLocal(path, false);
  EXPECT_TRUE(sentOf("AI_addCompareFaces").isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  ASSERT_EQ(notices->texts.size(), 1);
  EXPECT_TRUE(notices->texts[0].contains("face.png"));
}

TEST_F(ComparePage, CancelledDialogsSendNothing) {
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    ui().m_pBtnAdd->click();
  }
  // Closing the picture source dialog is silent, while cancelling the file dialog after choosing a
  // local picture gives a notice. The count of 1 further down belongs to that second case alone.
  EXPECT_TRUE(notices->texts.isEmpty());
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
      frame->findChild<AddOptionDialog*>()->localButton()->click();
    });
    answers.answer(QStringLiteral("QFileDialog"), QDialog::Rejected);
    ui().m_pBtnAdd->click();
  }
  EXPECT_EQ(notices->texts.size(), 1);
  EXPECT_TRUE(service.sent.isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
}

TEST_F(ComparePage, SelectAllFollowsTheTilesAndIsRecountedAfterDeleteAndRebuild) {
  for (int id : {101, 102, 103})
    service.m_comparePicList << QJsonObject{{"Id", id}, {"GrpId", 1}, {"Image1", facewidgettest::pictureText(Qt::red)}};
  page->OnAddComparePicFinish(0);
  ASSERT_EQ(tileBoxes().size(), 3);
  QCheckBox* all = ui().m_pChkAll;
  for (QCheckBox* box : tileBoxes()) box->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  // One of three ticked tiles is unticked, so two remain and the box turns partial. The next click
  // must go to all ticked, and only the one after that to none.
  tileBoxes()[1]->click();
  EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
  all->click();  // from partly checked: every tile
  EXPECT_EQ(all->checkState(), Qt::Checked);
  EXPECT_EQ(page->checkedComparePics(), 3);
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  EXPECT_EQ(page->checkedComparePics(), 0);

  // Deleting the checked tile leaves two unchecked ones: the box follows.
  tileBoxes()[0]->click();
  // Both the tiles and the service's list must lose the picture, as the next search sends the
  // service's list. The tick count falls to 0 with the deleted tile, and the select-all box has to
  // follow it.
  ui().m_pBtnDel->click();
  EXPECT_EQ(ui().m_pComparePic->count(), 2);
  EXPECT_EQ(service.m_comparePicList.size(), 2);
  EXPECT_EQ(page->checkedComparePics(), 0);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  // A rebuild shows fresh, unchecked tiles: the box follows them too.
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  page->OnAddComparePicFinish(0);
  EXPECT_EQ(page->checkedComparePics(), 0);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
}

// Pictures of the device: the picture source's second button opens the
// picker (its snapped-face answers routed to it while it runs); persons of a
// group join the compare list at once, snapped faces are registered.
class DevicePictures : public ComparePage {
 protected:
  // The device button, then the picker: its first search answered by the
  // device with `persons` (or, snapped, two snapped faces on the last row),
  // the tiles ticked and OK (or Cancel).
  void pick(const QList<QJsonObject>& persons, const QList<int>& ticks, bool ok = true) {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
      frame->findChild<AddOptionDialog*>()->deviceButton()->click();
    });
    // The picker's first search shows its busy dialog as the picker shows.
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      auto* picker = frame->findChild<SelDevFacePicDialog*>();
      ASSERT_TRUE(picker);
      // While the picker runs the engine type is 1, which keeps its searches apart from the page's
      // own on engine 0. It has to be 0 again once the picker has closed, however it closed.
      EXPECT_EQ(FaceOperateObj::s_EngineType, 1);
      const SelDevFacePicForm& f = *picker->form();
      if (persons.isEmpty()) {
        reply("AI_searchSnapedFaces", {{"MsgId", "VMS"}, {"Count", 2}});
        reply("AI_getSnapedFaces", {{"MsgId", "VMS"}, {"Count", 2}, {"SnapedFaceInfo", QJsonArray{
            QJsonObject{{"UUId", 21}}, QJsonObject{{"UUId", 22}}}}});
        QJsonObject a = fullFace(21, 0, Qt::blue), b = fullFace(22, 0, Qt::blue);
        // Only the first face gets a feature, so the registration test can see both forms: the
        // value passed on and the null for a face without one.
        a["Feature"] = "fa";
        reply("AI_getSnapedFacesById", {{"MsgId", "VMS"}, {"Count", 2}, {"SnapedFaceInfo", QJsonArray{a, b}}});
      } else {
        // Persons come in the same three steps as faces: count, ids, records. The records carry
        // the tag selDev_VMS, which brings them to the picker; under VMS the service would merely
        // keep them, as the name comparison's test shows.
        reply("AI_searchAddedFaces", {{"MsgId", "VMS"}, {"Count", persons.size()}});
        QJsonArray ids;
        for (const QJsonObject& p : persons) ids.append(QJsonObject{{"Id", p.value("Id")}});
        reply("AI_getAddedFaces", {{"MsgId", "VMS"}, {"Count", persons.size()}, {"FaceInfo", ids}});
        QJsonArray page;
        for (const QJsonObject& p : persons) page.append(p);
        reply("AI_getAddedFacesById", {{"MsgId", "selDev_VMS"}, {"Count", page.size()}, {"FaceInfo", page}});
      }
      const QList<QVFaceImageWidget*> tiles = f.m_pSearchPic->tiles();
      // The ticks are tile positions, not ids: {0, 2} of the persons 41, 42 and 43 picks 41 and
      // 43.
      for (int i : ticks) tiles.at(i)->checkBox()->click();
      (ok ? f.m_pBtnOK : f.m_pBtnCancel)->click();
    });
    // A second busy dialog appears only when snapped faces were ticked and confirmed, as only
    // those are sent to the device for registration. Persons, a cancelled picker or an empty
    // selection open none, so no answer is queued for them.
    if (persons.isEmpty() && ok && !ticks.isEmpty()) answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    ui().m_pBtnAdd->click();
  }
  static QJsonObject person(qint64 id, qint64 group) {
    return {{"Id", id}, {"GrpId", group}, {"Name", QStringLiteral("P%1").arg(id)},
            {"Image1", facewidgettest::pictureText(Qt::cyan)}, {"Feature", QStringLiteral("ft%1").arg(id)}};
  }
};

TEST_F(DevicePictures, TwoPersonsOfAGroupJoinTheListWithoutARequest) {
  // Only device 7's group 2 is offered first (group 1 has policy 2).
  device->m_faceGroups[1].insert("Policy", 2);
  pick({person(41, 2), person(42, 2), person(43, 2)}, {0, 2});
  const QList<SentRequest> searches = sentOf("AI_searchAddedFaces");
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(searches[0].data().value("FaceInfo").toArray()[0].toObject().value("GrpId").toInt(), 2);
  EXPECT_TRUE(sentOf("AI_addCompareFaces").isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  ASSERT_EQ(service.m_comparePicList.size(), 2);
  // The person's name is left out: the compare list keeps only the id, group, picture and feature.
  // Comparing the whole object catches an extra member as well as a missing one.
  EXPECT_EQ(service.m_comparePicList[0],
            (QJsonObject{{"Id", 41}, {"GrpId", 2}, {"Image1", person(41, 2).value("Image1")}, {"Feature", "ft41"}}));
  EXPECT_EQ(service.m_comparePicList[1].value("Id").toInt(), 43);
  EXPECT_EQ(ui().m_pComparePic->count(), 2);
  EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
  // Closing the picker stops the search of its own engine, 1, and not that of the page on engine
  // 0.
  EXPECT_EQ(sentOf("AI_stopSearchSnapedFaces").last().data().value("Engine").toArray(), QJsonArray{1});

  // The same persons again: the list keeps one of each.
  pick({person(41, 2), person(42, 2), person(43, 2)}, {0, 1});
  EXPECT_EQ(service.m_comparePicList.size(), 3);
  EXPECT_EQ(ui().m_pComparePic->count(), 3);
}

TEST_F(DevicePictures, SnappedFacesAreRegisteredAsComparePictures) {
  // With no face groups to offer, the picker starts on the snapped faces. These have no person's
  // id, so they go to the device with Id -1, and the page waits for the answer before the list can
  // grow.
  device->m_faceGroups.clear();
  pick({}, {0, 1});
  const QList<SentRequest> adds = sentOf("AI_addCompareFaces");
  ASSERT_EQ(adds.size(), 1);
  EXPECT_EQ(adds[0].data().value("MsgId").toString(), "Add_ComparePic_VMS");
  const QJsonArray records = adds[0].data().value("FaceInfo").toArray();
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].toObject(), (QJsonObject{{"Id", -1}, {"GrpId", 1},
                                                {"Image1", fullFace(21, 0, Qt::blue).value("FaceImage")},
                                                {"Feature", "fa"}}));
  EXPECT_TRUE(records[1].toObject().value("Feature").isNull()) << "a member the face lacks goes as null";
  EXPECT_TRUE(page->busyWait()->isWaiting());
  EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
}

TEST_F(DevicePictures, ACancelledPickerSendsNothing) {
  pick({person(41, 1)}, {0}, false);
  EXPECT_TRUE(sentOf("AI_addCompareFaces").isEmpty());
  EXPECT_TRUE(service.m_comparePicList.isEmpty());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
  // Nothing ticked, OK: nothing either.
  pick({person(41, 1)}, {});
  EXPECT_TRUE(sentOf("AI_addCompareFaces").isEmpty());
  EXPECT_TRUE(service.m_comparePicList.isEmpty());
}

// ---- Name comparison, groups and persons -------------------------------------------------------

TEST_F(FacePage, NameComparisonAsksForTheMatchingPersons) {
  // Names match when they contain the text anywhere, with case counting: "o" finds Bo, Tom and
  // bob, while "b" finds only bob. Anna's id does not fit an int, so a 32-bit conversion on the
  // way would show. A text without a match still sends a request, with an empty array.
  device->m_faceNameIdMap = {{"Bo", 11}, {"Tom", 12}, {"Anna", 8000000000LL}, {"bob", 14}};
  struct Case {
    const char* text;
    QList<qint64> ids;
  };
  // The map's key order ("Anna", "Bo", "Tom", "bob"); case counts.
  for (const Case& c : {Case{"o", {11, 12, 14}}, Case{"Bo", {11}}, Case{"b", {14}}, Case{"nn", {8000000000LL}},
                        Case{"x", {}}}) {
    service.sent.clear();
    page->OnCompareByNameBtnClick(QString::fromLatin1(c.text));
    ASSERT_EQ(service.sent.size(), 1) << c.text;
    const SentRequest& r = service.sent[0];
    EXPECT_EQ(r.type(), "AI_getAddedFacesById");
    EXPECT_EQ(r.dev, device.get());
    const QJsonObject d = r.data();
    EXPECT_EQ(d.value("MsgId").toString(), "VMS");
    EXPECT_TRUE(d.value("FacesId").isArray()) << c.text;
    EXPECT_EQ(facetest::idsOf(d.value("FacesId")), c.ids) << c.text;
    EXPECT_EQ(d.value("SimpleInfo").toInt(-1), 0);
    EXPECT_EQ(d.value("WithImage").toInt(-1), 0);
    EXPECT_EQ(d.value("WithFeature").toInt(-1), 1);
  }
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_TRUE(notices->texts.isEmpty());

  // No text: notice 632 and nothing sent.
  service.sent.clear();
  page->OnCompareByNameBtnClick(QString());
  EXPECT_TRUE(service.sent.isEmpty());
  ASSERT_EQ(notices->texts.size(), 1);
  EXPECT_EQ(notices->texts[0], coreText(632));

  // The answer, tagged "VMS", is kept by the service without a signal.
  QSignalSpy persons(&service, &FaceOperateObj::sendCompareByNameReq);
  reply("AI_getAddedFacesById", {{"MsgId", "VMS"}, {"Count", 1}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 11}}}}});
  EXPECT_EQ(service.m_pageAddedFaceList.size(), 1);
  EXPECT_EQ(persons.size(), 0);
}

TEST_F(FacePage, GroupAndPersonQueries) {
  // Drops whatever was sent before, so that positions 0 and 1 below are the two queries just made.
  service.sent.clear();
  page->getCurDevAlarmGrp();
  page->getCurDevAllFaceName();
  ASSERT_EQ(service.sent.size(), 2);
  EXPECT_EQ(service.sent[0].type(), "AI_getGroupConfig");
  EXPECT_EQ(service.sent[0].data(), (QJsonObject{{"MsgId", "VMS"}, {"TypeFlags", 1}, {"DefaultVal", 0},
                                                 {"WithInternal", 0}, {"SimpleInfo", 1}}));
  EXPECT_EQ(service.sent[1].type(), "AI_searchAddedFaces");
  // The single empty object names no group, so the query is not limited to one. Its answers arrive
  // as a count and then the persons with their names, and the device's map from name to id is
  // filled from the second.
  EXPECT_EQ(service.sent[1].data(), (QJsonObject{{"MsgId", "VMS"}, {"FaceInfo", QJsonArray{QJsonObject()}}}));
  EXPECT_EQ(service.sent[1].dev, device.get());
  EXPECT_FALSE(page->busyWait()->isWaiting());
  // The service's own group query still sends "SimpleInfo" 0.
  service.getGroupInfo(device.get());
  EXPECT_EQ(service.sent[2].data().value("SimpleInfo").toInt(-1), 0);

  // The persons' answers refill the device's names.
  reply("AI_searchAddedFaces", {{"MsgId", "VMS"}, {"Count", 2}});
  reply("AI_getAddedFaces", {{"MsgId", "VMS"}, {"Count", 2}, {"FaceInfo", QJsonArray{
      QJsonObject{{"Id", 5}, {"Name", "Eve"}}, QJsonObject{{"Id", 6}, {"Name", "Max"}}}}});
  EXPECT_EQ(device->m_faceNameIdMap, (QMap<QString, qint64>{{"Eve", 5}, {"Max", 6}}));
}

// ---- The wait and the end ----------------------------------------------------------------------

TEST_F(FacePage, TheGuardEndsAWaitWithoutAnswer) {
  // Set before the search, as the wait starts with the click. The spy can safely be made after the
  // click: the guard's timer fires only in an event loop, and none runs until ended.wait.
  page->busyWait()->setGuardMs(20);
  ui().m_pBtnSearch->click();
  ASSERT_TRUE(page->busyWait()->isWaiting());
  QSignalSpy ended(page->busyWait(), &FaceBusyWait::ended);
  ASSERT_TRUE(ended.wait(2000));
  EXPECT_FALSE(page->busyWait()->isWaiting());
  EXPECT_EQ(ui().m_pLabPage->text(), "/999999");
}

TEST_F(FacePage, DestroyingThePageDuringAWaitEndsItAndStopsTheSearch) {
  ui().m_pBtnSearch->click();
  QPointer<WaitingDialog> dialog = page->busyWait()->dialog();
  ASSERT_TRUE(dialog);
  service.sent.clear();
  // The wait and its dialog must end with the page, or the dialog would be left on screen with
  // nothing to close it. The list of requests was cleared before, so the one stop request found
  // below comes from the destruction.
  page.reset();  // the device deleted while the page waits
  EXPECT_FALSE(dialog);
  const QList<SentRequest> stops = sentOf("AI_stopSearchSnapedFaces");
  ASSERT_EQ(stops.size(), 1);
  EXPECT_EQ(stops[0].data().value("MsgId").toString(), "VMS");
  EXPECT_EQ(stops[0].data().value("Engine").toArray(), QJsonArray{0});
  // Late answers reach no page.
  answerSearch(31);
  EXPECT_EQ(service.m_pageFaceList.size(), 30);
}

// The details' picture is drawn, not only kept: on screen the page shows
// the picture area only when it is repainted.
TEST_F(FacePage, AClickedObjectsPictureIsDrawn) {
  page->resize(1400, 900);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  ui().m_pRadHuman->click();
  // The paints caused by showing the page and changing the mode are worked off here, before the
  // counter is installed, so that what it counts afterwards comes from the click on the object.
  QCoreApplication::processEvents();
  QWidget* picture = ui().m_pHVPicWidget;
  ASSERT_GT(picture->width(), 50);
  ASSERT_GT(picture->height(), 50);
  qvtest::PaintCounter paints;
  picture->installEventFilter(&paints);
  service.m_pageObjList = {QJsonObject{{"UUId", 500001}, {"Chn", 0}, {"StartTime", 0}, {"Type", 1},
                                       {"Background", facewidgettest::pictureText(Qt::yellow)}}};
  page->picClickRsp(500001);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints.paints > 0; }, 5000)) << "the picture area is repainted";
  picture->removeEventFilter(&paints);
}

}  // namespace
