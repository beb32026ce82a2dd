// The single-file player on a stand-in of the device interface's local
// playback: its file list and the rows a path selects, the probe of a
// file's back end, starts that fail, the buttons of each state, the speed
// ladder and single frames, the clock, the slider and seeking, sound,
// snapshots, the end of a file, and the status of a closed session that
// must not end the next one.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "localplayback/player/PlayerTest.h"
#include "localplayback/support/TableTexts.h"
#include "localplayback/player/Widget_Menu_OpenVideo.h"

namespace lptest {
namespace {

using PlayerFiles = PlayerTest;
using PlayerModes = PlayerTest;
using PlayerClock = PlayerTest;
using PlayerSessions = PlayerTest;

// The row text shows a bare file name, so two rows can read alike; the tooltip holds the full path
// and tells them apart. The row must exist, since item() gives null past the end.
QString rowTip(QListWidget* list, int row) { return list->item(row)->data(Qt::ToolTipRole).toString(); }

// PlayerFiles, PlayerModes, PlayerClock and PlayerSessions are aliases of one fixture: the prefix
// groups the tests in the output and changes nothing in their set-up.
TEST_F(PlayerFiles, APathSelectsItsRowOrAddsOne) {
  const QString first = recordFile(QStringLiteral("a/12_3_Gate_20260304050607.mp4"));
  const QString twin = recordFile(QStringLiteral("b/12_3_Gate_20260304050607.mp4"));
  Widget_Menu_OpenVideo player;
  QListWidget* rows = list(player);

  player.setFileName(first);
  player.setFileName(twin);
  ASSERT_EQ(rows->count(), 2) << "same name, other folder: a row of its own";
  EXPECT_EQ(rows->item(0)->text(), rows->item(1)->text());
  EXPECT_EQ(rowTip(rows, 1), twin);
  EXPECT_EQ(player.filePaths(), (QStringList{first, twin}));

  // The two rows added above have started sessions too. Clearing their calls makes the list
  // compared below begin with what the third setFileName does.
  play().clearCalls();
  player.setFileName(first);
  EXPECT_EQ(rows->count(), 2) << "the same path again adds no row";
  EXPECT_EQ(rows->currentRow(), 0);
  // The twin is still playing, so its stop must come before the new start. Only the first two
  // calls are compared, which leaves room for queries that follow a start.
  EXPECT_EQ(play().callNames().mid(0, 2), (QStringList{"stop", "start"})) << "and starts it anew";
  // The comparison is of the whole JSON text, so a further key in the start request would fail
  // here as well.
  EXPECT_EQ(play().lastStart().json, QJsonDocument(QJsonObject{{"file name", first}}).toJson());

  player.setFileName(QString(twin).replace(QLatin1Char('/'), QLatin1Char('\\')));
  EXPECT_EQ(rows->count(), 2) << "a path with backslashes finds the row of its slashes";
  EXPECT_EQ(rows->currentRow(), 1);

  // With the record folder as the current one, the relative path below resolves to the same file
  // as row 0. Matching compares the path as given with the stored absolute ones, so both calls add
  // a row: 2 + 2 = 4.
  QDir::setCurrent(video);
  player.setFileName(QStringLiteral("a/12_3_Gate_20260304050607.mp4"));
  player.setFileName(QStringLiteral("a/12_3_Gate_20260304050607.mp4"));
  EXPECT_EQ(rows->count(), 4) << "a relative path never matches: the row holds the absolute one";
  EXPECT_EQ(rowTip(rows, 3), first);
  EXPECT_EQ(player.filePaths().size(), 4);
}

TEST_F(PlayerFiles, TheFirstBytesNameTheBackEnd) {
  // The back end follows from the first bytes and not from the extension, while the refusal text
  // follows from the extension: T678 for .avi in either case, T679 for the others. The lengths are
  // explicit because the last head starts with zero bytes, where a plain literal would end. Its
  // literal is split after \x18, as the "f" that follows would be read as a further hex digit.
  const struct {
    const char* name;
    QByteArray head;
    unsigned vendor;
    bool zoom;
    QString refusal;
  } cases[] = {
      {"own.rf", QByteArray("ALQVFile....", 12), 0, true, "T679"},
      {"hik.mp4", QByteArray("IMKH\1\2\3\4", 8), 1, false, "T679"},
      {"dahua.AVI", QByteArray("DHAVxxxx", 8), 2, false, "T678"},
      {"short.avi", QByteArray("IMKH", 4), 0, true, "T678"},  // under 8 bytes: the own back end
      {"clip.mp4", QByteArray("\0\0\0\x18" "ftypisom", 12), 0, true, "T679"},
  };
  // QFile creates no folders, so the record folder has to be there before the first open.
  ASSERT_TRUE(QDir().mkpath(video));
  for (const auto& c : cases) {
    const QString path = video + "/" + c.name;
    {
      // The inner scope closes the file, and so flushes its bytes, before the player reads them.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.head);
    }
    EXPECT_EQ(Widget_Menu_OpenVideo::getFileFactory(path), c.vendor) << c.name;

    // The other vendors' back ends refuse every file.
    play().refuseStart = true;
    Widget_Menu_OpenVideo player;
    player.setFileName(path);
    EXPECT_EQ(play().lastStart().vendor, int(c.vendor)) << c.name;
    EXPECT_FALSE(player.isPlaying()) << c.name;
    EXPECT_EQ(notices().last(), c.refusal) << c.name;
    // This player is never shown, so isVisible() would be false for each button; isVisibleTo()
    // tells whether the button would show along with its player.
    EXPECT_EQ(button(player, "zoomBtn")->isVisibleTo(&player), c.zoom) << c.name;
  }
  // A file that cannot be read gets the same answer as one with an unknown head: 0, the own back
  // end.
  EXPECT_EQ(Widget_Menu_OpenVideo::getFileFactory(video + "/missing.rf"), 0u);
}

TEST_F(PlayerFiles, AFileWithoutTimesIsStoppedAgain) {
  const QString path = recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4"));
  // The start itself succeeds in these cases and only the query for the file's times goes wrong:
  // by its result, by an answer that does not parse, or by an object without the times.
  const struct {
    const char* what;
    int result;
    QByteArray answer;
  } cases[] = {{"a failed query", -10, ""}, {"no JSON", 0, "garbage"}, {"an empty object", 0, "{}"}};
  for (const auto& c : cases) {
    // Results stay set until they are changed, so each case sets both the result and the answer;
    // otherwise the -10 of the first case would carry over into the next two.
    play().setResult("fileTime", c.result);
    play().fileTimeAnswer = c.answer;
    Widget_Menu_OpenVideo player;
    player.setFileName(path);
    EXPECT_FALSE(player.isPlaying()) << c.what;
    EXPECT_EQ(play().openSessions(), 0) << c.what << ": the session started was stopped";
    EXPECT_EQ(notices().last(), "T679") << c.what;
    EXPECT_EQ(enabledButtons(player), QStringList{"playBtn"}) << c.what;
  }
}

TEST_F(PlayerFiles, DeletingAndClearingRows) {
  const QString a = recordFile(QStringLiteral("a.mp4"));
  const QString b = recordFile(QStringLiteral("b.mp4"));
  const QString c = recordFile(QStringLiteral("c.mp4"));
  Widget_Menu_OpenVideo player;
  QListWidget* rows = list(player);
  player.setFileName(a);
  player.setFileName(b);
  player.setFileName(c);  // c plays
  // Selecting a row starts nothing: b is now the current row while c goes on playing.
  // deleteOneItem works on the current row, so this removes b and leaves the session alone.
  rows->setCurrentRow(1);
  player.deleteOneItem();
  EXPECT_TRUE(player.isPlaying()) << "another row than the playing one";
  EXPECT_EQ(player.filePaths(), (QStringList{a, c}));
  // The rows and paths stay aligned: the second row plays c.
  rows->setCurrentRow(1);
  player.itemDoubleClicked();
  EXPECT_EQ(QJsonDocument::fromJson(play().lastStart().json).object().value("file name").toString(), c);
  // The current row is still the second one, c, which the double click has just started, so this
  // time the row deleted is the playing one.
  player.deleteOneItem();
  EXPECT_FALSE(player.isPlaying()) << "the playing row goes with its session";
  EXPECT_EQ(player.filePaths(), QStringList{a});

  player.setFileName(b);
  player.clearAllItems();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(rows->count(), 0);
  EXPECT_TRUE(player.filePaths().isEmpty());
  EXPECT_EQ(play().openSessions(), 0);
}

TEST_F(PlayerFiles, EveryTextComesFromTheTable) {
  Widget_Menu_OpenVideo player;
  player.hideListWidget();  // the list's buttons too
  EXPECT_EQ(textsNotFromTheTable(&player), QStringList());
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  // At normal speed the speed label is empty and would be passed over by the check; one step up
  // makes it show "x2".
  player.fast();
  // The file's name, the play time and the speed are data.
  EXPECT_EQ(textsNotFromTheTable(&player, {"12_3_Gate_20260304050607.mp4", "00:00:00/00:10:00", "x2"}),
            QStringList());
}

TEST_F(PlayerFiles, TheListButtonShowsAndHidesTheList) {
  Widget_Menu_OpenVideo player;
  // The player has to be shown here, because isVisible() is true only when all the parents are
  // visible too.
  player.show();
  QAbstractButton* toggle = button(player, "showOrHideBtn");
  EXPECT_FALSE(list(player)->isVisible());
  EXPECT_FALSE(button(player, "deleteRecFile")->isVisible());
  // The tooltip changes with the state of the list: T1140 while it is hidden, T819 while it is
  // shown.
  EXPECT_EQ(toggle->toolTip(), "T1140");
  toggle->click();
  EXPECT_TRUE(list(player)->isVisible());
  EXPECT_TRUE(button(player, "deleteRecFile")->isVisible());
  EXPECT_TRUE(button(player, "ClearRecFiles")->isVisible());
  EXPECT_EQ(toggle->toolTip(), "T819");
  toggle->click();
  EXPECT_FALSE(list(player)->isVisible());
  EXPECT_EQ(toggle->toolTip(), "T1140");
}

TEST_F(PlayerModes, EachStateEnablesItsButtons) {
  Widget_Menu_OpenVideo player;
  EXPECT_EQ(enabledButtons(player), QStringList{"playBtn"}) << "stopped at start";
  EXPECT_EQ(label(player, "label")->text(), "T675");
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  // The lists are compared in order, so these names stand in the order enabledButtons gives them.
  // playBtn is absent: it is enabled only while the player is stopped or paused.
  const QStringList playing{"pauseBtn", "stopBtn", "slowBtn", "fastBtn", "single_stepBtn", "fishBtn",
                            "zoomBtn",  "captureBtn", "soundBtn", "videoSlider"};
  EXPECT_EQ(enabledButtons(player), playing);
  player.pause();
  EXPECT_EQ(enabledButtons(player), (QStringList{"playBtn", "stopBtn"}));
  EXPECT_TRUE(player.isPaused());
  player.play();
  EXPECT_FALSE(player.isPaused());
  EXPECT_EQ(enabledButtons(player), playing);
  // Resuming goes on with the same session by asking for normal speed; it does not start the file
  // again.
  EXPECT_EQ(play().operations(), (QStringList{"pause", "normal"}));

  play().setResult("playMode", -1);
  player.pause();
  EXPECT_FALSE(player.isPaused()) << "a refused pause changes nothing";
  EXPECT_EQ(enabledButtons(player), playing);
}

TEST_F(PlayerModes, TheSpeedLadder) {
  Widget_Menu_OpenVideo player;
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  QLabel* speed = label(player, "Speed");
  // The ladder runs from 1 (1/16) through 5 (normal) to 9 (x16). Four steps lead from 5 to 1, and
  // the fifth call finds the end and sends nothing.
  for (int i = 0; i < 5; ++i) player.slow();
  EXPECT_EQ(player.speedIndex(), 1);
  EXPECT_EQ(speed->text(), "1/16");
  EXPECT_EQ(play().operations(),
            (QStringList{"2 times slower", "4 times slower", "8 times slower", "16 times slower"}))
      << "no request below 1/16";
  play().clearCalls();
  for (int i = 0; i < 10; ++i) player.fast();
  EXPECT_EQ(player.speedIndex(), 9);
  EXPECT_EQ(speed->text(), "x16");
  EXPECT_EQ(play().operations().size(), 8) << "no request above x16";
  // The climb from 1 passes 1/8, 1/4 and 1/2 first, so the fourth and fifth requests are the ones
  // that cross normal speed.
  EXPECT_EQ(play().operations().mid(3, 2), (QStringList{"normal", "2 times faster"}));

  // x4, pause and resume: normal speed, an empty label; the next step
  // starts from x4.
  while (player.speedIndex() > 7) player.slow();
  ASSERT_EQ(speed->text(), "x4");
  player.pause();
  player.play();
  EXPECT_EQ(speed->text(), QString());
  play().clearCalls();
  // Resuming left the index at 7 although the file plays at normal speed, so this step goes to 8
  // and asks for eight times, not two.
  player.fast();
  EXPECT_EQ(play().operations(), QStringList{"8 times faster"});

  // A refused step keeps the index.
  play().setResult("playMode", -1);
  player.fast();
  EXPECT_EQ(player.speedIndex(), 8);
}

TEST_F(PlayerModes, SingleFramesReturnToNormalSpeed) {
  Widget_Menu_OpenVideo player;
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  QLabel* speed = label(player, "Speed");
  // Starting from x2, index 6, lets the check for index 5 below show that leaving single frames
  // resets the index and does not merely step from it.
  player.fast();
  // Slower and faster do the same from single frames: one request for normal speed and no move
  // along the ladder.
  for (void (Widget_Menu_OpenVideo::*step)() : {&Widget_Menu_OpenVideo::slow, &Widget_Menu_OpenVideo::fast}) {
    player.single_step();
    player.single_step();
    EXPECT_TRUE(player.isSingleFrame());
    EXPECT_EQ(speed->text(), "T247");
    play().clearCalls();
    (player.*step)();
    EXPECT_EQ(play().operations(), QStringList{"normal"});
    EXPECT_FALSE(player.isSingleFrame());
    EXPECT_EQ(player.speedIndex(), 5);
    EXPECT_EQ(speed->text(), QString());
  }
  play().setResult("playMode", -3);
  player.single_step();
  EXPECT_FALSE(player.isSingleFrame()) << "a refused step stays in normal play";
}

TEST_F(PlayerModes, SoundOpensAndClosesOrSaysWhyNot) {
  Widget_Menu_OpenVideo player;
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  EXPECT_FALSE(player.isSoundOn()) << "a file starts without sound";
  // sound() toggles, and opening and closing have results of their own. A refused call leaves the
  // state as it was and shows its own text: T680 for opening, T681 for closing.
  play().setResult("soundOn", -1);
  player.sound();
  EXPECT_FALSE(player.isSoundOn());
  EXPECT_EQ(notices().last(), "T680");
  play().setResult("soundOn", 0);
  player.sound();
  EXPECT_TRUE(player.isSoundOn());
  play().setResult("soundOff", -1);
  player.sound();
  EXPECT_TRUE(player.isSoundOn());
  EXPECT_EQ(notices().last(), "T681");
  // The close has to succeed again before the stop, which sends the last sound call with the value
  // 0.
  play().setResult("soundOff", 0);
  player.stop();
  EXPECT_FALSE(player.isSoundOn()) << "the stop closes it";
  EXPECT_EQ(play().calls("sound").last().value, 0);
}

TEST_F(PlayerModes, SnapshotsNameTheRecordAndThePlayTime) {
  const QString record = recordFile(QStringLiteral("Manual Record/20260304/12_3_Gate_20260304050607.mp4"));
  Widget_Menu_OpenVideo player;
  player.setFileName(record);
  player.capture();
  EXPECT_EQ(notices().last(), "T682") << "no play time yet: no name";
  EXPECT_EQ(play().count("capture"), 0);

  play().playTime = "2026-03-04 05:08:09";
  player.OnTimer();
  player.capture();
  // The name is derived from the record: its day folder moves under Manual Capture, the second
  // field turns from 3 to 0, and the play time follows the record's own time.
  const QString expected = picture + "/Manual Capture/20260304/12_0_Gate_20260304050607_20260304050809.png";
  ASSERT_EQ(play().count("capture"), 1);
  EXPECT_EQ(QJsonDocument::fromJson(play().calls("capture").last().text)
                .object()
                .value("picture name")
                .toString()
                .toStdString(),
            expected.toStdString());
  EXPECT_EQ(notices().last(), expected) << "the saved picture is shown";

  // The play time has not moved, so the plain name would be the first snapshot's again; this call
  // tests both the new name and the failure.
  play().setResult("capture", -1);
  player.capture();
  const QString second =
      QJsonDocument::fromJson(play().calls("capture").last().text).object().value("picture name").toString();
  EXPECT_NE(second, expected) << "a second snapshot of the same second gets a name of its own";
  EXPECT_FALSE(QFileInfo::exists(second)) << "a failed snapshot leaves no file";
  EXPECT_TRUE(QFileInfo::exists(expected)) << "the first is untouched";
  EXPECT_EQ(notices().last(), "T682");
}

TEST_F(PlayerClock, TheSliderAndTheTimeFollowThePlayTime) {
  // The slider is the played share in percent, but at least 1 while a file is open. 150 s of 600 s
  // give 25; 25 h of 26 h give 96, and the label shows both times without their full day. Equal
  // begin and end must not lead to a division by zero.
  const struct {
    const char* what;
    QByteArray times;
    QByteArray now;
    int slider;
    const char* label;
  } cases[] = {
      {"a quarter of ten minutes", R"({"begin time": "2026-03-04 05:06:00", "end time": "2026-03-04 05:16:00"})",
       "2026-03-04 05:08:30", 25, "00:02:30/00:10:00"},
      {"the first second shows 1", R"({"begin time": "2026-03-04 05:06:00", "end time": "2026-03-04 05:16:00"})",
       "2026-03-04 05:06:00", 1, "00:00:00/00:10:00"},
      {"begin and end equal", R"({"begin time": "2026-03-04 05:06:00", "end time": "2026-03-04 05:06:00"})",
       "2026-03-04 05:06:00", 1, "00:00:00/00:00:00"},
      {"longer than a day wraps", R"({"begin time": "2026-03-04 00:00:00", "end time": "2026-03-05 02:00:00"})",
       "2026-03-05 01:00:00", 96, "01:00:00/02:00:00"},
  };
  for (const auto& c : cases) {
    play().fileTimeAnswer = c.times;
    play().playTime.clear();
    Widget_Menu_OpenVideo player;
    player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
    EXPECT_EQ(slider(player)->value(), 1) << c.what << ": at the start";
    player.OnTimer();  // no picture yet: nothing new
    EXPECT_EQ(slider(player)->value(), 1) << c.what;
    play().playTime = c.now;
    player.OnTimer();
    EXPECT_EQ(slider(player)->value(), c.slider) << c.what;
    EXPECT_EQ(label(player, "label")->text(), QLatin1String(c.label)) << c.what;
  }
}

TEST_F(PlayerClock, ReleasingTheSliderSeeksToWhereItWasDragged) {
  Widget_Menu_OpenVideo player;
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  QSlider* bar = slider(player);
  player.videoSliderReleased();
  EXPECT_EQ(play().calls("seek").last().text, "2026-03-04 05:06:00") << "never dragged: the beginning";
  // sliderMoved is the signal of a drag by hand; setValue() would not send it. The bar itself
  // stays where it is, and only the player learns the position.
  emit bar->sliderMoved(37);
  player.videoSliderReleased();
  EXPECT_EQ(play().calls("seek").last().text, "2026-03-04 05:09:42") << "37 % of 600 s is 222 s";
  EXPECT_EQ(bar->value(), 1) << "the slider waits for the next tick";

  // A file of another vendor's back end, which counts in numbers.
  play().fileTimeAnswer = R"({"end time millisecond": 90000})";
  // The times are read at the start, so the answer is set before the file is opened. Without a
  // begin the count starts at 0: 22500 of 90000 is 25 %, and 50 % is 45000.
  Widget_Menu_OpenVideo numbers;
  numbers.setFileName(recordFile(QStringLiteral("other.mp4"), QByteArray("IMKH\1\2\3\4", 8)));
  ASSERT_EQ(numbers.vendor(), 1u);
  play().playTime = "22500";
  numbers.OnTimer();
  EXPECT_EQ(slider(numbers)->value(), 25);
  emit slider(numbers)->sliderMoved(50);
  numbers.videoSliderReleased();
  EXPECT_EQ(play().calls("seek").last().text, "45000");
}

TEST_F(PlayerSessions, TheEndOfAFileStopsThePlayer) {
  Widget_Menu_OpenVideo player;
  player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
  play().playTime = "2026-03-04 05:10:00";
  // This tick moves the slider to 40, 240 s of 600 s, so that the 0 expected after the end is a
  // real change. 0 means stopped; an open file shows at least 1.
  player.OnTimer();
  for (const char* ignored : {"net file not enough", "create decoder failed", "fisheye frame", "unknown error"})
    play().postStatus(ignored);
  deliver();
  EXPECT_TRUE(player.isPlaying()) << "other statuses change nothing";
  play().postStatus("file play end");
  deliver();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(slider(player)->value(), 0);
  EXPECT_EQ(label(player, "label")->text(), "T675");
  EXPECT_EQ(enabledButtons(player), QStringList{"playBtn"});
  EXPECT_EQ(play().openSessions(), 0);
  player.play();
  EXPECT_TRUE(player.isPlaying()) << "play starts the same row again";
  EXPECT_EQ(list(player)->count(), 1);
}

TEST_F(PlayerSessions, AClosedSessionsLastStatusNeverStopsTheNext) {
  const QString a = recordFile(QStringLiteral("a.mp4"));
  const QString b = recordFile(QStringLiteral("b.mp4"));
  Widget_Menu_OpenVideo player;
  player.setFileName(a);
  void* first = play().lastStart().user;
  // The first session ends its file just as the operator opens the next.
  play().postStatusOf(first, "file play end");
  player.setFileName(b);
  ASSERT_NE(play().lastStart().user, first) << "each session has a token of its own";
  deliver();
  EXPECT_TRUE(player.isPlaying()) << "the late status of the closed session is passed over";
  play().postStatus("file play end");
  deliver();
  EXPECT_FALSE(player.isPlaying()) << "the playing session's own end stops it";
}

TEST_F(PlayerSessions, HidingOrClosingThePlayerStopsTheSession) {
  Widget_Menu_OpenVideo player;
  player.show();
  player.setFileName(recordFile(QStringLiteral("a.mp4")));
  ASSERT_TRUE(player.isPlaying());
  player.hide();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(play().openSessions(), 0);

  player.show();
  player.play();
  ASSERT_TRUE(player.isPlaying());
  player.closeRsp();
  EXPECT_FALSE(player.isPlaying());

  // This session stays open on purpose: the single one counted at the end is its own, so the
  // destroyed player must have closed exactly the one it started.
  player.play();
  {
    Widget_Menu_OpenVideo gone;
    gone.setFileName(recordFile(QStringLiteral("b.mp4")));
  }
  EXPECT_EQ(play().openSessions(), 1) << "a destroyed player leaves no session behind";
}

}  // namespace
}  // namespace lptest
