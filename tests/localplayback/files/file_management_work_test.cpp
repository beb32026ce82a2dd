// The file management worker as the page uses it: searches, deletions and
// copies on its thread behind the waiting dialog, whose close button
// cancels; record conversions through the player SDK of the record's
// channel device (ffprobe reads what they write; one cancelled at its first
// progress leaves no file); the refusals and their notices.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "fixtures/MediaFixtures.h"
#include "localplayback/files/FileCopyWorker.h"
#include "localplayback/files/FileManagementWork.h"
#include "localplayback/files/LocalFilesTestSupport.h"
#include "localplayback/files/SlowPipe.h"
#include "sdk/play/PlayFileUtil.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WaitingDialog.h"

namespace {

constexpr quint64 kDeviceId = 3;
constexpr quint64 kChannelId = 12;
// Checks both ends of a conversion: the frames loaded from the fixture, and those ffprobe counts
// in the file written.
constexpr int kFixtureFrames = 100;  // h264_cif: 4 s at 25 frames a second

// The device list of the test: the one device of the channel.
class OneDevice : public QVDeviceListApi {
 public:
  void InitData(QObject*) override {}
  void InitListParam() override {}
  void LoginAllDevice() override {}
  // Any other id gives null, and so does the right one until the fixture has set the device.
  DeviceIteminfo* deviceById(quint64 id) const override { return id == kDeviceId ? device : nullptr; }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return {{kDeviceId, device}}; }
  void sendDevConnectStatus(quint64) override {}
  DeviceIteminfo* device = nullptr;
};

// Counts the waiting dialogs that show, and whether they offer to cancel.
class DialogWatch : public QObject {
 public:
  // A filter on the application sees the events of all its widgets, so dialogs are counted without
  // the worker knowing. It only watches: a dialog that needs a click must get it from the test.
  DialogWatch() { qApp->installEventFilter(this); }
  ~DialogWatch() override { qApp->removeEventFilter(this); }
  int shown = 0;
  int withClose = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<WaitingDialog*>(watched)) {
        // A dialog counts each time it is shown. The call to the base class lets the event go on
        // to its widget.
        ++shown;
        withClose += dialog->hasCloseButton() ? 1 : 0;
      }
    return QObject::eventFilter(watched, event);
  }
};

// One device, one channel and one group, with the device logged out until a test calls logIn().
// The group is declared above the worker that is given its address, so it is destroyed later.
class FileManagementWorkTest : public lftest::LocalFilesTest {
 protected:
  void SetUp() override {
    lftest::LocalFilesTest::SetUp();
    // The list holds a plain pointer to a member of this fixture, so TearDown takes the service
    // out before the device is destroyed.
    devices->device = &device;
    device.m_ID = kDeviceId;
    device.m_factoryType = 0;
    ServiceRegistry::instance().install<QVDeviceListApi>(devices);
    auto* channel = new qvChannelData;
    channel->m_ID = kChannelId;
    channel->m_deviceID = kDeviceId;
    channel->m_name = QStringLiteral("Gate");
    group.appendChild(channel);
    work.setGroupData(&group);
  }
  void TearDown() override {
    ServiceRegistry::instance().remove<QVDeviceListApi>();
    lftest::LocalFilesTest::TearDown();
  }
  // The device logs in: its device interface, which converts through the
  // player SDK.
  void logIn() { device.m_dev = devBase::createDev(VendorType(0)); }
  // A private record file of channel 12 from the fixture's frames.
  QString recordOfChannel12() {
    // The 12 at the front of the name is how a conversion finds the channel, and through the
    // channel its device.
    const QString path = video + "/Manual Record/20260101/12_1_Gate_20260101000000.rf";
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Real frames are needed, since the player has to read this file; the filler used for plain
    // copies would not convert.
    const std::vector<qvtest::MediaFrame> frames = qvtest::loadFrameFile(qvtest::fixturePath("h264_cif.qvframes"));
    EXPECT_EQ(frames.size(), size_t(kFixtureFrames));
    EXPECT_TRUE(qvplaytest::writeRecordFile(path.toStdString(), frames));
    return path;
  }
  static QString text(int id) { return coreText(id); }

