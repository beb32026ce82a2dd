// A playing window's clip, snapshot, zoom and fisheye control on a device
// object without a device: what it asks of the device, the files it names
// from the play time in its title, its notices and signals, the rights it
// checks, and the rubber band the player draws.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWheelEvent>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "playback/window/WindowFixture.h"
#include "playback/window/capture/CaptureVideo.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "widgets/video/Widget_Video.h"

namespace pbwindow {
namespace {

using pbtest::kZoomEps;
// Reaches the file names through the window's title: the day becomes the folder 20240515 and the
// whole time the field 20240515083005.
const char kPlayTime[] = "2024-05-15 08:30:05";

class CaptureWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The member of the same name hides the base class's accessor, so the call has to be
    // qualified. The cases change the rights through this pointer while the window plays.
    rights = &WindowTest::rights();
    rights->capture = true;
    rights->record = true;
    QVSettingsStore* store = QVAppSettingItemBase::settings();
    QVAppSettings* settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), video);
    store->setValue(settings->picturePath.key(), picture);
    // Format 2 gives clips the extension .mp4 and format 0 below gives snapshots .jpg, which the
    // expected names rely on.
    store->setValue(settings->recordType.key(), 2);
    store->setValue(settings->captureType.key(), 0);
    m_parent->show();
  }
  // Override cursors form a stack that belongs to the application, and zoom mode leaves one set
  // even after it ends. The loop pops them until none is left, so that no cursor reaches the next
  // case.
  void TearDown() override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    WindowTest::TearDown();
  }
  // A window of channel 2 playing, its title showing kPlayTime.
  Widget_Playback_Video* playing() {
    // The play time travels from the fake device to the title when SetTitelTime() runs, and the
    // file names are built from the title. The calls made on the way are cleared at the end, so a
    // case counts only its own. The check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    Widget_Playback_Video* w = ready(0, 2);
    dev().setPlayTime(QString::fromLatin1(kPlayTime));
    w->SetTitelTime();
    EXPECT_EQ(w->timeText(), QString::fromLatin1(kPlayTime));
    dev().clearCalls();
    return w;
  }
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("written");
  }

  qvtest::RightsStandIn* rights = nullptr;
  // Declared before the paths below, whose initialisers use it in declaration order.
  qvtest::TempDir dir;
  const QString video = QString::fromStdString(dir.file("video"));
  const QString picture = QString::fromStdString(dir.file("picture"));
  // Channel 172 (device 7, number 2) of type index 3 (playback clip) or 2
  // (playback snapshot); a number field before the time keeps names apart.
  const QString clipHead = video + QStringLiteral("/Manual Record/20240515/172_3_init_root_");
  const QString snapshotHead = picture + QStringLiteral("/Manual Capture/20240515/172_2_init_root_");
  const QString clipName = clipHead + QStringLiteral("20240515083005");
  const QString snapshotName = snapshotHead + QStringLiteral("20240515083005");
};

// record() is a toggle: the first call asks the device to start and the second to stop. The signal
// carries the new state, true and then false, and the clip and its picture share one base name.
TEST_F(CaptureWindow, RecordStartsAClipNamedByThePlayTimeAndEndsIt) {
  Widget_Playback_Video* w = playing();
  QSignalSpy recordSignal(w, &Widget_Playback_Video::updateVideoRecord);

  w->record();
  // Fatal on purpose: first() below needs a non-empty list.
  ASSERT_EQ(dev().count(QStringLiteral("startRecord")), 1);
  const FakeDevBase::Call start = dev().calls(QStringLiteral("startRecord")).first();
  EXPECT_EQ(start.session, w->session());
  EXPECT_TRUE(start.text.contains("\n    ")) << "indented";
  const QJsonObject request = QJsonDocument::fromJson(start.text).object();
  EXPECT_EQ(request.value("file name").toString(), clipName + ".mp4");
  EXPECT_EQ(request.value("picture name").toString(), clipName + ".png");
  EXPECT_EQ(request.value("max single file size").toInt(), Model_ServiceLocator::getVideoMaxSize());
  EXPECT_TRUE(w->m_bRecording);
  EXPECT_EQ(w->clipRecordPath(), clipName + ".mp4");
  EXPECT_EQ(w->clipPicturePath(), clipName + ".png");
  EXPECT_EQ(notices().last(), QStringLiteral("T265"));
  ASSERT_EQ(recordSignal.size(), 1);
  EXPECT_TRUE(recordSignal.at(0).at(0).toBool());

  w->record();
  EXPECT_EQ(dev().count(QStringLiteral("stopRecord")), 1);
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(notices().last(), clipName + ".mp4") << "the toast shows the record file";
  ASSERT_EQ(recordSignal.size(), 2);
  EXPECT_FALSE(recordSignal.at(1).at(0).toBool());
}

