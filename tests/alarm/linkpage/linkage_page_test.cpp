// The alarm linkage page offscreen over a database made from default.db
// (read back with sqlite3), the group tree and device list loaded from it
// and the linkage map loaded as the start-up loads it: a channel loaded by
// a click (switches disabled where its device lacks alarm inputs or PIR, a
// group unloading it), switches and intelligent kinds saved (only the
// modified rows written), the three-state box over the six kinds, the copy
// to ticked channels of a device with fewer capabilities (ticks through the
// dialog's check boxes, cleared after the copy, kept after Cancel), and a
// failed write: nothing of it stored, the notice, the page's edits kept
// and written by the next save; a 40-character channel name kept to the
// tree panel. Screenshots in artifacts/alarm_linkpage/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "alarm/config/qvChannelAlarm.h"
#include "alarm/linkpage/QVCopyAlarmConfig.h"
#include "alarm/linkpage/Widget_AlarmConfig.h"
#include "core/CoreTestSupport.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/standins/PageTestHome.h"
#include "core/tree/qvChannelData.h"
#include "device/DeviceDbFixture.h"
#include "device/DeviceModels.h"
#include "device/TreeFixture.h"
#include "device/TreePanelChecks.h"
#include "support/BuildPaths.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/WidgetShot.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/views/QvTreeView.h"

