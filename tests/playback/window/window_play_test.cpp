// A playback window opens its session with the request the device reads,
// renders into its video area, keeps the play time in its title, seeks,
// closes its session in order and reopens it where it stopped.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "playback/window/WindowFixture.h"
#include "support/qt/QtTestWait.h"
#include "widgets/video/Widget_Video.h"

namespace pbwindow {
namespace {

using PlayWindow = WindowTest;

struct RequestCase {
  quint64 channel;
  quint64 recordType;
  const char* stream;
  bool sync;
};

TEST_F(PlayWindow, OpensTheSessionWithTheRequestTheDeviceReads) {
  const RequestCase cases[] = {
      {0, 4294967295ull, "main stream", false},
      {5, 0x1000000004ull, "sub stream", true},
  };
  int index = 0;
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.stream);
    Widget_Playback_Video* w = window(index);
    w->setChannel(channel(kDevice, c.channel));
    w->setStartRecoedInfo(QStringLiteral("2024-05-15 08:00:00"), QStringLiteral("2024-05-15 20:30:00"),
                          QString::fromLatin1(c.stream), c.recordType);
    w->m_bSyncPlay = c.sync;
    m_timeLine->AddWndRecTime(index, pbtest::record(QTime(8, 0), QTime(9, 0)));
    w->play();

    const FakeDevBase::Opened opened = dev().lastOpened(QStringLiteral("startRemotePlay"));
    ASSERT_NE(opened.handle, nullptr);
    const QJsonObject request = QJsonDocument::fromJson(opened.json).object();
    EXPECT_EQ(request.size(), 6);
    EXPECT_EQ(request.value("channel").toDouble(), double(c.channel));
    EXPECT_EQ(request.value("record type").toDouble(), double(c.recordType));
    EXPECT_EQ(request.value("stream type").toString(), QString::fromLatin1(c.stream));
    EXPECT_EQ(request.value("begin time").toString(), QStringLiteral("2024-05-15 08:00:00"));
    EXPECT_EQ(request.value("end time").toString(), QStringLiteral("2024-05-15 20:30:00"));
    EXPECT_EQ(request.value("sync play").toBool(true), c.sync);
    EXPECT_TRUE(request.value("sync play").isBool());
    // Statuses come to the window; the player draws into its video area.
    EXPECT_EQ(opened.receiver, w);
    EXPECT_EQ(opened.user, w);
    EXPECT_EQ(opened.wnd, reinterpret_cast<void*>(w->video()->winId()));
    EXPECT_NE(opened.drawCallback, nullptr);

    EXPECT_EQ(w->session(), opened.handle);
    EXPECT_TRUE(w->m_bPlaying);
    EXPECT_EQ(w->m_playState, 2);
    EXPECT_TRUE(w->titleTimer()->isActive());
    EXPECT_EQ(w->titleTimer()->interval(), 1000);
    EXPECT_TRUE(w->video()->isRendering());
    EXPECT_FALSE(w->relayTimer()->isActive());
    ++index;
  }
}