TEST_F(CaptureWindow, FailuresOfTheClipAreToldAndKeepWhatWasWritten) {
  Widget_Playback_Video* w = playing();
  QSignalSpy recordSignal(w, &Widget_Playback_Video::updateVideoRecord);

  // A refused start still sends the signal, with false, although no clip ever ran.
  dev().setResult(QStringLiteral("startRecord"), -1);
  w->record();
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(notices().last(), QStringLiteral("T264"));
  ASSERT_EQ(recordSignal.size(), 1);
  EXPECT_FALSE(recordSignal.at(0).at(0).toBool());

  // From here the start succeeds and the stop fails, so the window has a running clip that it
  // cannot end properly.
  dev().setResult(QStringLiteral("startRecord"), 0);
  dev().setResult(QStringLiteral("stopRecord"), -1);
  w->record();
  ASSERT_TRUE(w->m_bRecording);
  // The refused start's name was handed out: this clip takes the next.
  const QString kept = clipHead + QStringLiteral("1_20240515083005");
  ASSERT_EQ(w->clipRecordPath(), kept + ".mp4");
  // The fake device writes no files, so the case puts both in place; otherwise there would be
  // nothing to show that a failed stop leaves them alone.
  touch(w->clipRecordPath());  // what the player wrote
  touch(w->clipPicturePath());
  w->record();
  EXPECT_FALSE(w->m_bRecording) << "the window leaves the recording state anyway";
  EXPECT_TRUE(QFileInfo::exists(kept + ".mp4")) << "the clip is kept";
  EXPECT_TRUE(QFileInfo::exists(kept + ".png"));
  EXPECT_TRUE(notices().contains(QStringLiteral("T850")));
  EXPECT_FALSE(recordSignal.last().at(0).toBool());

  // The next clip of the same second takes a new name.
  dev().setResult(QStringLiteral("stopRecord"), 0);
  w->record();
  // The plain name went to the refused start and 1_ to the kept clip, so the third request gets
  // 2_, for the picture as well.
  EXPECT_EQ(w->clipRecordPath(), clipHead + "2_20240515083005.mp4");
  EXPECT_EQ(w->clipPicturePath(), clipHead + "2_20240515083005.png");
}

TEST_F(CaptureWindow, StopEndsTheClipAndLeavesZoomBeforeClosingTheSession) {
  Widget_Playback_Video* w = playing();
  QSignalSpy recordSignal(w, &Widget_Playback_Video::updateVideoRecord);
  w->record();
  w->videoZoom();
  ASSERT_TRUE(w->m_bRecording);
  ASSERT_TRUE(w->m_bZoom);
  // Drops the calls that started the clip, so the list below holds only what stop() asks for.
  dev().clearCalls();
  w->stop();
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_FALSE(w->m_bZoom);
  const QStringList names = dev().callNames();
  const int stopRecord = names.indexOf(QStringLiteral("stopRecord"));
  const int wholePicture = names.indexOf(QStringLiteral("setViewArea"));
  const int stopPlay = names.indexOf(QStringLiteral("stopRemotePlay"));
  // indexOf() gives -1 for a name that is not there, and -1 would pass the comparisons with
  // stopPlay below. These two checks make sure that both calls were made. The order between the
  // two is left open; each must only come before stopRemotePlay.
  EXPECT_GE(stopRecord, 0);
  EXPECT_GE(wholePicture, 0);
  EXPECT_LT(stopRecord, stopPlay) << names.join(',').toStdString();
  EXPECT_LT(wholePicture, stopPlay) << names.join(',').toStdString();
  EXPECT_FALSE(recordSignal.last().at(0).toBool());
}

