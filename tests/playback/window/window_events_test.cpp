// What reaches a playback window from outside: the session's statuses
// (event 1006), the selection by the page or a click with the hand-over of
// the sound, and the device's logout for the whole device or one channel.
#include <QSignalSpy>

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "widgets/video/Widget_Video.h"
#include "playback/window/WindowFixture.h"
#include "events/EventTypes.h"

namespace pbwindow {
namespace {

using WindowEvents = WindowTest;

// One status text of the session and what an independently playing window does with it. In
// synchronous playback ends has no effect, while notice applies to both modes.
struct StatusCase {
  const char* status;
  bool ends;
  const char* notice;  // or null
};

// Runs each status twice, first independent, then synchronous. For "device playback" these are
// rounds 4 and 5: window 0 stops, emits otherClientPbNow once and shows T1146; window 1 shows
// T1146 too but plays on and emits nothing.
TEST_F(WindowEvents, StatusesThatEndThePlaybackStopTheWindow) {
  const StatusCase cases[] = {
      {"record no data", true, nullptr},
      {"file play end", true, nullptr},
      {"device playback", true, "T1146"},
      {"create decoder failed", true, "T1227"},
      {"open stream success", false, nullptr},
      {"not enough bandwidth", false, nullptr},
      {"Record No Data", false, nullptr},  // case-sensitive
      {"fisheye frame", false, nullptr},
  };
  int index = 0;
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    for (bool sync : {false, true}) {
      SCOPED_TRACE(sync ? "synchronous" : "independent");
      // The third argument false leaves the window unplayed, so that the synchronous flag can be
      // set before play().
      Widget_Playback_Video* w = ready(index % 4, quint64(index), false);
      w->m_bSyncPlay = sync;
      w->play();
      ASSERT_TRUE(w->m_bPlaying);
      // The notices add up over all rounds, so each round compares only those that came after this
      // count.
      const int noticesBefore = notices().size();
      QSignalSpy ended(w, &Widget_Playback_Video::otherClientPbNow);
      dev().postPlaybackStatus(w->session(), QString::fromLatin1(c.status), qint64(index));
      deliver();
      // Both conditions are needed: an ending status and a window that plays on its own.
      const bool stops = c.ends && !sync;
      EXPECT_EQ(w->m_bPlaying, !stops);
      EXPECT_EQ(ended.size(), stops ? 1 : 0);
      // The notice shows in synchronous playback too; the page ends that one.
      if (c.notice) {
        EXPECT_EQ(notices().mid(noticesBefore), QStringList{QString::fromLatin1(c.notice)});
      } else {
        EXPECT_EQ(notices().size(), noticesBefore);
      }
      // The synchronous rounds and the harmless statuses leave the window playing, so it is
      // stopped here before its slot comes round again four rounds later.
      if (w->m_bPlaying) w->stop();
      ++index;
    }
  }
}

// The empty object does parse but holds no status; the other texts yield no object at all, the
// last because it is cut off. All of them go to the same window, which must still be playing for
// the next one to prove anything.
TEST_F(WindowEvents, PayloadsThatAreNoObjectAreIgnored) {
  Widget_Playback_Video* w = ready(0, 0);
  for (const QByteArray& text : {QByteArray(), QByteArray("{}"), QByteArray("[\"file play end\"]"),
                                 QByteArray("file play end"), QByteArray("{\"status\":")}) {
    dev().postText(w->session(), EVT_PLAYBACK_STATUS, text);
    deliver();
    EXPECT_TRUE(w->m_bPlaying) << text.constData();
  }
  // Another event type with an ending status is not a status.
  dev().postText(w->session(), EVT_PREVIEW_STATUS, QByteArray("{\"status\":\"file play end\"}"));
  deliver();
  // The same status text would have stopped this independent window had it come as
  // EVT_PLAYBACK_STATUS, so the event type alone makes the difference.
  EXPECT_TRUE(w->m_bPlaying);
}

TEST_F(WindowEvents, FisheyeWindowReportsTheSwitchToFisheyeFrames) {
  Widget_Playback_Video* w = ready(0, 0, false);
  w->m_bFisheyeWnd = true;
  w->play();
  QSignalSpy changed(w, &Widget_Playback_Video::fisheyeModeFrameChanged);
  for (const char* status : {"normal frame", "fisheye frame", "fisheye frame", "normal frame", "fisheye frame"})
    dev().postPlaybackStatus(w->session(), QString::fromLatin1(status), 0);
  deliver();
  // Only a change into fisheye frames counts: the second and the fifth status. The third repeats
  // the mode already reached, and the two normal frames are not reported.
  EXPECT_EQ(changed.size(), 2);
  EXPECT_TRUE(w->m_bPlaying);
}

TEST_F(WindowEvents, OnlyTheSelectedWindowKeepsItsSound) {
  Widget_Playback_Video* first = ready(0, 0);
  Widget_Playback_Video* second = ready(1, 1);
  QSignalSpy index(second, &Widget_Playback_Video::curIndexChanged);
  QSignalSpy firstSound(first, &Widget_Playback_Video::updateVideoSound);
  first->setSelected(true);
  first->openSound();
  ASSERT_TRUE(first->m_bSoundOn);
  EXPECT_TRUE(first->isSelectWnd());
  EXPECT_TRUE(first->styleSheet().contains(QStringLiteral("rgb(255,153,0)")));
  // Drops the call that opened the sound, so that the one call counted below is the closing one.
  dev().clearCalls();

  // Selecting a window silences the one selected before it: the device gets value 0 for the
  // session of first, not of second.
  second->setSelected(true);
  const QList<FakeDevBase::Call> calls = dev().calls(QStringLiteral("soundControl"));
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].session, first->session());
  EXPECT_EQ(calls[0].value, 0);
  EXPECT_FALSE(first->m_bSoundOn);
  // One signal came from opening the sound and one from the hand-over, the last one carrying
  // false.
  ASSERT_EQ(firstSound.size(), 2);
  EXPECT_FALSE(firstSound.last().at(0).toBool());
  EXPECT_EQ(m_page.m_pSelWnd, second);
  EXPECT_FALSE(first->isSelectWnd());
  EXPECT_TRUE(first->styleSheet().contains(QStringLiteral("rgb(0,0,0)")));
  ASSERT_EQ(index.size(), 1);
  EXPECT_EQ(index.at(0).at(0).toInt(), 1);

  // Selecting the selected window again only shows its speed again.
  second->openSound();
  QSignalSpy speed(second, &Widget_Playback_Video::updateVideoSpeed);
  dev().clearCalls();
  second->setSelected(true);
  EXPECT_EQ(dev().count(QStringLiteral("soundControl")), 0);
  EXPECT_TRUE(second->m_bSoundOn);
  EXPECT_EQ(index.size(), 1);
  ASSERT_EQ(speed.size(), 1);
  // 5 is the speed code of a window on which no faster or slower step was taken.
  EXPECT_EQ(speed.at(0).at(0).toUInt(), 5u);

  // A sound the device does not close stays on the window it belongs to.
  dev().setResult(QStringLiteral("soundControl"), -1);
  // The selection moves to first although the device answers -1. Only the sound flag of second
  // stays, since it follows what the device really did.
  first->setSelected(true);
  EXPECT_TRUE(second->m_bSoundOn);
  // A deselection through another window leaves no window selected.
  second->setSelected(false);
  EXPECT_EQ(m_page.m_pSelWnd, nullptr);
  EXPECT_TRUE(first->styleSheet().contains(QStringLiteral("rgb(0,0,0)")));
}