TEST_F(PlayWindow, OpensNothingUnlessChannelRecordsRightAndNoSession) {
  // No channel, then a channel without records on its row: nothing at all.
  Widget_Playback_Video* w = window(0);
  w->play();
  w->setChannel(channel(kDevice, 0));
  w->setStartRecoedInfo(QString::fromLatin1(kBegin), QString::fromLatin1(kEnd), QStringLiteral("main stream"), 1);
  w->play();
  EXPECT_EQ(dev().count(QStringLiteral("startRemotePlay")), 0);
  EXPECT_TRUE(notices().isEmpty());

  // Records but no right: the notice, no session.
  m_timeLine->AddWndRecTime(0, pbtest::record(QTime(8, 0), QTime(9, 0)));
  setPlaybackRight(false);
  w->play();
  EXPECT_EQ(dev().count(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(notices(), QStringList{QStringLiteral("T255")});

  // The device refuses: stopped, no message.
  setPlaybackRight(true);
  dev().setResult(QStringLiteral("startRemotePlay"), -1);
  w->play();
  EXPECT_FALSE(w->m_bPlaying);
  EXPECT_EQ(w->m_playState, 0);
  EXPECT_FALSE(w->video()->isRendering());
  EXPECT_FALSE(w->titleTimer()->isActive());
  EXPECT_EQ(notices().size(), 1);

  // Playing: a second play opens no second session.
  dev().setResult(QStringLiteral("startRemotePlay"), 0);
  w->play();
  w->play();
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 1);
}

TEST_F(PlayWindow, StopClosesSoundThenSessionAndResetsTheWindow) {
  Widget_Playback_Video* w = ready(0, 2);
  void* session = w->session();
  w->openSound();
  ASSERT_TRUE(w->m_bSoundOn);
  dev().setPlayTime(QStringLiteral("2024-05-15 09:10:11"));
  w->SetTitelTime();
  ASSERT_TRUE(w->faster() == 0 && w->slower() == 0);
  QSignalSpy sound(w, &Widget_Playback_Video::updateVideoSound);
  dev().clearCalls();

  w->stop();
  const QList<FakeDevBase::Call> calls = dev().calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].name, QStringLiteral("soundControl"));
  EXPECT_EQ(calls[0].value, 0);
  EXPECT_EQ(calls[1].name, QStringLiteral("stopRemotePlay"));
  EXPECT_EQ(calls[1].session, session);
  EXPECT_EQ(sound.size(), 1);
  EXPECT_FALSE(sound.at(0).at(0).toBool());

  EXPECT_FALSE(w->m_bPlaying || w->m_bPaused || w->m_bSoundOn);
  EXPECT_EQ(w->session(), nullptr);
  EXPECT_EQ(w->m_playState, 0);
  EXPECT_EQ(w->speedCode(), 5);
  EXPECT_EQ(w->m_fasterStep, 5);
  EXPECT_EQ(w->m_slowerStep, 5);
  EXPECT_FALSE(w->video()->isRendering());
  EXPECT_FALSE(w->titleTimer()->isActive());
  EXPECT_TRUE(w->timeText().isEmpty()) << "an idle window shows no time";
  EXPECT_TRUE(w->speedText().isEmpty());
  EXPECT_EQ(w->lastPlayTime(), QStringLiteral("2024-05-15 09:10:11"));
  EXPECT_TRUE(w->isRestorable());
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);

  // A second stop only forgets that the window could be restored.
  dev().clearCalls();
  w->stop();
  EXPECT_TRUE(dev().calls().isEmpty());
  EXPECT_FALSE(w->isRestorable());
  w->restorePlay();
  EXPECT_EQ(dev().count(QStringLiteral("startRemotePlay")), 0);
}

TEST_F(PlayWindow, InSynchronousPlaybackStopLeavesTheSessionToThePage) {
  Widget_Playback_Video* w = window(1);
  w->setChannel(channel(kDevice, 1));
  w->m_bSyncPlay = true;
  m_timeLine->AddWndRecTime(1, pbtest::record(QTime(8, 0), QTime(9, 0)));
  w->play();
  ASSERT_TRUE(w->m_bPlaying);
  w->stop();
  EXPECT_EQ(dev().count(QStringLiteral("stopRemotePlay")), 0);
  EXPECT_EQ(w->session(), nullptr);
  EXPECT_FALSE(w->m_bPlaying);
}

TEST_F(PlayWindow, RestoreReopensAtTheLastShownTime) {
  Widget_Playback_Video* w = ready(0, 3);
  dev().setPlayTime(QStringLiteral("2024-05-15 10:20:30"));
  w->SetTitelTime();
  w->stop();
  dev().clearCalls();

  w->restorePlay();
  EXPECT_EQ(dev().callNames(), (QStringList{QStringLiteral("startRemotePlay"), QStringLiteral("switchRemotePlayTime")}));
  const FakeDevBase::Call seek = dev().calls(QStringLiteral("switchRemotePlayTime")).value(0);
  EXPECT_EQ(seek.session, w->session());
  EXPECT_EQ(seek.text, QByteArray("2024-05-15 10:20:30"));
  EXPECT_TRUE(w->m_bPlaying);
}

TEST_F(PlayWindow, RestoreBeforeTheClockReadATimeReopensWithoutASeek) {
  Widget_Playback_Video* w = ready(0, 3);
  w->stop();  // before the first tick of the title clock
  ASSERT_TRUE(w->isRestorable());
  dev().clearCalls();
  w->restorePlay();
  EXPECT_EQ(dev().callNames(), QStringList{QStringLiteral("startRemotePlay")}) << "no seek to the placeholder";
  EXPECT_TRUE(w->m_bPlaying);
}

