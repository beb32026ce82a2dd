// The page's clip, download and fisheye commands offscreen on fake device
// objects: the spans a clip hands to the download by time (one row and four
// rows, marked in either direction), the refusals that keep clip mode on,
// the download by file on the time line's own list, and the fisheye window
// taking the grid's place and giving it back, and going with the page's
// parts when the page closes while it plays.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/PageFixture.h"
#include "playbackparts/TimeLineView.h"
#include "settings/QVAppSettings.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/controls/QVWidgetAction.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/SSToolButton.h"
#include "widgets/views/Widget_SearchBox.h"

namespace pbpage {
namespace {

constexpr int kTimeLineWidth = 1400;  // 100 pixels per two-hour tick: 72 s a pixel

// A cut as the download-by-time dialog received it.
struct SeenCut {
  int window;
  DateTime begin, end;
  qvChannelData* channel;
  QList<_recfile_info_t>* files;
};

class PageCommands : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    showPage();
  }

  // The page again, built with the fisheye edition flag as given.
  void rebuild(bool fisheye) {
    QVAppSettings::instance()->setEdition(QVEditionFlag::fisheyeEdition, fisheye);
    m_pagePtr.reset();
    m_pagePtr = std::make_unique<Widget_Playback>(nullptr);
    showPage();
  }

  void showPage() {
    page().timeCtrl()->setFixedWidth(kTimeLineWidth);
    page().resize(1800, 800);
    page().show();
  }

  // Window at list position n (its index is n) with a channel of the device,
  // the search's start information and a record from 08:00 to 12:00.
  Widget_Playback_Video* withRecords(int n, quint64 deviceId = pbwindow::kDevice) {
    Widget_Playback_Video* w = at(n);
    w->setChannel(channel(deviceId, quint64(n)));
    w->setStartRecoedInfo(QString::fromLatin1(pbwindow::kBegin), QString::fromLatin1(pbwindow::kEnd),
                          QStringLiteral("main stream"), 4294967295ull);
    page().timeCtrl()->AddWndRecTime(n, pbtest::record(QTime(8, 0), QTime(12, 0)));
    return w;
  }

  int xOf(const QTime& t) const {
    return m_pagePtr->timeCtrl()->ChangeTimeToPos(t.hour(), t.minute(), t.second()) + TimeLine::kScaleLeft;
  }
  // Marks from one time to another on the time line, down to row bottomRow.
  void mark(const QTime& from, const QTime& to, int bottomRow) {
    Widget_Playback_TimeCtrl* line = page().timeCtrl();
    pbtest::render(line);  // painting notes the rows with records
    // A null start presses left of the scale, where the line reads no time.
    pbtest::drag(line, {from.isValid() ? xOf(from) : 60, 40}, {{xOf(to), 35 + 25 * bottomRow}});
  }

  QWidget* child(const char* name) { return page().findChild<QWidget*>(QString::fromLatin1(name)); }
  QStackedWidget* stack() { return page().findChild<QStackedWidget*>(QStringLiteral("m_pVideosStackedWidget")); }
  SSToolButton* clipButton() { return static_cast<SSToolButton*>(button("m_pBtnClipVideo")); }
  bool clipButtonLooksOn() {
    return clipButton()->imagePath().contains(QStringLiteral("preview/SaveView")) &&
           clipButton()->toolTip() == coreText(224);
  }
  bool clipButtonLooksOff() {
    return clipButton()->imagePath().contains(QStringLiteral("playback/Cut")) &&
           clipButton()->toolTip() == coreText(41);
  }