// Each case builds four windows, sends one logout and compares every window with its entry in
// released. Channel -1 means the whole device.
TEST_F(WindowEvents, LogoutOfTheDeviceOrOneChannelReleasesItsWindows) {
  struct Case {
    const char* name;
    quint64 device;
    int channel;
    std::vector<bool> released;  // windows 0 (ch 0), 1 (ch 1, stopped), 2 (ch 2), 3 (other device)
  };
  const Case cases[] = {
      {"whole device", kDevice, -1, {true, true, true, false}},
      {"one channel", kDevice, 1, {false, true, false, false}},
      {"a channel no window holds", kDevice, 5, {false, false, false, false}},
      {"another device", 99, -1, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing the parent destroys the old one with its child widgets, so no window or record of
    // the case before is left. The time line must be new as well, before ready() fills its rows.
    m_parent = std::make_unique<QWidget>();
    m_timeLine = new Widget_Playback_TimeCtrl(m_parent.get());
    m_timeLine->setSearchChlNum(4);
    std::vector<Widget_Playback_Video*> windows{ready(0, 0), ready(1, 1, false), ready(2, 2), window(3)};
    windows[3]->setChannel(channel(kOtherDevice, 1));
    // Window 3 needs a record of its own, otherwise its row would be empty from the start and the
    // check for kept records would fail.
    m_timeLine->AddWndRecTime(3, pbtest::record(QTime(8, 0), QTime(9, 0)));
    windows[3]->play();
    for (Widget_Playback_Video* w : windows) w->showVideoCtrlBar(true);
    // QSignalSpy can be neither copied nor moved, so the vectors hold pointers, deleted at the end
    // of each window's checks.
    std::vector<QSignalSpy*> spies, releases;
    for (Widget_Playback_Video* w : windows) {
      spies.push_back(new QSignalSpy(w, &Widget_Playback_Video::updatePbPlayState));
      releases.push_back(new QSignalSpy(w, &Widget_Playback_Video::channelReleased));
    }
    dev().clearCalls();

    // The ID in the signal decides, not the object that sends it: the last case sends 99 through
    // the object of kOtherDevice, and window 3 keeps its channel.
    emit device(c.device == kDevice ? kDevice : kOtherDevice)->DevLogout(c.device, c.channel);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const bool released = c.released[size_t(i)];
      EXPECT_EQ(windows[size_t(i)]->getChannel() == nullptr, released);
      // A released window reports its state once even if it was not playing, as window 1 in the
      // second case.
      EXPECT_EQ(spies[size_t(i)]->size(), released ? 1 : 0);
      // The page hears of it, to end the searches that belonged to the
      // channel: all of the device's, or the window's own.
      ASSERT_EQ(releases[size_t(i)]->size(), released ? 1 : 0);
      if (released) {
        EXPECT_EQ(releases[size_t(i)]->at(0).at(0).value<devBase*>(), &dev());
        EXPECT_EQ(releases[size_t(i)]->at(0).at(1).toBool(), c.channel == -1);
      }
      EXPECT_EQ(windows[size_t(i)]->m_bRecShown, !released);
      EXPECT_EQ(m_timeLine->getAllRecFilesCount(i) == 0, released);
      if (released) {
        // Window 1 was never started, so its playing flag is checked only when it is released.
        EXPECT_FALSE(windows[size_t(i)]->m_bPlaying);
      } else if (i != 1) {
        EXPECT_TRUE(windows[size_t(i)]->m_bPlaying);
      }
      delete spies[size_t(i)];
      delete releases[size_t(i)];
    }
    // Counts windows 0 and 2, the only ones playing on this device: 0 left after the whole device,
    // 2 after channel 1. Window 3 plays on the other device and is not part of it.
    const int playing = c.released[0] ? (c.released[2] ? 0 : 1) : (c.released[2] ? 1 : 2);
    EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), playing);
    for (Widget_Playback_Video* w : windows) w->stop();
  }
}

