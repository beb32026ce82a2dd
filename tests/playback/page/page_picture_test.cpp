// The playback page's picture mode offscreen on a fake device object: the
// picture search's checks and request, pages of 30 from the total, the page
// buttons and the page box, the wait behind each page, its time-out, and
// the selection surviving a refill. The picture service is the real one;
// the device's replies are handed to it as the device object does.
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/PicturePageFixture.h"
#include "playback/picture/PictureTestSupport.h"
#include "playback/picture/QVPicOperateObj.h"
#include "playback/picture/QVPicPlayBackWidget.h"
#include "playback/picture/QVPlayBackImageWidget.h"
#include "settings/QVSessionState.h"
#include "ui_Widget_Playback.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/views/QvTreeView.h"

namespace pbpage {
namespace {

// The page asks through the fake device, which records each call, and nothing answers by itself: a
// request leaves the page waiting until the test calls reply() or the time-out. reply() goes
// straight into the service, so its effects can be checked on the next line. Requests and notices
// pile up over a test, so loops compare counts taken before and after a step.
class PagePictureTest : public PicturePageTest {
 protected:
  void SetUp() override {
    PicturePageTest::SetUp();
    // What a login to a device with picture playback leaves.
    device()->m_picPlaybackOpen = true;
    // The session's value is the address of m_pictureChannel, so the handle must not outlive the
    // fixture.
    device()->adoptPictureSession(
        DevSessionHandle(device()->m_dev, DevSessionHandle::Kind::FaceParam, &m_pictureChannel));
    // The search takes its device and channels from here; a test changes these two to search with
    // something else checked.
    checks->device = device();
    checks->channels = {0};
  }
  void TearDown() override {
    // An empty handle replaces the one pointing at m_pictureChannel before the base class takes
    // the device down.
    device()->adoptPictureSession(DevSessionHandle());
    PicturePageTest::TearDown();
  }

  // The page is shown first because the tests ask isVisible(), which is false for a child of a
  // window that is not shown. Calling this again in picture mode keeps the mode: a checked radio
  // button stays checked when clicked.
  void pictureMode() {
    page().show();
    ui().m_pRadioImage->click();
  }
  // The page requests the device object was given, parsed ("data").
  QList<QJsonObject> requests() {
    QList<QJsonObject> out;
    for (const FakeDevBase::Call& call : dev().calls(QStringLiteral("sendHumanFaceParam")))
      out.append(QJsonDocument::fromJson(call.text).object().value(QStringLiteral("data")).toObject());
    return out;
  }
  // The first picture index of the last request, none without requests.
  std::optional<int> lastAsked() {
    // The optional keeps "nothing asked" apart from index 0, which is the first page. Compared
    // with a plain int, an empty optional is unequal to every number.
    const QList<QJsonObject> all = requests();
    if (all.isEmpty()) return std::nullopt;
    return all.last().value(QStringLiteral("PicStartIndex")).toInt();
  }
  // The device's answer: total pictures, `count` of them from `first`, as
  // the device object hands it to the service.
  void reply(int total, int count, int first = 0) {
    // The total and the pictures sent are independent: reply(60, 30, 30) reports 60 and carries 30
    // pictures. The last two numbers of each picture's time array count up from `first`, here 0,
    // 30 to 0, 59; index 60 would give 1, 0.
    QJsonArray pictures;
    for (int i = 0; i < count; ++i)
      pictures.append(pictest::pictureObject(pictest::pictureFile(pictest::testImage(QColor(20 + i, 90, 160))), 0,
                                             QJsonArray{24, 5, 1, 8, (first + i) / 60, (first + i) % 60}));
    const QJsonObject root{{QStringLiteral("msgType"), QStringLiteral("PIC_getPicture")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("PicPlayBack")},
                                                                {QStringLiteral("Result"), 0},
                                                                {QStringLiteral("Count"), total},
                                                                {QStringLiteral("Picture"), pictures}}}};
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    service.ParseJsonData(text.constData(), text.size(), device());
  }
  // A picture search in picture mode answered with the first page.
  void searchAndAnswer(int total) {
    // The request must go out before the answer is fed in. A total of 31 sends 30 pictures; a
    // negative one makes qMin negative too, so the loop in reply() does not run and the picture
    // list is empty.
    pictureMode();
    ui().m_pBtnSearch->click();
    reply(total, qMin(total, 30));
  }
  // Either sign counts, the dialog or the page's own flag, so a false result proves both are gone.
  // Tests that need one of them in particular ask for it directly.
  bool waiting() { return page().waitDialog() != nullptr || page().isPicWaiting(); }
  QString label() { return ui().m_pLabPage->text(); }
  QString box() { return ui().m_pEditPage->text(); }
  void pressEnter() { QTest::keyClick(ui().m_pEditPage, Qt::Key_Return); }