  DeviceIteminfo device;
  std::shared_ptr<OneDevice> devices = std::make_shared<OneDevice>();
  qvGroupData group;
  FileManagementWork work;
  DialogWatch dialogs;
};

DateTime dayStart(int hour) {
  // The braces set every field to zero, so dayStart(23) is 23:00:00 and the range from dayStart(0)
  // holds the files of 10:00.
  DateTime t{};
  t.year = 2026;
  t.month = 1;
  t.day = 1;
  t.hour = uint8_t(hour);
  return t;
}

}  // namespace

TEST_F(FileManagementWorkTest, SearchDeleteAndCopyRunBehindTheWaitingDialog) {
  const QString day = video + "/Manual Record/20260101/";
  write(day + "12_1_Gate_20260101100000.mp4", 30000);
  // Has the name of the first record apart from the ending. It must not turn up among the records
  // found, but it goes when that record is deleted.
  write(day + "12_1_Gate_20260101100000.png");
  // The channel name holds an underscore here, so the name has one field more. The channel and the
  // time must still be read correctly.
  write(day + "12_1_Gate_1_20260101100000.mp4", 30000);
  // The same time under channel 13: the search must leave it out, and it is the one file left in
  // the folder after the deletion.
  write(day + "13_1_Yard_20260101100000.mp4", 30000);

  QSignalSpy found(&work, &FileManagementWork::searchFinishedRequest);
  QVFileSearch request;
  request.fileKind = 1;
  request.channelIds = {kChannelId};
  request.startTime = dayStart(0);
  request.endTime = dayStart(23);
  work.searchFileWorker(request);
  ASSERT_EQ(found.size(), 1) << "the call returns with the result";
  const QStringList records = found.first().first().toStringList();
  // The names agree up to "12_1_Gate_", where the next character is 1 in one and 2 in the other,
  // so the channel named Gate_1 comes first.
  EXPECT_EQ(records, (QStringList{day + "12_1_Gate_1_20260101100000.mp4", day + "12_1_Gate_20260101100000.mp4"}));
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_EQ(dialogs.withClose, 1) << "the operator can cancel";
  EXPECT_FALSE(work.isBusy());

  // Copies: one record to a file, both to a folder, one onto a file that
  // exists (refused, told).
  const QString saved = QString::fromStdString(dir.file("saved"));
  ASSERT_TRUE(QDir().mkpath(saved));
  // The last entry of the list is the target and the entries before it are the sources. The flag
  // is true for records and false for pictures.
  work.copyFileWorker({records.first(), saved + "/one.mp4"}, true);
  EXPECT_EQ(notices().last(), saved + "/one.mp4");
  work.copyFileWorker(records + QStringList{saved}, true);
  EXPECT_EQ(notices().last(), saved + "/12_1_Gate_1_20260101100000.mp4") << "the first one's new path";
  work.copyFileWorker({records.first(), saved + "/one.mp4"}, true);
  EXPECT_EQ(notices().last(), text(4841).arg(1).arg(1));
  EXPECT_EQ(namesIn(saved), (QStringList{"12_1_Gate_1_20260101100000.mp4", "12_1_Gate_20260101100000.mp4", "one.mp4"}));

  // Deleting the records takes the picture beside them.
  QSignalSpy removed(&work, &FileManagementWork::removeFileFinished);
  work.removeFileWorker(records, true);
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(notices().last(), text(636));
  EXPECT_EQ(namesIn(day), QStringList{"13_1_Yard_20260101100000.mp4"});
  // One for the search, three for the copies and one for the deletion. The refused copy shows its
  // dialog too.
  EXPECT_EQ(dialogs.shown, 5);
}