TEST_F(CaptureWindow, SnapshotsWhilePausedGetTheirOwnNames) {
  Widget_Playback_Video* w = playing();
  w->pause(QStringLiteral("pause"));
  // Marks the end of the notices so far; mid(before) then shows exactly what the snapshot added,
  // here one text.
  const int before = notices().size();

  w->capture();
  ASSERT_EQ(dev().count(QStringLiteral("capturePictureByLocal")), 1);
  const QByteArray first = dev().calls(QStringLiteral("capturePictureByLocal")).last().text;
  EXPECT_TRUE(first.contains("\n    ")) << "indented";
  EXPECT_EQ(QJsonDocument::fromJson(first).object().value("picture name").toString(), snapshotName + ".jpg");
  EXPECT_EQ(notices().mid(before), QStringList{snapshotName + ".jpg"}) << "the toast shows the picture";
  // The fake device makes no picture, so the file is written here. It gives the failing second
  // snapshot something that it could wrongly delete.
  touch(snapshotName + ".jpg");

  // The same play time: the second snapshot must not replace the first, and
  // its failure must not delete it.
  dev().setResult(QStringLiteral("capturePictureByLocal"), -1);
  w->capture();
  const QByteArray second = dev().calls(QStringLiteral("capturePictureByLocal")).last().text;
  EXPECT_EQ(QJsonDocument::fromJson(second).object().value("picture name").toString(), snapshotHead + "1_20240515083005.jpg");
  // On failure the notice is T851 instead of the picture's path.
  EXPECT_EQ(notices().last(), QStringLiteral("T851"));
  EXPECT_TRUE(QFileInfo::exists(snapshotName + ".jpg")) << "the first snapshot is untouched";
}

TEST_F(CaptureWindow, NothingHappensOnAStoppedWindow) {
  Widget_Playback_Video* w = ready(0, 2, false);
  QSignalSpy recordSignal(w, &Widget_Playback_Video::updateVideoRecord);
  const int before = notices().size();
  w->record();
  w->capture();
  w->setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E(1));
  // The calls were not cleared beforehand, so this also shows that setting up a window without
  // playing it asks nothing of the device.
  EXPECT_TRUE(dev().calls().isEmpty()) << dev().callNames().join(',').toStdString();
  EXPECT_EQ(notices().size(), before);
  EXPECT_EQ(recordSignal.size(), 0);
  EXPECT_FALSE(w->m_bRecording);

  // Zoom differs from the three calls above: it is refused too, but with the notice T852.
  w->videoZoom();
  EXPECT_FALSE(w->m_bZoom);
  EXPECT_EQ(notices().mid(before), QStringList{QStringLiteral("T852")});
}

TEST_F(CaptureWindow, ClipsAndSnapshotsNeedTheirRights) {
  Widget_Playback_Video* w = playing();
  rights->record = false;
  rights->capture = false;
  w->record();
  w->capture();
  EXPECT_EQ(dev().count(QStringLiteral("startRecord")), 0);
  EXPECT_EQ(dev().count(QStringLiteral("capturePictureByLocal")), 0);
  EXPECT_FALSE(w->m_bRecording);
  // One T183 for the refused clip and one for the refused snapshot.
  EXPECT_EQ(notices().mid(notices().size() - 2), (QStringList{QStringLiteral("T183"), QStringLiteral("T183")}));

  // A clip that runs is ended even after the right was withdrawn.
  rights->record = true;
  w->record();
  ASSERT_TRUE(w->m_bRecording);
  rights->record = false;
  w->record();
  EXPECT_EQ(dev().count(QStringLiteral("stopRecord")), 1);
  EXPECT_FALSE(w->m_bRecording);
}