 private:
  // Its value is never read here; only its address serves, as the picture session.
  int m_pictureChannel = 0;
};

TEST_F(PagePictureTest, StartsOnTheVideoSideWithThePictureControlsHiddenAndThePictureMarksCleared) {
  page().show();
  EXPECT_TRUE(ui().m_pRadioVideo->isChecked());
  EXPECT_EQ(ui().m_pshowstackedwidget->currentWidget(), ui().m_pVideoWidget);
  // The marks are cleared once while the page is built and shown, before any search.
  EXPECT_EQ(checks->resets, 1);
  // The video tree draws remote-playback marks, the picture tree picture marks.
  EXPECT_EQ(checks->delegateModes, (QList<int>{1, 0}));
  EXPECT_EQ(page().pictureTree()->itemDelegate()->property("mode").toInt(), 0);
  EXPECT_EQ(page().picPages(), 0);
  EXPECT_TRUE(page().pictureGrid()->tiles().isEmpty());
  // The casts give the braced list a single element type, which the loop cannot deduce from
  // labels, edits and buttons mixed. isHidden() asks for each control's own state; a false
  // isVisible() would also result from a hidden parent.
  for (QWidget* w : {static_cast<QWidget*>(ui().m_pLabPage), static_cast<QWidget*>(ui().m_pEditPage),
                     static_cast<QWidget*>(ui().m_pBtnFirst), static_cast<QWidget*>(ui().m_pBtnPrev),
                     static_cast<QWidget*>(ui().m_pBtnNext), static_cast<QWidget*>(ui().m_pBtnLast),
                     static_cast<QWidget*>(ui().m_pBtnBackup)})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  // The page must find this very object through the locator, or the answers reply() gives to
  // `service` would never reach its grid.
  EXPECT_EQ(Model_ServiceLocator::service<QVPicOperateObj>(), &service);
}

TEST_F(PagePictureTest, TheRadioButtonsSwitchBothSidesAndLeaveTheWindowsAlone) {
  pictureMode();
  EXPECT_EQ(ui().m_ptreestackedwidget->currentWidget(), ui().m_pPicBack);
  EXPECT_EQ(ui().m_pshowstackedwidget->currentWidget(), ui().m_pPicWidget);
  EXPECT_TRUE(page().pictureTree()->isVisible());
  EXPECT_TRUE(page().pictureCalendar()->isVisible());
  EXPECT_TRUE(page().pictureGrid()->isVisible());
  ui().m_pRadioVideo->click();
  EXPECT_EQ(ui().m_ptreestackedwidget->currentWidget(), ui().m_pVideoBack);
  EXPECT_EQ(ui().m_pshowstackedwidget->currentWidget(), ui().m_pVideoWidget);
  EXPECT_FALSE(page().pictureGrid()->isVisible());
}

TEST_F(PagePictureTest, InDeviceLoginModeThePictureSideCannotBeReached) {
  // The fixture's page goes first and the recorded modes are cleared, so that what is recorded
  // afterwards comes from the second page alone. The login type is 1 only while that page is
  // constructed and is back at 0 before show(), which keeps later tests unaffected and shows that
  // the constructor makes the choice.
  m_pagePtr.reset();
  checks->delegateModes.clear();
  QVSessionState::setLoginType(1);
  m_pagePtr = std::make_unique<Widget_Playback>(nullptr);
  QVSessionState::setLoginType(0);
  page().show();
  EXPECT_TRUE(ui().m_pRadioImage->isHidden());
  EXPECT_TRUE(ui().m_pRadioVideo->isHidden());
  EXPECT_TRUE(page().pictureTree()->isHidden());
  EXPECT_TRUE(checks->delegateModes.isEmpty()) << "no tree of the group model in device login";
  EXPECT_EQ(ui().m_pshowstackedwidget->currentWidget(), ui().m_pVideoWidget);
}

