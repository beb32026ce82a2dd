// The alarm panel over the alarm list: each filter box hides and shows its
// own kind and never the kinds it does not control, a hidden box still
// counts; Clear empties the table and sets the widths again; a click on a
// row's snapshot cell opens the picture in one viewer (backslashes made
// slashes in the kept alarm), on its recording cell hands the file to the
// player, a gone file gives a toast naming it, and other cells or an alarm
// without a file open nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "alarm/AlarmTestSupport.h"
#include "alarm/area/Widget_StatusBottom.h"
#include "alarm/area/alarm_tableview.h"
#include "alarm/area/alarm_widget.h"
#include "alarm/config/qvChannelAlarm.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/services/QVVideoPlayerApi.h"
#include "support/TempDir.h"
#include "support/qt/WidgetShot.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"
#include "widgets/views/ItemWidths.h"

namespace qvtest {
namespace {

class PlayerRecorder : public QVVideoPlayerApi {
 public:
  void openVideo(const QString& path) override { opened << path; }
  QStringList opened;
};

class AlarmPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWidgetServices();
    qvChannelAlarm::clearAlarmChs();
    s.registry.install<QVVideoPlayerApi>(player);
  }
  void TearDown() override { qvChannelAlarm::clearAlarmChs(); }

  // One alarm of each kind, oldest first: motion, alarm input, video loss,
  // PIR, disk, a line-crossing (intelligent) alarm.
  void addOneOfEachKind() {
    int second = 0;
    for (ALARM_TYPE type : {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR, ALARM_HDD, ALARM_INTEL_LINE})
      s.list->addAlarm(s.device.get(), alarmOf(type, 1, 1, second++));
  }
  // The folded kinds of the table's rows, top to bottom.
  QVector<ALARM_TYPE> shownKinds() const {
    QVector<ALARM_TYPE> kinds;
    const QAbstractItemModel* rows = s.list->itemModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
      const quint64 id = rows->index(row, 0).data(alarm_modelitem::kAlarmIdRole).toULongLong();
      kinds << s.list->item(id)->alarmType();
    }
    return kinds;
  }
  // The given widths 130, 260, 130, 130, 130, 130; the time (0), the kind
  // (2) and the alarm's text (3) wider where a row needs it, every row
  // shown whole.
  static void expectStandardWidths(const alarm_widget& panel) {
    const int widths[] = {130, 260, 130, 130, 130, 130};
    const alarm_tableview& table = *panel.alarmTable();
    for (int column = 0; column < 5; ++column) {
      SCOPED_TRACE(column);
      if (column == 1 || column == 4) {
        EXPECT_EQ(table.columnWidth(column), widths[column]);
        continue;
      }
      EXPECT_GE(table.columnWidth(column), widths[column]);
      bool anyCut = false;
      for (int row = 0; row < table.model()->rowCount(); ++row)
        anyCut = anyCut || qvItemWidths::isCut(table, table.model()->index(row, column));
      EXPECT_FALSE(anyCut) << "a row shown cut";
      if (table.model()->rowCount() == 0) {
        EXPECT_EQ(table.columnWidth(column), widths[column]);
      }
    }
  }
  // The top row's id, its snapshot taken to path.
  quint64 topAlarmWithSnapshot(const QString& path) {
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 1, 1));
    const quint64 id = s.list->itemModel()->index(0, 0).data(alarm_modelitem::kAlarmIdRole).toULongLong();
    s.list->setCaptureResult(id, path);
    return id;
  }
  QString writePicture(const std::string& name) {
    const QString path = QString::fromStdString(dir.file(name));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    EXPECT_TRUE(picture.save(path, "JPG"));
    return path;
  }
  void click(alarm_widget& panel, int row, int column) {
    panel.clicked(s.list->itemModel()->index(row, column));
  }

  AlarmSetting s;
  std::shared_ptr<PlayerRecorder> player = std::make_shared<PlayerRecorder>();
  TempDir dir;
};