TEST_F(CaptureWindow, NoFolderNoFileAndTheOperatorIsTold) {
  Widget_Playback_Video* w = playing();
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  // Emptied while the window already plays: the folders are looked up when a file name is needed,
  // so the change takes effect at once and no request reaches the device.
  store->setValue(QVAppSettings::instance()->videoPath.key(), QString());
  store->setValue(QVAppSettings::instance()->picturePath.key(), QString());
  w->record();
  w->capture();
  EXPECT_EQ(dev().count(QStringLiteral("startRecord")), 0);
  EXPECT_EQ(dev().count(QStringLiteral("capturePictureByLocal")), 0);
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(notices().mid(notices().size() - 2), (QStringList{QStringLiteral("T637"), QStringLiteral("T637")}));
}

// The newest view area sent to the player. Its edges are fractions of the whole picture, so 0 to 1
// in both directions shows everything.
QJsonObject lastViewArea(FakeDevBase& d) { return d.lastJson(QStringLiteral("setViewArea")); }

TEST_F(CaptureWindow, ZoomDragsOnTheVideoAreaAndThePlayerDrawsTheBand) {
  Widget_Playback_Video* w = playing();
  // Switched on first so that there is fisheye control for zoom to switch off.
  w->openFisheyeMode();
  // With an area of 400 by 300, pixel positions turn into simple fractions: x = 100 is 0.25 and y
  // = 50 is 0.1667.
  w->video()->setGeometry(0, 20, 400, 300);
  w->videoZoom();
  EXPECT_TRUE(w->m_bZoom);
  EXPECT_FALSE(w->isFisheyeCtrl()) << "zoom switches fisheye control off";
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_NE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  EXPECT_EQ(dev().count(QStringLiteral("setViewArea")), 0) << "the view changes with the first zoom";

  QWidget* area = w->video();
  pbtest::sendMouse(area, QEvent::MouseButtonPress, {100, 50});
  pbtest::sendMouse(area, QEvent::MouseMove, {300, 200});
  // The player renders a picture while the button is held.
  ASSERT_TRUE(dev().renderPicture(w->session()));
  w->drawRectForZoom();
  const QList<FakeDevBase::DrawnRect> drawn = dev().drawnRects();
  // The rendered picture and the direct call to drawRectForZoom() draw the band once each.
  ASSERT_EQ(drawn.size(), 2);
  for (const FakeDevBase::DrawnRect& r : drawn) {
    EXPECT_EQ(r.red, 1.0f);
    EXPECT_EQ(r.green, 0.0f);
    EXPECT_EQ(r.count, 1);
    EXPECT_NEAR(r.rect.left(), 0.25, kZoomEps);
    EXPECT_NEAR(r.rect.top(), 50.0 / 300, kZoomEps);
    // The far edges lie one pixel before the pointer, as with a QRect, whose right() is left plus
    // width minus 1: the move to (300, 200) gives 299/400 = 0.7475 and 199/300 = 0.6633.
    EXPECT_NEAR(r.rect.left() + r.rect.width(), 299.0 / 400, kZoomEps);
    EXPECT_NEAR(r.rect.top() + r.rect.height(), 199.0 / 300, kZoomEps);
  }
  // Only the release sends the view area; the press and the move just change the band.
  pbtest::sendMouse(area, QEvent::MouseButtonRelease, {300, 200});
  QJsonObject shown = lastViewArea(dev());
  EXPECT_NEAR(shown.value("left").toDouble(), 0.25, kZoomEps);
  EXPECT_NEAR(shown.value("top").toDouble(), 0.1667, kZoomEps);
  EXPECT_NEAR(shown.value("right").toDouble(), 0.7475, kZoomEps);
  EXPECT_NEAR(shown.value("bottom").toDouble(), 0.6633, kZoomEps);
  EXPECT_TRUE(w->drawState().band.isNull()) << "the band is gone from what the callback reads";

  // Nested, then a click shows the whole picture again.
  pbtest::drag(area, {0, 0}, {{200, 150}});
  shown = lastViewArea(dev());
  // A second drag is measured within the part on show and mapped back to the whole picture.
  // Across, 199/400 = 0.4975 of the visible width 0.7475 - 0.25 = 0.4975 is 0.2475, plus the left
  // edge 0.25 gives 0.4975. Down, 149/300 of 0.4967 is 0.2467, plus 0.1667 gives 0.4133, which is
  // 124/300.
  EXPECT_NEAR(shown.value("right").toDouble(), 0.4975, kZoomEps);
  EXPECT_NEAR(shown.value("bottom").toDouble(), 124.0 / 300, kZoomEps);
  // Without moves in between, the press and the release make a click.
  pbtest::drag(area, {50, 50}, {});
  shown = lastViewArea(dev());
  EXPECT_EQ(shown.value("left").toDouble(), 0.0);
  EXPECT_EQ(shown.value("right").toDouble(), 1.0);
  EXPECT_EQ(shown.value("bottom").toDouble(), 1.0);

  // Leaving zoom mode: whole picture, arrow cursor, nothing more drawn.
  pbtest::drag(area, {100, 50}, {{300, 200}});
  // Counted after zooming in once more, so that leaving the mode has a part view to undo and must
  // add exactly one call.
  const int setViewAreas = dev().count(QStringLiteral("setViewArea"));
  w->videoZoom();
  EXPECT_FALSE(w->m_bZoom);
  EXPECT_EQ(dev().count(QStringLiteral("setViewArea")), setViewAreas + 1);
  EXPECT_EQ(lastViewArea(dev()).value("right").toDouble(), 1.0);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  dev().renderPicture(w->session());
  w->drawRectForZoom();
  // Still the two from the first drag: outside zoom mode neither the rendered picture nor the
  // direct call adds a rectangle.
  EXPECT_EQ(dev().drawnRects().size(), 2);
}