TEST_F(PagePictureTest, TheSearchInPictureModeAsksTheFirstPageOfTheCheckedChannelsBehindTheWait) {
  check(pbwindow::kDevice, 2);  // a remote-playback check: no record search in picture mode
  checks->channels = {0, 3};
  page().pictureCalendar()->setSelectDate(QDate(2024, 5, 1));
  pictureMode();
  ui().m_pBtnSearch->click();
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 0);
  const QList<QJsonObject> sent = requests();
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject& data = sent[0];
  EXPECT_EQ(data.value(QStringLiteral("StartTime")).toString(),
            QStringLiteral("2024-05-01 ") + page().options()->getStartTime());
  EXPECT_EQ(data.value(QStringLiteral("EndTime")).toString(),
            QStringLiteral("2024-05-01 ") + page().options()->getEndTime());
  EXPECT_EQ(data.value(QStringLiteral("Channel")).toArray(), (QJsonArray{0, 3}));
  // Compared as doubles because JSON numbers are doubles; toInt() would fall back to 0 for a value
  // outside the int range.
  EXPECT_EQ(data.value(QStringLiteral("TypeBits")).toDouble(), double(page().options()->getRecordType(false)));
  EXPECT_EQ(data.value(QStringLiteral("PicStartIndex")).toInt(), 0);
  // The end index is the start plus 30, the same number the next page starts from.
  EXPECT_EQ(data.value(QStringLiteral("PicEndIndex")).toInt(), 30);
  EXPECT_NE(page().waitDialog(), nullptr);
  EXPECT_TRUE(page().isPicWaiting());

  reply(31, 30);
  EXPECT_FALSE(waiting()) << "the grid's fill closes the wait";
  EXPECT_EQ(page().pictureGrid()->tiles().size(), 30);
  EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char(',')).toStdString();
}

TEST_F(PagePictureTest, ASearchThatCannotAskSaysWhyAndSendsNothing) {
  DeviceIteminfo noPictures(true);
  noPictures.m_picPlaybackOpen = false;
  struct Case {
    const char* what;
    DeviceIteminfo* device;
    QList<int> channels;
    int text;
  };
  // Each case passes the checks before its own, so its text names the one that stopped it. The
  // case with the fixture's device stands last, so checks->device no longer points at the local
  // noPictures when the test ends.
  const Case cases[] = {
      {"no device", nullptr, {0}, 1225},
      {"a device without picture playback", &noPictures, {0}, 1226},
      {"no channel", device(), {}, 626},
  };
  pictureMode();
  for (const Case& c : cases) {
    checks->device = c.device;
    checks->channels = c.channels;
    const int before = notices().size();
    ui().m_pBtnSearch->click();
    ASSERT_EQ(notices().size(), before + 1) << c.what;
    EXPECT_EQ(notices().last(), coreText(c.text)) << c.what;
    EXPECT_FALSE(waiting()) << c.what;
  }
  EXPECT_TRUE(requests().isEmpty());
  // The page controls appear with an answer, and none came.
  EXPECT_TRUE(ui().m_pEditPage->isHidden());
}

TEST_F(PagePictureTest, TotalsGiveThePagesOfThirty) {
  struct Case {
    int total;
    int pages;
    const char* label;
  };
  // Pages are the total divided by 30, rounded up: 30 gives 1, 31 gives 2, 61 gives 3. A negative
  // total counts as none; -5 comes right after 61, so it also shows that a full grid of 30 tiles
  // is emptied.
  const Case cases[] = {{0, 0, "/0"}, {1, 1, "/1"}, {30, 1, "/1"}, {31, 2, "/2"}, {60, 2, "/2"},
                        {61, 3, "/3"}, {-5, 0, "/0"}};
  for (const Case& c : cases) {
    const int before = notices().size();
    searchAndAnswer(c.total);
    EXPECT_EQ(page().picPages(), c.pages) << c.total;
    EXPECT_EQ(label(), QString::fromLatin1(c.label)) << c.total;
    EXPECT_EQ(box(), QStringLiteral("1")) << c.total;
    EXPECT_TRUE(ui().m_pEditPage->isVisible()) << c.total;
    EXPECT_TRUE(ui().m_pBtnLast->isVisible()) << c.total;
    EXPECT_FALSE(waiting()) << c.total;
    // No pictures: a notice and an empty grid.
    const bool none = c.pages == 0;
    EXPECT_EQ(notices().size(), before + (none ? 1 : 0)) << c.total;
    if (none) { EXPECT_EQ(notices().last(), coreText(1224)); }
    EXPECT_EQ(page().pictureGrid()->tiles().size(), qMax(0, qMin(c.total, 30))) << c.total;
  }
}