TEST_F(AlarmPanelTest, EachBoxHidesAndShowsItsKindOnly) {
  addOneOfEachKind();
  alarm_widget panel;
  const QVector<ALARM_TYPE> all = shownKinds();
  ASSERT_EQ(all.size(), 6);
  Widget_StatusBottom* row = panel.filterRow();
  const struct {
    const char* name;
    QCheckBox* box;
    ALARM_TYPE kind;
  } cases[] = {{"motion", row->m_motionBox, ALARM_MOTION},
               {"alarm input", row->m_ioBox, ALARM_IO},
               {"video loss", row->m_videoLossBox, ALARM_VIDEO_LOSS},
               {"PIR", row->m_pirBox, ALARM_PIR}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    item.box->setChecked(false);
    QVector<ALARM_TYPE> expected = all;
    expected.removeAll(item.kind);
    EXPECT_EQ(shownKinds(), expected) << "its kind hidden, every other kind (disk, intelligent) kept";
    expectStandardWidths(panel);
    item.box->setChecked(true);
    EXPECT_EQ(shownKinds(), all) << "shown again, newest first";
  }

  // Alarms of a hidden kind that come meanwhile show when it is ticked again.
  row->m_motionBox->setChecked(false);
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 2, 1, 30));
  EXPECT_FALSE(shownKinds().contains(ALARM_MOTION));
  row->m_motionBox->setChecked(true);
  EXPECT_EQ(shownKinds().count(ALARM_MOTION), 2);
  EXPECT_EQ(shownKinds().first(), ALARM_MOTION);
}

TEST_F(AlarmPanelTest, AHiddenBoxStillCountsWithItsState) {
  addOneOfEachKind();
  alarm_widget panel;
  Widget_StatusBottom* row = panel.filterRow();
  panel.SetHideIoAlarm();
  panel.SetHidePirAlarm();
  row->m_motionBox->setChecked(false);  // a change of any box rebuilds the list
  EXPECT_TRUE(shownKinds().contains(ALARM_IO)) << "the hidden alarm-input box is still ticked";
  EXPECT_TRUE(shownKinds().contains(ALARM_PIR));
  row->m_ioBox->setChecked(false);
  EXPECT_FALSE(shownKinds().contains(ALARM_IO));
  // The spare box controls nothing.
  const QVector<ALARM_TYPE> before = shownKinds();
  row->m_spareBox->setChecked(false);
  EXPECT_EQ(shownKinds(), before);
}

TEST_F(AlarmPanelTest, ClearEmptiesTheTableAndSetsTheWidthsAgain) {
  addOneOfEachKind();
  alarm_widget panel;
  panel.alarmTable()->horizontalHeader()->setStretchLastSection(false);
  for (int column = 0; column < 6; ++column) panel.alarmTable()->setColumnWidth(column, 40);
  ASSERT_EQ(panel.alarmTable()->model()->rowCount(), 6);
  panel.clearAlarms();
  EXPECT_EQ(panel.alarmTable()->model()->rowCount(), 0);
  EXPECT_EQ(s.list->itemCount(), 0) << "the hidden kinds' alarms go too";
  expectStandardWidths(panel);
  EXPECT_EQ(panel.alarmTable()->columnWidth(5), 130);
  // Unticking a box after the clear brings nothing back.
  panel.filterRow()->m_motionBox->setChecked(false);
  panel.filterRow()->m_motionBox->setChecked(true);
  EXPECT_EQ(panel.alarmTable()->model()->rowCount(), 0);
  // The list goes on with new alarms.
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 2, 1, 40));
  EXPECT_EQ(shownKinds(), QVector<ALARM_TYPE>{ALARM_IO});
}

// "2026-12-17 10:31:05", "Intelligent alarm" and "Motion detection start"
// are wider than 130 pixels in our font: start and end must be told apart,
// also of alarms that come while the panel shows.
TEST_F(AlarmPanelTest, TheTimeAndTheAlarmTextOfEveryRowShowWhole) {
  addOneOfEachKind();
  alarm_widget panel;
  panel.resize(1200, 260);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  expectStandardWidths(panel);
  EXPECT_GT(panel.alarmTable()->columnWidth(0), panel.fontMetrics().horizontalAdvance(QStringLiteral("2026-12-17 10:31:05")));

  for (ALARM_TYPE type : {ALARM_MOTION, ALARM_INTEL_LINE}) s.list->addAlarm(s.device.get(), alarmOf(type, 1, 0, 50));
  expectStandardWidths(panel);
  EXPECT_TRUE(saveWidgetShot(panel, QStringLiteral("alarm_panel"), QStringLiteral("rows")));
}