TEST_F(FileManagementWorkTest, AConversionThroughThePlayerIsReadByFfprobe) {
  logIn();
  const QString source = recordOfChannel12();
  const qint64 sourceSize = QFileInfo(source).size();
  const QString saved = QString::fromStdString(dir.file("saved"));
  ASSERT_TRUE(QDir().mkpath(saved));
  // The ending in capitals must select the same kind of file. clip.mp4 already exists when
  // CLIP.MP4 is written, so the folder has to tell upper and lower case apart.
  for (const char* name : {"clip.mp4", "clip.avi", "CLIP.MP4"}) {
    const QString target = saved + '/' + QLatin1String(name);
    work.copyFileWorker({source, target}, true);
    EXPECT_EQ(notices().last(), target) << name;
    EXPECT_EQ(qvplaytest::ffprobeVideoFrames(target.toStdString()), uint64_t(kFixtureFrames)) << name;
  }
  EXPECT_EQ(namesIn(saved), (QStringList{"CLIP.MP4", "clip.avi", "clip.mp4"})) << "nothing half-written beside";
  EXPECT_EQ(QFileInfo(source).size(), sourceSize) << "the source stays as it was";
  EXPECT_EQ(dialogs.shown, 3);
  EXPECT_FALSE(work.conversion().isRunning());
}

TEST_F(FileManagementWorkTest, AConversionCancelledAtItsFirstProgressLeavesNoFile) {
  logIn();
  const QString source = recordOfChannel12();
  const QString saved = QString::fromStdString(dir.file("saved"));
  ASSERT_TRUE(QDir().mkpath(saved));
  QString written;
  qint64 writtenBytes = 0;
  // The operator presses the dialog's close button when the first progress
  // shows.
  QObject::connect(&work.conversion(), &QVRecordConversion::progressed, &work, [&](int) {
    // The path also serves as the mark that the click was made: later progress finds it filled and
    // does nothing.
    if (!written.isEmpty()) return;
    written = work.conversion().partPath();
    // Measured before the click, because the cancelled conversion removes this file and its size
    // could not be read afterwards.
    writtenBytes = QFileInfo(written).size();
    auto* dialog = qobject_cast<WaitingDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("closeBtn"));
    ASSERT_NE(close, nullptr);
    // The click happens while copyFileWorker below is still waiting, so that call returns only
    // when the cancelled conversion has ended.
    QTest::mouseClick(close, Qt::LeftButton);
  });
  work.copyFileWorker({source, saved + "/clip.mp4"}, true);
  ASSERT_FALSE(written.isEmpty()) << "a progress showed";
  EXPECT_GT(writtenBytes, 0) << "the player had begun writing";
  // The unfinished file lies in the target's folder, so the empty folder checked below also covers
  // what was written so far.
  EXPECT_EQ(QFileInfo(written).path(), saved);
  EXPECT_FALSE(QFileInfo::exists(written));
  EXPECT_TRUE(namesIn(saved).isEmpty()) << namesIn(saved).join(',').toStdString();
  EXPECT_EQ(notices().last(), text(4845));
  EXPECT_FALSE(work.isBusy());
  EXPECT_FALSE(work.conversion().isRunning());
}

TEST_F(FileManagementWorkTest, ConversionsThatCannotRunAreRefusedAtOnce) {
  const QString source = recordOfChannel12();
  const QString target = QString::fromStdString(dir.file("x.mp4"));
  const struct {
    const char* what;
    bool loggedIn, deletedChannels, inGroup;
    int text;
  } cases[] = {
      {"device logged out", false, false, true, 634},
      {"files of deleted channels", true, true, true, 635},
      {"channel not in the group", true, false, false, 634},
  };
  for (const auto& c : cases) {
    // Nothing logs the device out again, so a case that needs it logged out has to stand before
    // all that log it in.
    if (c.loggedIn && !device.m_dev) logIn();
    work.setSearchInType(c.deletedChannels);
    work.setGroupData(c.inGroup ? &group : nullptr);
    work.copyFileWorker({source, target}, true);
    EXPECT_EQ(notices().last(), text(c.text)) << c.what;
    EXPECT_FALSE(QFileInfo::exists(target)) << c.what;
  }
  EXPECT_EQ(dialogs.shown, 0) << "no waiting";

  // The same extension, or pictures: a plain copy of the bytes.
  work.setGroupData(&group);
  // Both settings are put back because the last case left the worker without a group.
  work.setSearchInType(false);
  work.copyFileWorker({source, QString::fromStdString(dir.file("copy.rf"))}, true);
  EXPECT_EQ(QFileInfo(QString::fromStdString(dir.file("copy.rf"))).size(), QFileInfo(source).size());
  write(picture + "/a.png", 100);
  // The endings differ, but for pictures that calls for no conversion: the 100 bytes arrive as
  // they are.
  work.copyFileWorker({picture + "/a.png", picture + "/b.jpg"}, false);
  EXPECT_EQ(QFileInfo(picture + "/b.jpg").size(), 100);
}