TEST_F(PagePictureTest, PageButtonsAskForTheirPageOrNothing) {
  struct Case {
    const char* button;
    int from;  // the page shown before, 0-based
    int asks;  // the page asked for, -1: nothing
    const char* box;
  };
  // Only Prev on the first page and Next on the last ask for nothing. First and Last ask again
  // even when their page is already shown. Pages count from 0 here, while the box counts from 1.
  const Case cases[] = {
      {"m_pBtnPrev", 0, -1, "1"}, {"m_pBtnNext", 1, -1, "2"}, {"m_pBtnLast", 0, 1, "2"}, {"m_pBtnLast", 1, 1, "2"},
      {"m_pBtnFirst", 0, 0, "1"}, {"m_pBtnFirst", 1, 0, "1"}, {"m_pBtnNext", 0, 1, "2"}, {"m_pBtnPrev", 1, 0, "1"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.button) + " from page " + std::to_string(c.from);
    searchAndAnswer(60);
    // Page 1 is reached as an operator would, and its answer closes the wait, so any wait seen
    // later belongs to the button under test.
    if (c.from == 1) {
      ui().m_pBtnNext->click();
      reply(60, 30, 30);
    }
    ASSERT_EQ(page().picCurrentPage(), c.from) << what;
    ASSERT_FALSE(waiting()) << what;
    const int sentBefore = requests().size();
    button(c.button)->click();
    if (c.asks < 0) {
      EXPECT_EQ(requests().size(), sentBefore) << what;
      EXPECT_FALSE(waiting()) << what << ": no wait opened";
    } else {
      ASSERT_EQ(requests().size(), sentBefore + 1) << what;
      EXPECT_EQ(lastAsked(), 30 * c.asks) << what;
      EXPECT_EQ(requests().last().value(QStringLiteral("PicEndIndex")).toInt(), 30 * c.asks + 30) << what;
      EXPECT_NE(page().waitDialog(), nullptr) << what;
      reply(60, 30, 30 * c.asks);
      EXPECT_FALSE(waiting()) << what;
    }
    EXPECT_EQ(page().picCurrentPage(), c.asks < 0 ? c.from : c.asks) << what;
    EXPECT_EQ(box(), QString::fromLatin1(c.box)) << what;
  }
}

TEST_F(PagePictureTest, TheTypedPageIsAskedForOnEnter) {
  struct Case {
    const char* typed;
    int asks;  // -1: nothing
    int notice;  // 0: none
  };
  // With 60 pictures there are two pages. A number past the end, 3, is dropped silently, while 0,
  // an empty box and a non-number each bring notice 195.
  const Case cases[] = {{"2", 1, 0}, {"1", 0, 0}, {"3", -1, 0}, {"0", -1, 195}, {"", -1, 195}, {"x", -1, 195}};
  searchAndAnswer(60);
  for (const Case& c : cases) {
    const int sentBefore = requests().size();
    const int noticesBefore = notices().size();
    // Text set directly: the box's validator keeps an operator from typing
    // some of these.
    ui().m_pEditPage->setText(QString::fromLatin1(c.typed));
    pressEnter();
    if (c.asks < 0) {
      EXPECT_EQ(requests().size(), sentBefore) << c.typed;
      EXPECT_FALSE(waiting()) << c.typed;
    } else {
      ASSERT_EQ(requests().size(), sentBefore + 1) << c.typed;
      EXPECT_EQ(lastAsked(), 30 * c.asks) << c.typed;
      // The current page moves with the request, before the answer is in.
      EXPECT_EQ(page().picCurrentPage(), c.asks) << c.typed;
      reply(60, 30, 30 * c.asks);
    }
    if (c.notice == 0) {
      EXPECT_EQ(notices().size(), noticesBefore) << c.typed;
    } else {
      ASSERT_EQ(notices().size(), noticesBefore + 1) << c.typed;
      EXPECT_EQ(notices().last(), coreText(c.notice)) << c.typed;
    }
  }
  // The box takes digits only, no sign.
  ui().m_pEditPage->clear();
  QTest::keyClicks(ui().m_pEditPage, QStringLiteral("-x2"));
  EXPECT_EQ(box(), QStringLiteral("2"));
}

TEST_F(PagePictureTest, WithoutPicturesThePageButtonsAndEnterOnlySaySo) {
  searchAndAnswer(0);
  ASSERT_EQ(page().picPages(), 0);
  const int sentBefore = requests().size();
  for (const char* name : {"m_pBtnFirst", "m_pBtnPrev", "m_pBtnNext", "m_pBtnLast"}) {
    const int before = notices().size();
    button(name)->click();
    ASSERT_EQ(notices().size(), before + 1) << name;
    EXPECT_EQ(notices().last(), coreText(1224)) << name;
  }
  // 1 would be a good page number if there were pictures, so the notice is about the missing
  // pictures and not the number.
  ui().m_pEditPage->setText(QStringLiteral("1"));
  const int before = notices().size();
  pressEnter();
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().last(), coreText(1224));
  EXPECT_EQ(requests().size(), sentBefore);
  EXPECT_FALSE(waiting());
}