  // Presses the clip button to finish, collecting the cuts of the dialog
  // that opens (the answer closes it); expectDialog false: none may open.
  QVector<SeenCut> finishClip(bool expectDialog) {
    QVector<SeenCut> seen;
    qvtest::ModalAnswers answers;
    if (expectDialog) {
      answers.answer(QStringLiteral("Dialog_Base"), [&seen](QDialog* d) {
        auto* body = qobject_cast<Widget_Playback_DownloadRecord_Cut*>(static_cast<Dialog_Base*>(d)->getMainWidget());
        EXPECT_NE(body, nullptr);
        for (int i = 0; body != nullptr && i < body->cutCount(); ++i) {
          const QVDownload_Cut& c = body->cutInfo(i);
          seen.append({c.nWndIndex, c.beginTime, c.endTime, c.pChannel, c.pRecFiles});
        }
        d->done(-1);
      });
    }
    clipButton()->click();
    EXPECT_EQ(answers.pending(), 0) << "no dialog opened";
    return seen;
  }

  DateTime onSelectedDay(const QTime& t) {
    const QDate day = *page().calendar()->getSelectDate();
    return Model_ServiceLocator::getDateTime(QDateTime(day, t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  }
};

bool same(const DateTime& a, const DateTime& b) { return Widget_Playback_TimeCtrl::compareTime(a, b) == 0; }

TEST_F(PageCommands, OneRowRightToLeftGivesOneCutOfTheCurrentWindowInTimeOrder) {
  page().SetScreenLayout(10);  // sixteen windows: one time line row
  Widget_Playback_Video* w = withRecords(5);
  w->setSelected(true);
  ASSERT_TRUE(page().timeCtrl()->isSingleRow());
  ASSERT_EQ(page().timeCtrl()->GetCurSelWnd_(), 5);

  clipButton()->click();
  EXPECT_TRUE(page().isClipVideo());
  EXPECT_TRUE(page().timeCtrl()->isClipMode());
  EXPECT_TRUE(clipButtonLooksOn());
  mark(QTime(9, 30), QTime(8, 0), 0);
  const QVector<SeenCut> cuts = finishClip(true);
  ASSERT_EQ(cuts.size(), 1);
  EXPECT_TRUE(same(cuts[0].begin, onSelectedDay(QTime(8, 0))));
  EXPECT_TRUE(same(cuts[0].end, onSelectedDay(QTime(9, 30))));
  EXPECT_EQ(cuts[0].channel, w->getChannel());
  EXPECT_EQ(cuts[0].files, page().timeCtrl()->getAllRecFiles(5)) << "the time line's own list";
  EXPECT_FALSE(page().isClipVideo());
  EXPECT_FALSE(page().timeCtrl()->isClipMode());
  EXPECT_FALSE(page().timeCtrl()->hasClipSelection());
  EXPECT_TRUE(clipButtonLooksOff());
}

TEST_F(PageCommands, FourRowsGiveOneCutPerCoveredWindowWithRecordsInWindowOrder) {
  struct Case {
    const char* name;
    QVector<int> withRecords;
    int bottomRow;
    QVector<int> cutWindows;
  };
  const Case cases[] = {
      {"windows 0 and 2 covered", {0, 2}, 3, {0, 2}},
      {"the drag covers rows 0 and 1 only", {0, 2}, 1, {0}},
      {"every window covered", {0, 1, 2, 3}, 3, {0, 1, 2, 3}},
      // Window 4 has a row only in the single-row view: it never takes part.
      {"window 4 with records", {0, 4}, 3, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rebuild(false);
    ASSERT_FALSE(page().timeCtrl()->isSingleRow());
    for (int n : c.withRecords) withRecords(n);
    at(0)->setSelected(true);
    clipButton()->click();
    mark(QTime(8, 0), QTime(10, 0), c.bottomRow);
    const QVector<SeenCut> cuts = finishClip(true);
    ASSERT_EQ(cuts.size(), c.cutWindows.size());
    for (int i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i].window, c.cutWindows[i]);
      EXPECT_EQ(cuts[i].channel, page().getVideoChannel(c.cutWindows[i]));
      EXPECT_EQ(cuts[i].files, page().timeCtrl()->getAllRecFiles(c.cutWindows[i]));
      EXPECT_TRUE(same(cuts[i].begin, onSelectedDay(QTime(8, 0))));
      EXPECT_TRUE(same(cuts[i].end, onSelectedDay(QTime(10, 0))));
    }
    EXPECT_FALSE(page().isClipVideo());
  }
}

TEST_F(PageCommands, RefusedSpansKeepClipModeOnWithTheirNotice) {
  struct Case {
    const char* name;
    bool singleRow;
    bool otherBackEndInWindow1;
    bool markSpan;  // false: nothing marked yet
    QTime from, to;
    int notice;  // 0: none
    bool clipModeStays;
  };
  const Case cases[] = {
      {"one row, equal ends", true, false, true, QTime(9, 0), QTime(9, 0), 1179, true},
      {"one row, nothing marked", true, false, false, {}, {}, 1179, true},
      {"one row, started left of the scale", true, false, true, QTime(), QTime(9, 0), 1179, true},
      {"one row, device of another back end", true, true, true, QTime(8, 0), QTime(9, 0), 1170, true},
      {"four rows, another back end in window 1", false, true, true, QTime(8, 0), QTime(9, 0), 1170, true},
      // Four rows: equal ends skip every window silently; clip mode ends.
      {"four rows, equal ends", false, false, true, QTime(9, 0), QTime(9, 0), 0, false},
      {"four rows, nothing marked", false, false, false, {}, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rebuild(false);
    device(pbwindow::kOtherDevice)->m_factoryType = 1;
    if (c.singleRow) {
      page().SetScreenLayout(10);
      withRecords(1, c.otherBackEndInWindow1 ? pbwindow::kOtherDevice : pbwindow::kDevice)->setSelected(true);
    } else {
      withRecords(0)->setSelected(true);
      withRecords(1, c.otherBackEndInWindow1 ? pbwindow::kOtherDevice : pbwindow::kDevice);
    }
    clipButton()->click();
    if (c.markSpan) {
      // An equal span: press and release at the same x, dragged down.
      mark(c.from, c.to, 3);
      ASSERT_EQ(page().timeCtrl()->getCutStartTime(), c.from);
      ASSERT_EQ(page().timeCtrl()->getCutEndTime(), c.to);
    }
    const int before = notices().size();
    EXPECT_TRUE(finishClip(false).isEmpty());
    if (c.notice != 0) {
      ASSERT_EQ(notices().size(), before + 1);
      EXPECT_EQ(notices().last(), coreText(c.notice));
    } else {
      EXPECT_EQ(notices().size(), before);
    }
    EXPECT_EQ(page().isClipVideo(), c.clipModeStays);
    EXPECT_EQ(clipButtonLooksOn(), c.clipModeStays);
    EXPECT_EQ(page().timeCtrl()->isClipMode(), c.clipModeStays);
  }
  device(pbwindow::kOtherDevice)->m_factoryType = 0;
}

TEST_F(PageCommands, ClipButtonDoesNothingForAWindowWithoutRecords) {
  withRecords(0)->setSelected(true);
  for (bool clipModeOn : {false, true}) {
    SCOPED_TRACE(clipModeOn);
    at(1)->setSelected(true);  // no records
    clipButton()->click();
    EXPECT_EQ(page().isClipVideo(), clipModeOn);
    EXPECT_EQ(clipButtonLooksOn(), clipModeOn);
    // Clip mode on for the next round, from a window with records.
    at(0)->setSelected(true);
    if (!clipModeOn) clipButton()->click();
  }
  EXPECT_TRUE(page().isClipVideo());
}

TEST_F(PageCommands, TheTimeLinesResetEndsThePagesClipMode) {
  struct Case {
    const char* name;
    bool resize;  // else a click beside the marked span
  };
  for (const Case& c : {Case{"a click without a new span", false}, Case{"the time line resized", true}}) {
    SCOPED_TRACE(c.name);
    rebuild(false);
    withRecords(0)->setSelected(true);
    clipButton()->click();
    mark(QTime(8, 0), QTime(10, 0), 3);
    ASSERT_TRUE(page().timeCtrl()->hasClipSelection());
    if (c.resize)
      page().timeCtrl()->setFixedWidth(kTimeLineWidth + 100);
    else
      pbtest::drag(page().timeCtrl(), {xOf(QTime(11, 0)), 40}, {});
    QApplication::processEvents();
    EXPECT_FALSE(page().isClipVideo());
    EXPECT_TRUE(clipButtonLooksOff());
    EXPECT_FALSE(page().timeCtrl()->hasClipSelection());
  }
}

TEST_F(PageCommands, DownloadOpensTheFileDialogOnTheTimeLinesListOrTellsThereAreNoFiles) {
  withRecords(2);
  page().timeCtrl()->AddWndRecTime(2, pbtest::record(QTime(13, 0), QTime(14, 0)));
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    at(n)->setSelected(true);
    const int before = notices().size();
    int rows = -1;
    int checkedState = -1, uncheckedState = -1;
    qvtest::ModalAnswers answers;
    if (n == 2) {
      answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* d) {
        auto* body =
            qobject_cast<Widget_Playback_DownloadRecord_File*>(static_cast<Dialog_Base*>(d)->getMainWidget());
        EXPECT_NE(body, nullptr);
        if (body != nullptr) {
          rows = body->model()->rowCount();
          // Checking a row marks the record itself as waiting.
          body->model()->setData(body->model()->index(1, 0), 2, QVPBDownloadFileModel::CheckedRole);
          checkedState = page().timeCtrl()->getAllRecFiles(2)->at(1).nDownloadState;
          uncheckedState = page().timeCtrl()->getAllRecFiles(2)->at(0).nDownloadState;
        }
        d->done(-1);
      });
    }
    page().onBtnDownloadClicked();
    EXPECT_EQ(answers.pending(), 0);
    if (n == 1) {
      ASSERT_EQ(notices().size(), before + 1);
      EXPECT_EQ(notices().last(), coreText(824));
    } else {
      EXPECT_EQ(notices().size(), before);
      EXPECT_EQ(rows, 2);
      EXPECT_EQ(checkedState, QVPBDownloadFileModel::Waiting);
      EXPECT_EQ(uncheckedState, QVPBDownloadFileModel::Unchecked);
      EXPECT_EQ(page().timeCtrl()->getAllRecFiles(2)->at(1).nDownloadState, QVPBDownloadFileModel::Unchecked)
          << "closing the dialog puts the records back";
    }
  }
}