TEST_F(AlarmPanelTest, ASnapshotCellOpensThePictureInOneViewer) {
  const QString first = writePicture("101_1_Gate 2_1.jpg");
  const QString second = writePicture("101_1_Gate 2_2.jpg");
  topAlarmWithSnapshot(first);
  alarm_widget panel;
  for (int column : {0, 1, 2, 3}) click(panel, 0, column);
  EXPECT_EQ(panel.pictureViewer(), nullptr) << "only the snapshot cell opens the picture";

  click(panel, 0, alarm_modelitem::kCaptureColumn);
  Dialog_Base* viewer = panel.pictureViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_FALSE(viewer->isModal());
  EXPECT_EQ(viewer->size(), QSize(800, 600));
  EXPECT_EQ(viewer->minimumSize(), QSize(800, 600));
  EXPECT_EQ(viewer->maximumSize(), QSize(800, 600));
  auto* picture = qobject_cast<Widget_Menu_OpenPicture*>(viewer->getMainWidget());
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->pictureLabel()->pixmap(Qt::ReturnByValue).isNull()) << "the picture shows";

  // A second snapshot goes into the same viewer.
  topAlarmWithSnapshot(second);
  click(panel, 0, alarm_modelitem::kCaptureColumn);
  EXPECT_EQ(panel.pictureViewer(), viewer);
  EXPECT_TRUE(player->opened.isEmpty());

  // Closing the viewer lets it go; a later click opens a new one.
  viewer->closeDialog();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(panel.pictureViewer(), nullptr);
  click(panel, 1, alarm_modelitem::kCaptureColumn);
  ASSERT_NE(panel.pictureViewer(), nullptr);
  panel.pictureViewer()->closeDialog();
}

TEST_F(AlarmPanelTest, ABackslashedSnapshotPathOpensAndStaysWithSlashes) {
  const QString real = writePicture("101_1_Gate 2_3.jpg");
  QString backslashed = real;
  backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const quint64 id = topAlarmWithSnapshot(backslashed);
  alarm_widget panel;
  click(panel, 0, alarm_modelitem::kCaptureColumn);
  ASSERT_NE(panel.pictureViewer(), nullptr) << "the path with slashes is the file";
  EXPECT_EQ(s.list->item(id)->capturePath(), real) << "the kept alarm has the changed path";
  panel.pictureViewer()->closeDialog();
}

TEST_F(AlarmPanelTest, FilesThatAreGoneOrNeverCameOpenNothing) {
  alarm_widget panel;
  // Still coming, then failed: no file to open, and no toast.
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 1, 1));
  const quint64 pending = s.list->itemModel()->index(0, 0).data(alarm_modelitem::kAlarmIdRole).toULongLong();
  const QString noticeBefore = lastNoticeText();
  click(panel, 0, alarm_modelitem::kCaptureColumn);
  s.list->setCaptureResult(pending, QString());
  click(panel, 0, alarm_modelitem::kCaptureColumn);
  click(panel, 0, alarm_modelitem::kRecordColumn);
  EXPECT_EQ(panel.pictureViewer(), nullptr);
  EXPECT_TRUE(player->opened.isEmpty());
  EXPECT_EQ(lastNoticeText(), noticeBefore);

  // A snapshot deleted since: the toast names its path.
  const QString gone = QString::fromStdString(dir.file("101_1_Gate 2_9.jpg"));
  topAlarmWithSnapshot(gone);
  click(panel, 0, alarm_modelitem::kCaptureColumn);
  EXPECT_EQ(panel.pictureViewer(), nullptr);
  EXPECT_TRUE(lastNoticeText().contains(gone)) << lastNoticeText().toStdString();

  // An index of no row does nothing.
  panel.clicked(QModelIndex());
  EXPECT_EQ(panel.pictureViewer(), nullptr);
}

TEST_F(AlarmPanelTest, ARecordingCellPlaysItsFile) {
  s.linkage->recordPath = QString::fromStdString(dir.file("101_2_Gate 2_20261217102030.mp4"));
  QVChannelAlarmConfig row(101, ALARM_MOTION);  // channel 1 records on motion
  row.TriggerRecord = true;
  qvChannelAlarm::addAlarmConfigs(row);
  alarm_widget panel;
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 1, 1));
  ASSERT_EQ(s.linkage->records.size(), 1u);

  // Not written yet (its start failed): a toast, no player.
  click(panel, 0, alarm_modelitem::kRecordColumn);
  EXPECT_TRUE(player->opened.isEmpty());
  EXPECT_TRUE(lastNoticeText().contains(s.linkage->recordPath));

  QFile file(s.linkage->recordPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("recording");
  file.close();
  click(panel, 0, alarm_modelitem::kRecordColumn);
  EXPECT_EQ(player->opened, QStringList{s.linkage->recordPath});
  EXPECT_EQ(panel.pictureViewer(), nullptr);
}

}  // namespace
}  // namespace qvtest