// Only the last ending counts, and capitals do not matter: a.b.avi to x.avi is a copy, a.rf to x
// without an ending is a conversion. The dots in /v.d/a and /t.d/x belong to folders and are
// ignored.
TEST_F(FileManagementWorkTest, ConversionNeedAndChannelOfARecord) {
  const struct {
    const char* source;
    const char* target;
    bool convert;
  } cases[] = {
      {"/v/a.rf", "/t/x.mp4", true}, {"/v/a.mp4", "/t/x.MP4", true}, {"/v/a.mp4", "/t/x.mp4", false},
      {"/v.d/a", "/t.d/x", false},   {"/v/a.rf", "/t/x", true},      {"/v/a.b.avi", "/t/x.avi", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileManagementWork::needConver(QLatin1String(c.source), QLatin1String(c.target)), c.convert)
        << c.source << " " << c.target;

  // The long number is 2^64 - 1, the largest id that fits, which a signed conversion would lose. A
  // first field that is no number gives 0.
  for (const char* name : {"12_1_Gate_20260101000000.rf", "18446744073709551615_1_Far_20260101000000.rf",
                           "x_1_Junk_20260101000000.rf"})
    write(video + '/' + QLatin1String(name));
  EXPECT_EQ(FileManagementWork::getChannelIDByName(video + "/12_1_Gate_20260101000000.rf"), 12u);
  EXPECT_EQ(FileManagementWork::getChannelIDByName(video + "/18446744073709551615_1_Far_20260101000000.rf"),
            18446744073709551615ull);
  EXPECT_EQ(FileManagementWork::getChannelIDByName(video + "/x_1_Junk_20260101000000.rf"), 0u);
  // This name is well formed, but the file was never written: the id is given only for a file that
  // exists.
  EXPECT_EQ(FileManagementWork::getChannelIDByName(video + "/13_1_Gone_20260101000000.rf"), 0u);
}

TEST_F(FileManagementWorkTest, ACopyCancelledFromTheDialogLeavesNoFile) {
  // The source delivers its bytes through a pipe: the copy is still running
  // when the operator presses the close button.
  ASSERT_TRUE(QDir().mkpath(video));
  // Ten bytes more than one piece, so the copy cannot be finished after its first read and still
  // has a step at which it can notice the cancel.
  lftest::SlowPipe pipe(video + "/slow.rf", FileCopyWorker::kCopyPieceBytes + 10);
  ASSERT_TRUE(pipe.ok());
  const QString saved = QString::fromStdString(dir.file("saved"));
  ASSERT_TRUE(QDir().mkpath(saved));
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("WaitingDialog"), [&](QDialog* dialog) {
    // The order matters: first wait until the copy has read, then click, and release the rest
    // last. Released earlier, the copy could finish before it is cancelled.
    EXPECT_TRUE(qvtest::waitUntil([&] { return pipe.firstRead(); })) << "the copy holds its first piece";
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("closeBtn")), Qt::LeftButton);
    pipe.release();
  });
  work.copyFileWorker({video + "/slow.rf", saved + "/copy.rf"}, true);
  EXPECT_TRUE(namesIn(saved).isEmpty()) << namesIn(saved).join(',').toStdString();
  EXPECT_EQ(notices().last(), text(4844).arg(0).arg(1));
  EXPECT_FALSE(work.isBusy());
}