TEST_F(PageCommands, WithoutTheFisheyeEditionThereIsNoFisheyeWindow) {
  EXPECT_EQ(page().fisheye(), nullptr);
  EXPECT_TRUE(button("m_pBtnFisheye")->isHidden());
  EXPECT_FALSE(page().grid()->fisheyeAction()->isVisible());
  rebuild(true);
  ASSERT_NE(page().fisheye(), nullptr);
  EXPECT_FALSE(button("m_pBtnFisheye")->isHidden());
  EXPECT_EQ(stack()->indexOf(page().fisheye()), 1);
}

TEST_F(PageCommands, FisheyeTakesTheCurrentWindowsChannelInPlaceOfTheGridAndGivesTheGridBack) {
  rebuild(true);
  Widget_Playback_Video* w0 = withRecords(0);
  Widget_Playback_Video* w3 = withRecords(3);
  withRecords(1);  // not playing
  w0->play();
  w3->play();
  ASSERT_TRUE(w0->m_bPlaying && w3->m_bPlaying);
  w3->setSelected(true);
  page().setControlBtnEnable(true);
  ASSERT_TRUE(button("m_pBtnFisheye")->isEnabled());
  button("m_pBtnFisheye")->click();

  Widget_Playback_Fisheye* fish = page().fisheye();
  for (Widget_Playback_Video* w : page().windows()) EXPECT_FALSE(w->m_bPlaying);
  EXPECT_EQ(fish->videoWidget()->getChannel(), w3->getChannel());
  EXPECT_EQ(fish->videoWidget()->getWndIndex(), 3);
  EXPECT_TRUE(fish->videoWidget()->m_bPlaying);
  EXPECT_EQ(fish->timeLine()->getAllRecFilesCount(3), 1) << "the window's records on its own line";
  EXPECT_EQ(stack()->currentWidget(), fish);
  EXPECT_TRUE(page().timeCtrl()->isHidden());
  EXPECT_TRUE(child("m_pLayoutLeft")->isHidden());
  EXPECT_TRUE(child("m_pControlBar")->isHidden());

  static_cast<QAbstractButton*>(fish->control("fisheyeBtn"))->click();
  EXPECT_FALSE(fish->videoWidget()->m_bPlaying);
  EXPECT_EQ(stack()->currentWidget(), page().grid());
  EXPECT_FALSE(page().timeCtrl()->isHidden());
  EXPECT_FALSE(child("m_pLayoutLeft")->isHidden());
  EXPECT_FALSE(child("m_pControlBar")->isHidden());
  EXPECT_TRUE(w0->m_bPlaying) << "resumed";
  EXPECT_TRUE(w3->m_bPlaying) << "resumed";
  EXPECT_FALSE(at(1)->m_bPlaying) << "was not playing";
}