// With a channel and the bar entered, the title and the bar both take their share: 300 - 20 - 30 =
// 250. Without a channel only the title counts, 280, whether the bar is entered or not.
TEST_F(WindowEvents, VideoAreaMakesRoomForTheShownControlBar) {
  struct Case {
    bool channel;
    bool entered;
    int height;  // of the video area in a 400 x 300 window with a 20-pixel title
  };
  const Case cases[] = {{false, false, 280}, {false, true, 280}, {true, true, 250}, {true, false, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channel << c.entered);
    Widget_Playback_Video* w = window(0);
    w->ensurePolished();
    // This child is the title; its height of 20 is where the video area begins in y.
    w->findChild<QWidget*>(QStringLiteral("window"))->resize(60, 20);
    if (c.channel) w->setChannel(channel(kDevice, 0));
    w->controlBarEnter(c.entered, 30);
    EXPECT_EQ(w->isCtrlBarEntered(), c.entered);
    EXPECT_EQ(w->video()->geometry(), QRect(1, 20, 398, c.height));
    // The draw callback's copy follows the area's size.
    EXPECT_EQ(w->drawState().width, 398);
    EXPECT_EQ(w->drawState().height, c.height);
    // A new window for each case, so the channel set in one does not carry over to the next.
    delete w;
  }
}

TEST_F(WindowEvents, SoundAndVolumeActOnTheWindowsOwnSession) {
  Widget_Playback_Video* w = ready(0, 3);
  dev().setVolumeValue(66);
  EXPECT_EQ(w->getRemoteVolume(), 66);
  w->setVolume(40);
  // value(0) gives a default Call when none was made, so a missing call fails the comparisons
  // instead of reading past the list.
  const FakeDevBase::Call volume = dev().calls(QStringLiteral("setVolume")).value(0);
  EXPECT_EQ(volume.session, w->session());
  EXPECT_EQ(volume.value, 40);
  // A sound the device refuses to open stays closed.
  dev().setResult(QStringLiteral("soundControl"), -1);
  QSignalSpy sound(w, &Widget_Playback_Video::updateVideoSound);
  w->openSound();
  EXPECT_FALSE(w->m_bSoundOn);
  EXPECT_TRUE(sound.isEmpty());

  // Without a session: no volume, no device call.
  w->stop();
  dev().clearCalls();
  // The device would still answer 66, so the 0 comes from the window itself.
  EXPECT_EQ(w->getRemoteVolume(), 0);
  w->setVolume(10);
  w->openSound();
  EXPECT_TRUE(dev().calls().isEmpty());
}

}  // namespace
}  // namespace pbwindow