namespace qvtest {
namespace {

using F = QVLinkageForm;

QString pageText(int id) { return QStringLiteral("T%1").arg(id); }

// Seeded tree: All: Depot [Depot yard [Yard 12], D1 10, D2 11] of device 3
// (alarm inputs and PIR), Other [O1 13] of device 9 (neither).
class LinkagePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePageTests();
    QCoreApplication::processEvents();
    qvChannelAlarm::clearAlarmChs();
    ASSERT_TRUE(seedDeviceRows(db.path()));
  }
  void TearDown() override {
    page.reset();
    qvChannelAlarm::clearAlarmChs();
  }
  bool sql(const QString& text) const { return sqlite3(db.path(), text).exitCode == 0; }
  // "capture record popup sound:bits" of a stored row.
  QString stored(quint64 channel, int type) const {
    return sqlite3Value(db.path(), QStringLiteral("SELECT TriggerCapture || TriggerRecord || TriggerPopup || "
                                                  "TriggerSound || ':' || IntelligentBit FROM TChannelAlarmConfig "
                                                  "WHERE ChannelID = %1 AND AlarmType = %2")
                                       .arg(channel)
                                       .arg(type));
  }
  void open() {
    ASSERT_TRUE(models.load());
    QJsonObject caps{{QStringLiteral("AlarmInNum"), 4}, {QStringLiteral("PageControl2"), 0x1020}};
    DeviceIteminfo* depot = models.devices.getDevItemByID(3);
    ASSERT_NE(depot, nullptr);
    depot->m_paramWrap->init(6, caps, 0);
    qvChannelAlarm loader(db.wrap());
    QSignalSpy loaded(&loader, &qvChannelAlarm::alarmConfigLoaded);
    loader.readAlarmConfig();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
    ASSERT_TRUE(loaded.at(0).at(0).toBool());
    page = std::make_unique<Widget_AlarmConfig>(nullptr, db.wrap());
    page->resize(970, 726);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  QModelIndex row(QTreeView* view, const char* name) const {
    return findRow(*view->model(), QString::fromLatin1(name));
  }
  void clickRow(const char* name) {
    QTreeView* view = page->treeView();
    const QModelIndex index = row(view, name);
    ASSERT_TRUE(index.isValid()) << name;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  QVSwitchControl* sw(F::Tab tab, F::Switch which) const { return page->switchOf(tab, which); }
  void flip(F::Tab tab, F::Switch which) {
    page->tabs()->setCurrentIndex(tab);
    QTest::mouseClick(sw(tab, which), Qt::LeftButton);
  }
  void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  void save() {
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
  }
  // Ticks the channels in the copy dialog's tree by their check boxes and
  // presses OK (or Cancel).
  void answerCopy(ModalAnswers& answers, QStringList names, bool ok = true) {
    answers.answer(QStringLiteral("Dialog_Base"), [names, ok](QDialog* dialog) {
      auto* body = dialog->findChild<QVCopyAlarmConfig*>();
      ASSERT_NE(body, nullptr);
      QvTreeView* view = body->treeView();
      for (const QString& name : names) {
        const QModelIndex index = findRow(*view->model(), name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(index.data(363).toInt(), 2) << name.toStdString();
      }
      QTest::mouseClick(ok ? body->okButton() : body->cancelButton(), Qt::LeftButton);
    });
    // A confirmed copy writes behind the busy dialog, which the end of the
    // write closes.
    if (ok) answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
  }
  int tick(const char* name) const { return findRow(models.tree, QString::fromLatin1(name)).data(363).toInt(); }

  TestDatabase db;
  DeviceModels models{db.wrap()};
  QStringList& notices = models.services.neighbours->notices;
  std::unique_ptr<Widget_AlarmConfig> page;
};

TEST_F(LinkagePageTest, AChannelIsLoadedEditedAndSavedRowByRow) {
  ASSERT_TRUE(sql("UPDATE TChannelAlarmConfig SET TriggerRecord = 1 WHERE ChannelID = 13 AND AlarmType = 1;"
                  "UPDATE TChannelAlarmConfig SET TriggerCapture = 1 WHERE ChannelID = 10 AND AlarmType = 0;"
                  "UPDATE TChannelAlarmConfig SET IntelligentBit = 6 WHERE ChannelID = 10 AND AlarmType = 4"));
  open();
  EXPECT_FALSE(page->tabs()->isEnabled());
  EXPECT_FALSE(page->saveButton()->isEnabled());
  EXPECT_FALSE(page->copyButton()->isEnabled());
  EXPECT_EQ(sw(F::VideoLoss, F::Capture), nullptr);

  clickRow("D1");
  ASSERT_EQ(page->currentChannel() ? page->currentChannel()->m_ID : 0u, 10u);
  EXPECT_TRUE(page->tabs()->isEnabled());
  EXPECT_TRUE(page->saveButton()->isEnabled());
  EXPECT_TRUE(sw(F::Motion, F::Capture)->isChecked());
  EXPECT_FALSE(sw(F::Motion, F::Record)->isChecked());
  EXPECT_TRUE(sw(F::Io, F::Capture)->isEnabled());
  EXPECT_TRUE(sw(F::Pir, F::Sound)->isEnabled());
  EXPECT_EQ(page->allKindsBox()->checkState(), Qt::PartiallyChecked);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(page->kindBoxes()[k]->isChecked(), k == 1 || k == 2) << k;

  // A device without alarm inputs or PIR: those switches show their stored
  // values and cannot be changed.
  clickRow("O1");
  EXPECT_TRUE(sw(F::Io, F::Record)->isChecked());
  EXPECT_FALSE(sw(F::Io, F::Record)->isEnabled());
  EXPECT_FALSE(sw(F::Pir, F::Capture)->isEnabled());
  EXPECT_TRUE(sw(F::Motion, F::Capture)->isEnabled());
  EXPECT_FALSE(sw(F::Motion, F::Capture)->isChecked());
  EXPECT_EQ(page->allKindsBox()->checkState(), Qt::Unchecked);

  // Devices deleted: the tree's current row again, or no channel.
  emit models.tree.UpdataConfig();
  ASSERT_NE(page->currentChannel(), nullptr);
  EXPECT_EQ(page->currentChannel()->m_ID, 13u);
  page->treeView()->setCurrentIndex(QModelIndex());
  emit models.tree.UpdataConfig();
  EXPECT_EQ(page->currentChannel(), nullptr);
  EXPECT_FALSE(page->saveButton()->isEnabled());

  // A group unloads the channel.
  clickRow("Depot");
  EXPECT_EQ(page->currentChannel(), nullptr);
  EXPECT_FALSE(page->tabs()->isEnabled());
  EXPECT_FALSE(page->saveButton()->isEnabled());
  EXPECT_FALSE(sw(F::Io, F::Record)->isChecked());

  // Edits of D1 saved: only its changed rows are written (a row changed
  // behind the page's back stays as the table has it).
  clickRow("D1");
  ASSERT_TRUE(sql("UPDATE TChannelAlarmConfig SET TriggerSound = 1 WHERE ChannelID = 11 AND AlarmType = 0;"
                  "UPDATE TChannelAlarmConfig SET TriggerSound = 1 WHERE ChannelID = 10 AND AlarmType = 8"));
  flip(F::Motion, F::Record);
  flip(F::VideoLoss, F::Sound);
  page->tabs()->setCurrentIndex(F::Intelligent);
  clickBox(page->kindBoxes()[0]);
  clickBox(page->kindBoxes()[5]);
  flip(F::Intelligent, F::Popup);
  save();
  EXPECT_EQ(stored(10, 0), QStringLiteral("1100:0"));
  EXPECT_EQ(stored(10, 2), QStringLiteral("0001:0"));
  EXPECT_EQ(stored(10, 4), QStringLiteral("0010:39"));
  EXPECT_EQ(stored(10, 8), QStringLiteral("0001:0")) << "the unchanged PIR row is not written";
  EXPECT_EQ(stored(11, 0), QStringLiteral("0001:0"));
  EXPECT_EQ(notices, QStringList{pageText(720)});
  EXPECT_TRUE(qvChannelAlarm::row(10, ALARM_MOTION)->TriggerRecord) << "the alarms see it at once";

  // Saved without a change: the busy dialog and the notice all the same.
  save();
  EXPECT_EQ(notices.size(), 2);
  EXPECT_EQ(notices.last(), pageText(720));
  QDir().mkpath(BuildPath("QV_ARTIFACTS_DIR") + QStringLiteral("/alarm_linkpage"));
  page->grab().save(BuildPath("QV_ARTIFACTS_DIR") + QStringLiteral("/alarm_linkpage/page.png"));
}

TEST_F(LinkagePageTest, ALongChannelNameKeepsToTheTreePanel) {
  ASSERT_TRUE(sql(QStringLiteral("UPDATE TGroupChannel SET Name = '%1' WHERE ID = 12").arg(fortyCharacterName())));
  open();
  expectNameKeptInPanel(*page->treeView(), fortyCharacterName());
  EXPECT_TRUE(saveWidgetShot(*page, QStringLiteral("alarm_linkpage"), QStringLiteral("long_channel_name")));
}

TEST_F(LinkagePageTest, TheAllBoxSummarisesTheSixKinds) {
  open();
  clickRow("D2");
  page->tabs()->setCurrentIndex(F::Intelligent);
  QCheckBox* all = page->allKindsBox();
  const QList<QCheckBox*>& kinds = page->kindBoxes();
  for (int k = 0; k < 6; ++k) {
    clickBox(kinds[k]);
    EXPECT_EQ(all->checkState(), k < 5 ? Qt::PartiallyChecked : Qt::Checked) << k;
  }
  clickBox(kinds[2]);
  EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
  // From partly checked a click checks all six (the partial step skipped).
  clickBox(all);
  EXPECT_EQ(all->checkState(), Qt::Checked);
  for (QCheckBox* box : kinds) EXPECT_TRUE(box->isChecked());
  clickBox(all);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  for (QCheckBox* box : kinds) EXPECT_FALSE(box->isChecked());
  clickBox(all);
  EXPECT_EQ(all->checkState(), Qt::Checked);
  save();
  EXPECT_EQ(stored(11, 4), QStringLiteral("0000:63"));
  // Unticked one by one, down to none.
  for (QCheckBox* box : kinds) clickBox(box);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  save();
  EXPECT_EQ(stored(11, 4), QStringLiteral("0000:0"));
}

TEST_F(LinkagePageTest, ACopyReachesTheTickedChannelsAsTheirDevicesAllow) {
  ASSERT_TRUE(sql("UPDATE TChannelAlarmConfig SET TriggerRecord = 1 WHERE ChannelID = 13 AND AlarmType IN (1, 8);"
                  "UPDATE TChannelAlarmConfig SET TriggerCapture = 1 WHERE AlarmType = 2"));
  open();
  clickRow("D1");
  flip(F::Motion, F::Capture);
  flip(F::Io, F::Popup);
  flip(F::Pir, F::Sound);
  flip(F::VideoLoss, F::Sound);
  page->tabs()->setCurrentIndex(F::Intelligent);
  clickBox(page->kindBoxes()[3]);

  // Cancelled: nothing copied or written, the ticks stay for next time.
  {
    ModalAnswers answers;
    answerCopy(answers, {QStringLiteral("O1")}, false);
    QTest::mouseClick(page->copyButton(), Qt::LeftButton);
  }
  EXPECT_FALSE(page->isSaving());
  EXPECT_EQ(tick("O1"), 2);
  EXPECT_EQ(stored(13, 0), QStringLiteral("0000:0"));

  // Confirmed with O1 (no alarm inputs, no PIR) and D2 ticked: what the
  // page shows is copied and written with the source's own edits.
  {
    ModalAnswers answers;
    answerCopy(answers, {QStringLiteral("D2")});
    QTest::mouseClick(page->copyButton(), Qt::LeftButton);
  }
  ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
  EXPECT_EQ(notices, QStringList{pageText(720)});
  for (quint64 channel : {10, 11, 13}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(stored(channel, 0), QStringLiteral("1000:0"));
    EXPECT_EQ(stored(channel, 2), QStringLiteral("1001:0")) << "the sound only";
    EXPECT_EQ(stored(channel, 4), QStringLiteral("0000:8"));
  }
  EXPECT_EQ(stored(11, 1), QStringLiteral("0010:0"));
  EXPECT_EQ(stored(11, 8), QStringLiteral("0001:0"));
  EXPECT_EQ(stored(13, 1), QStringLiteral("0100:0")) << "O1 has no alarm inputs";
  EXPECT_EQ(stored(13, 8), QStringLiteral("0100:0")) << "O1 has no PIR";
  EXPECT_EQ(stored(12, 0), QStringLiteral("0000:0")) << "Yard was not ticked";
  for (const char* name : {"All", "Depot", "D1", "D2", "O1", "Other"}) EXPECT_EQ(tick(name), 0) << name;

  // A whole group ticked: every channel below it.
  clickRow("O1");
  {
    ModalAnswers answers;
    answerCopy(answers, {QStringLiteral("Depot yard")});
    QTest::mouseClick(page->copyButton(), Qt::LeftButton);
  }
  ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
  EXPECT_EQ(stored(12, 0), QStringLiteral("1000:0"));
  EXPECT_EQ(stored(12, 1), QStringLiteral("0100:0")) << "its device has inputs: O1's stored row is copied";
}

TEST_F(LinkagePageTest, AFailedWriteStoresNothingAndKeepsTheEdits) {
  ASSERT_TRUE(sql("CREATE TRIGGER refuse_o1 BEFORE UPDATE ON TChannelAlarmConfig WHEN NEW.ChannelID = 13 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  open();
  clickRow("D1");
  flip(F::Motion, F::Popup);
  {
    ModalAnswers answers;
    answerCopy(answers, {QStringLiteral("O1")});
    QTest::mouseClick(page->copyButton(), Qt::LeftButton);
  }
  ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
  EXPECT_EQ(notices, QStringList{pageText(721)});
  EXPECT_EQ(stored(10, 0), QStringLiteral("0000:0")) << "all rows or none";
  EXPECT_TRUE(sw(F::Motion, F::Popup)->isChecked()) << "the page keeps the edit";
  EXPECT_TRUE(qvChannelAlarm::row(13, ALARM_MOTION)->m_modified);

  // Once the table takes it, Save writes everything still pending.
  ASSERT_TRUE(sql("DROP TRIGGER refuse_o1"));
  save();
  EXPECT_EQ(notices.last(), pageText(720));
  EXPECT_EQ(stored(10, 0), QStringLiteral("0010:0"));
  EXPECT_EQ(stored(13, 0), QStringLiteral("0010:0"));

  // Nothing loaded: Copy does nothing, Save refuses with the notice.
  clickRow("Other");
  page->saveButton()->setEnabled(true);
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  EXPECT_FALSE(page->isSaving());
  EXPECT_EQ(notices.last(), pageText(721));
  page->CopyChannelConfig();
  EXPECT_FALSE(page->isSaving());
}

}  // namespace
}  // namespace qvtest