// The page deletes its fisheye window with the parts it made, while it is
// still whole: the window, shown with a playing channel, goes before the
// page's search box (and not among the page's children once the page is
// half gone).
TEST_F(PageCommands, ClosingThePageWhileTheFisheyeWindowPlaysDeletesItWithThePagesParts) {
  rebuild(true);
  Widget_Playback_Video* w3 = withRecords(3);
  w3->play();
  w3->setSelected(true);
  page().setControlBtnEnable(true);
  button("m_pBtnFisheye")->click();
  Widget_Playback_Fisheye* fish = page().fisheye();
  ASSERT_TRUE(fish->videoWidget()->m_bPlaying);
  ASSERT_EQ(stack()->currentWidget(), fish);
  QPointer<Widget_SearchBox> search = page().findChild<Widget_SearchBox*>();
  ASSERT_FALSE(search.isNull());
  bool fishGone = false;
  bool searchBoxThen = false;
  QObject::connect(fish, &QObject::destroyed, [&] {
    fishGone = true;
    searchBoxThen = !search.isNull();
  });
  m_pagePtr.reset();
  EXPECT_TRUE(fishGone);
  EXPECT_TRUE(searchBoxThen) << "the fisheye window goes before the search box, as the page's own part";
}

TEST_F(PageCommands, FisheyeIsRefusedForAnotherBackEndAndIgnoredForAWindowThatDoesNotPlay) {
  struct Case {
    const char* name;
    quint64 deviceId;
    bool play;
    int notice;
  };
  const Case cases[] = {
      {"another back end", pbwindow::kOtherDevice, true, 1147},
      {"not playing", pbwindow::kDevice, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rebuild(true);
    device(pbwindow::kOtherDevice)->m_factoryType = 1;
    Widget_Playback_Video* w = withRecords(2, c.deviceId);
    if (c.play) w->play();
    ASSERT_EQ(w->m_bPlaying, c.play);
    w->setSelected(true);
    const int before = notices().size();
    page().onBtnFisheyeClicked();
    EXPECT_EQ(w->m_bPlaying, c.play) << "not stopped";
    EXPECT_EQ(stack()->currentWidget(), page().grid());
    EXPECT_EQ(notices().size(), before + (c.notice != 0 ? 1 : 0));
    if (c.notice != 0 && !notices().isEmpty()) { EXPECT_EQ(notices().last(), coreText(c.notice)); }
    w->stop();
  }
  device(pbwindow::kOtherDevice)->m_factoryType = 0;
}

}  // namespace
}  // namespace pbpage