TEST_F(PlayWindow, TitleClockShowsThePlayTimeAndMovesThePointer) {
  Widget_Playback_Video* w = ready(0, 0);
  dev().setPlayTime(QStringLiteral("2024-05-15 08:30:15"));
  w->SetTitelTime();
  EXPECT_EQ(w->timeText(), QStringLiteral("2024-05-15 08:30:15"));
  const FakeDevBase::Call read = dev().calls(QStringLiteral("getRemotePlayTime")).value(0);
  EXPECT_EQ(read.session, w->session());
  EXPECT_EQ(read.value, 64);
  EXPECT_EQ(m_timeLine->getWndRecTime(0)->tmPointer, QTime(8, 30, 15));

  // A failed read changes nothing.
  dev().setResult(QStringLiteral("getRemotePlayTime"), -1);
  dev().setPlayTime(QStringLiteral("2024-05-15 08:31:00"));
  w->SetTitelTime();
  EXPECT_EQ(w->timeText(), QStringLiteral("2024-05-15 08:30:15"));

  // In synchronous playback the page moves the pointer.
  dev().setResult(QStringLiteral("getRemotePlayTime"), 0);
  w->m_bSyncPlay = true;
  w->SetTitelTime();
  EXPECT_EQ(w->timeText(), QStringLiteral("2024-05-15 08:31:00"));
  EXPECT_EQ(m_timeLine->getWndRecTime(0)->tmPointer, QTime(8, 30, 15));
}

// An idle window shows no time; a playing one shows none until the player
// knows the play time (before its first picture it gives "0000-00-00
// 00:00:00"), and then at once, not at the next tick of the title clock.
TEST_F(PlayWindow, TheTitleShowsATimeOnlyOnceThePlayerKnowsIt) {
  Widget_Playback_Video* idle = window(1);
  EXPECT_TRUE(idle->timeText().isEmpty());

  dev().setPlayTime(QStringLiteral("0000-00-00 00:00:00"));
  Widget_Playback_Video* w = ready(0, 0);
  EXPECT_TRUE(w->timeText().isEmpty());
  w->SetTitelTime();
  EXPECT_TRUE(w->timeText().isEmpty()) << "no placeholder time while the picture starts";
  ASSERT_TRUE(w->firstTimeTimer()->isActive());
  EXPECT_LT(w->firstTimeTimer()->interval(), w->titleTimer()->interval());

  // The title clock held: only the first-time timer can show the time,
  // so it shows before the title clock's tick, however busy the machine.
  w->titleTimer()->stop();
  dev().setPlayTime(QStringLiteral("2024-05-15 08:00:01"));
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w->timeText().isEmpty(); })) << "not before the title clock's tick";
  EXPECT_EQ(w->timeText(), QStringLiteral("2024-05-15 08:00:01"));
  EXPECT_FALSE(w->firstTimeTimer()->isActive()) << "then the title clock alone reads it";
  w->stop();
  EXPECT_TRUE(w->timeText().isEmpty());
  EXPECT_FALSE(w->firstTimeTimer()->isActive());
}

TEST_F(PlayWindow, SeeksInsideTheRecordedSpanOnly) {
  Widget_Playback_Video* w = ready(0, 0);
  w->changeVideoPlayTime(QTime(10, 30, 0));
  w->changeVideoPlayTime(QTime(13, 0, 0));  // after the last record
  const QList<FakeDevBase::Call> seeks = dev().calls(QStringLiteral("switchRemotePlayTime"));
  ASSERT_EQ(seeks.size(), 1);
  EXPECT_EQ(seeks[0].text, QByteArray("2024-05-15 10:30:00"));
  EXPECT_EQ(seeks[0].session, w->session());
}

TEST_F(PlayWindow, RelayConnectionEndsThePlaybackAfterItsLimit) {
  device()->m_relayMode = 1;
  Widget_Playback_Video* w = ready(0, 0);
  ASSERT_TRUE(w->relayTimer()->isActive());
  EXPECT_EQ(w->relayTimer()->interval(), Widget_Playback_Video::kRelayLimitMs);
  EXPECT_TRUE(w->relayTimer()->isSingleShot());

  // The limit, shortened for the test, ends the playback with the notice.
  Widget_Playback_Video::setRelayLimitMs(20);
  w->stop();
  w->play();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w->m_bPlaying; }, 5000));
  EXPECT_TRUE(notices().contains(QStringLiteral("T996")));
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  Widget_Playback_Video::setRelayLimitMs(Widget_Playback_Video::kRelayLimitMs);

  // Firing after the window stopped does nothing.
  const int before = notices().size();
  w->relayTimer()->start(1);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w->relayTimer()->isActive(); }, 5000));
  EXPECT_EQ(notices().size(), before);
}

}  // namespace
}  // namespace pbwindow