TEST_F(CaptureWindow, FisheyeControlSendsTheMouseToThePlayer) {
  Widget_Playback_Video* w = playing();
  w->video()->setGeometry(0, 20, 400, 300);
  QWidget* area = w->video();
  pbtest::sendMouse(area, QEvent::MouseMove, {100, 150}, false);
  EXPECT_EQ(dev().count(QStringLiteral("mouseCtrFisheye")), 0) << "fisheye control is off";

  w->openFisheyeMode();
  EXPECT_TRUE(w->isFisheyeCtrl());
  pbtest::drag(area, {100, 150}, {{200, 75}});
  // The wheel event sits at (10, 10), but the request must carry the position of the last move,
  // (200, 75): 200/400 = 0.5 and 75/300 = 0.25. The angle delta of 120 passes through unchanged.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(area, &wheel);

  QStringList flags;
  for (const FakeDevBase::Call& call : dev().calls(QStringLiteral("mouseCtrFisheye"))) {
    EXPECT_EQ(call.session, w->session());
    flags << QJsonDocument::fromJson(call.text).object().value("mouse flag").toString();
  }
  // The drag's hover to the press point reaches the window, not the video
  // area (no mouse tracking there); the press, the move and the release do.
  EXPECT_EQ(flags, (QStringList{"mouse lbutton down", "mouse move", "mouse lbutton up", "mouse wheel"}));
  const QJsonObject wheelRequest = dev().lastJson(QStringLiteral("mouseCtrFisheye"));
  EXPECT_EQ(wheelRequest.value("mouse delta").toInt(), 120);
  EXPECT_DOUBLE_EQ(wheelRequest.value("mouse x").toDouble(), 0.5) << "the last move's position";
  EXPECT_DOUBLE_EQ(wheelRequest.value("mouse y").toDouble(), 0.25);

  w->setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E(3));
  ASSERT_EQ(dev().count(QStringLiteral("setFisheyeMode")), 1);
  // The mode arrives at the device as the plain number of the enum value.
  EXPECT_EQ(dev().calls(QStringLiteral("setFisheyeMode")).first().value, 3);
}

}  // namespace
}  // namespace pbwindow