TEST_F(PagePictureTest, EnterOnTheVideoSideDoesNothingHere) {
  searchAndAnswer(60);
  // The box holds a page that exists, so an Enter wrongly handled on the video side would show up
  // as a request.
  ui().m_pEditPage->setText(QStringLiteral("2"));
  ui().m_pRadioVideo->click();
  const int sentBefore = requests().size();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The event starts out accepted, so finding it unaccepted afterwards means it was ignored on the
  // way.
  enter.accept();
  QApplication::sendEvent(&page(), &enter);
  EXPECT_FALSE(enter.isAccepted()) << "the key travels on";
  EXPECT_EQ(requests().size(), sentBefore);
  EXPECT_FALSE(waiting());
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(PagePictureTest, OnlyANewSearchGoesBackToPageOne) {
  // 90 pictures make three pages and Last asks from index 60. The page reply then reports 95,
  // which would be four pages, but the label stays at /3: only a search's own answer sets the page
  // count.
  searchAndAnswer(90);
  ui().m_pBtnLast->click();
  // Page replies report the total again; the page stays where it went.
  reply(95, 30, 60);
  EXPECT_EQ(page().picCurrentPage(), 2);
  EXPECT_EQ(box(), QStringLiteral("3"));
  EXPECT_EQ(label(), QStringLiteral("/3"));
  searchAndAnswer(35);
  EXPECT_EQ(page().picCurrentPage(), 0);
  EXPECT_EQ(box(), QStringLiteral("1"));
  EXPECT_EQ(label(), QStringLiteral("/2"));
}

TEST_F(PagePictureTest, ARefusedPageKeepsTheTilesAndItsWaitEndsByTheTimeOut) {
  searchAndAnswer(60);
  ui().m_pBtnNext->click();
  ASSERT_TRUE(page().isPicWaiting());
  // The device refuses: the service takes nothing, the grid keeps page 1.
  const QByteArray refusal =
      R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Result":3,"Count":0}})";
  service.ParseJsonData(refusal.constData(), refusal.size(), device());
  EXPECT_EQ(page().pictureGrid()->tiles().size(), 30);
  EXPECT_NE(page().waitDialog(), nullptr);
  const int before = notices().size();
  // Called directly instead of waiting for the timer. The refusal did not close the wait, so this
  // is what ends it.
  page().pictureSearchTimeOut();
  EXPECT_FALSE(waiting());
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().last(), coreText(1224));
  // A second time-out says nothing more.
  page().pictureSearchTimeOut();
  EXPECT_EQ(notices().size(), before + 1);
}

TEST_F(PagePictureTest, ALateReplyFillsTheGridButClosesNoOtherWait) {
  searchAndAnswer(60);
  ui().m_pBtnNext->click();
  page().pictureSearchTimeOut();
  // The page's own wait must be gone here, so that the dialog found at the end can only be the one
  // opened next.
  ASSERT_FALSE(waiting());
  // Another search's wait is open when the late page arrives.
  page().StartWaitForDialg();
  reply(60, 30, 30);
  EXPECT_EQ(page().pictureGrid()->tiles().size(), 30);
  EXPECT_NE(page().waitDialog(), nullptr);
  page().StopWaitForDialg();
}

// The selection is one static pointer shared by the tiles, so emptying the grid has to clear it
// too. `second` is not used again after the empty reply.
TEST_F(PagePictureTest, AnEmptyReplyAfterASelectionLeavesNoSelection) {
  searchAndAnswer(60);
  QVPlayBackImageWidget* second = page().pictureGrid()->tiles().at(1);
  QTest::mouseClick(second, Qt::LeftButton);
  ASSERT_EQ(QVPlayBackImageWidget::selected(), second);
  ui().m_pBtnNext->click();
  reply(0, 0);
  EXPECT_TRUE(page().pictureGrid()->tiles().isEmpty());
  EXPECT_EQ(QVPlayBackImageWidget::selected(), nullptr);
  EXPECT_EQ(notices().last(), coreText(1224));
  EXPECT_FALSE(waiting());
  // The next fill selects its own first tile, and a click moves it on.
  ui().m_pBtnFirst->click();
  reply(60, 30);
  ASSERT_EQ(page().pictureGrid()->tiles().size(), 30);
  EXPECT_EQ(QVPlayBackImageWidget::selected(), page().pictureGrid()->tiles().at(0));
  QTest::mouseClick(page().pictureGrid()->tiles().at(2), Qt::LeftButton);
  EXPECT_EQ(QVPlayBackImageWidget::selected(), page().pictureGrid()->tiles().at(2));
}

}  // namespace
}  // namespace pbpage
