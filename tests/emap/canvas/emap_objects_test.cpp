// The objects of the map canvas offscreen over a database made from
// default.db and the sample group tree: a channel dropped from the e-map
// tree becomes a hot spot named after it, selected and marked in the tree
// (rows read back with sqlite3); drops from elsewhere or in preview are
// refused; a hot spot whose row is refused takes its mark back; hot regions
// from the region dialog store their colour's name; a double press opens at
// most six live views, raises an open one and refuses without the right; a
// region whose map is gone opens nothing; the object dialog previews and
// cancels; deleting objects and channels deleted elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/services/QVEmapAlarmFeed.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "emap/EmapTestPicture.h"
#include "emap/EmapTestTree.h"
#include "emap/canvas/QVEditEmapWidget.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/canvas/widget_emap_thumbnails_preview.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/dialogs/Widget_emap_addHotRegion.h"
#include "emap/dialogs/Widget_emap_modify_object.h"
#include "emap/tree/QVEmapChannelDrag.h"
#include "emap/tree/QVEmapTreeView.h"
#include "support/TempDir.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace qvtest {
namespace {

class EmapObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    preparePageTests();
    // The spies keep the maps the signals carry.
    qRegisterMetaType<QVEmap*>("QVEmap*");
  }
  void SetUp() override {
    registry.install<QVNoticeApi>(notices);
    registry.install<QVUserRightApi>(rights);
    // The model is a member of the fixture, so this shared pointer gets a deleter that does
    // nothing; the default one would try to delete a member.
    registry.install<QVEMapsModel>(std::shared_ptr<QVEMapsModel>(&model, [](QVEMapsModel*) {}));
    lobby = addMap(QStringLiteral("Lobby"));
    hall = addMap(QStringLiteral("Hall"));
  }
  // The canvases are locals of the test bodies and gone by now, so preview frames that were
  // collected are deleted here. The view counter is static: left at 6, it would give the next test
  // no room for a view.
  void TearDown() override {
    for (Dialog_Base* frame : canvasFrames) delete frame;
    QVEditEmapWidget::s_nDialogNums = 0;
  }

  // The checks are EXPECT because ASSERT needs a function that returns void; after a failure the
  // test runs on with the map as it is.
  QVEmap* addMap(const QString& name) {
    const QString path = QString::fromStdString(dir.file(name.toStdString() + ".png"));
    EXPECT_TRUE((EmapSquares{QSize(400, 300), 50}).write(path));
    auto* map = new QVEmap(name, path);
    EXPECT_TRUE(model.addEmap(map));
    return map;
  }
  std::unique_ptr<QVEditEmapWidget> open(QVEmap* map) {
    auto canvas = std::make_unique<QVEditEmapWidget>(nullptr, db.wrap());
    canvas->resize(600, 400);
    canvas->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->init(map, 600, 400);
    return canvas;
  }
  // Drops the mime data at the canvas point; whether the drop was taken.
  static bool drop(QVEditEmapWidget& canvas, const QMimeData* mime, const QPoint& at) {
    // The enter comes first, as in a real drag, and the drop is sent only if the enter was
    // accepted. Qt's drop events start out ignored, so isAccepted tells what the canvas decided.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &dropped);
    return dropped.isAccepted();
  }
  // No QDrag takes the data over here, so the caller owns it and must hold it until the drop is
  // done.
  std::unique_ptr<QMimeData> dragOf(quint64 channelId) {
    return std::unique_ptr<QMimeData>(QVEmapChannelDrag::makeData(&treeView, channelId));
  }
  // Reads the database file through the sqlite3 shell, not through the canvas's objects. Columns
  // are parted by | and rows by ; as in 1|7;1|8.
  QString rows(const QString& sql) { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  Widget_emap_Object* objectOfChannel(QVEditEmapWidget& canvas, quint64 channelId) {
    for (Widget_emap_Object* object : canvas.objectWidgets())
      if (object->getEmapObject()->ChannelID == channelId) return object;
    return nullptr;
  }
  // Call it after views were opened. Frames already gone are null in their QPointer, and the
  // contains check keeps a frame seen by two calls from being deleted twice in TearDown.
  void collectFrames(const QVEditEmapWidget& canvas) {
    for (const QPointer<Dialog_Base>& frame : canvas.previewDialogs())
      if (frame && !canvasFrames.contains(frame.data())) canvasFrames << frame.data();
  }

  TestDatabase db;
  TempDir dir;
  ScopedRegistry registry;
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  std::shared_ptr<RightsStandIn> rights = std::make_shared<RightsStandIn>();
  EmapTestTree tree;
  // Initialised from db, so db has to stay declared above it; members are destroyed in reverse
  // order, so the model also goes before its database.
  QVEMapsModel model{nullptr, db.wrap()};
  QVEmapTreeView treeView;
  QVEmap* lobby = nullptr;
  QVEmap* hall = nullptr;
  QList<Dialog_Base*> canvasFrames;
};

TEST_F(EmapObjectsTest, ADroppedChannelBecomesASelectedHotSpotMarkedInTheTree) {
  auto canvas = open(lobby);
  QSignalSpy buttons(canvas.get(), &QVEditEmapWidget::showEditEmapObjectButton);
  const QPoint at = canvas->outputRect().center().toPoint();
  auto mime = dragOf(21);
  ASSERT_TRUE(drop(*canvas, mime.get(), at));

  Widget_emap_Object* object = objectOfChannel(*canvas, 21);
  ASSERT_NE(object, nullptr);
  // The widget's corner lies 20 pixels left of and above the drop point; the region test adds the
  // same offset back.
  EXPECT_EQ(object->pos(), at - QPoint(20, 20));
  EXPECT_EQ(canvas->thumbnailsPreview()->selected(), object);
  EXPECT_TRUE(object->isPressed());
  EXPECT_EQ(object->getEmapObject()->Name, QStringLiteral("Hall cam"));
  ASSERT_EQ(buttons.size(), 1);
  // After a drop the signal carries true and 0; after the selected spot is deleted its second
  // argument is -1, as the delete test checks.
  EXPECT_EQ(buttons[0][0].toBool(), true);
  EXPECT_EQ(buttons[0][1].toInt(), 0);
  EXPECT_EQ(tree.marked(), (QList<quint64>{21}));
  EXPECT_EQ(model.mapsOfChannel(21), (QList<quint64>{lobby->ID}));
  const QVEmapObject* record = object->getEmapObject();
  // The coordinates are compared inside SQL, each giving 1 when within 1e-6 of the record, so no
  // printed decimals have to match. 17 significant digits carry a double into the statement
  // without loss.
  EXPECT_EQ(rows(QStringLiteral("SELECT Type, EmapID, ChannelID, Name, ColorName, picType, "
                                "abs(CoordinateX - %1) < 1e-6, abs(CoordinateY - %2) < 1e-6 FROM TEmapObject")
                     .arg(record->CoordinateX, 0, 'g', 17)
                     .arg(record->CoordinateY, 0, 'g', 17)),
            QStringLiteral("0|%1|21|Hall cam|Black|0|1|1").arg(lobby->ID));
  // The map point of the drop: the canvas centre of a picture that fits
  // is the centre of the map area.
  EXPECT_NEAR(record->CoordinateX, 105, 0.6);
  // The map area measures 210 x 180, so its centre is (105, 90); the drop point was rounded to
  // whole pixels, so the match cannot be exact.
  EXPECT_NEAR(record->CoordinateY, 90, 0.6);
}

TEST_F(EmapObjectsTest, DropsFromElsewhereOrInPreviewAreRefused) {
  auto canvas = open(lobby);
  const QPoint at = canvas->outputRect().center().toPoint();
  // Another program's drag: the same format and bytes, Qt's own data.
  QMimeData foreign;
  // Format and bytes match a real drag of channel 21, so the refusal has to rest on the mime
  // object itself and not on its content.
  foreign.setData(QString::fromLatin1(kEmapChannelDragFormat), QVEmapChannelDrag::record(21));
  EXPECT_FALSE(drop(*canvas, &foreign, at));
  EXPECT_EQ(notices->texts, (QStringList{"T1182"}));

  canvas->m_bEditMode = false;
  auto mime = dragOf(21);
  EXPECT_FALSE(drop(*canvas, mime.get(), at));
  EXPECT_EQ(notices->texts, (QStringList{"T1182", "T1182"}));
  // A drop that comes without its enter is refused too.
  QDropEvent dropped(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas.get(), &dropped);
  EXPECT_FALSE(dropped.isAccepted());

  // Beside the drawn picture.
  canvas->m_bEditMode = true;
  // Makes sure that x = 1 really lies beside the picture. Edit mode is on again and the data is
  // the tree's own, so only the place is left as a ground for refusal.
  ASSERT_GT(canvas->outputRect().left(), 2);
  EXPECT_FALSE(drop(*canvas, mime.get(), QPoint(1, at.y())));
  EXPECT_TRUE(canvas->objectWidgets().isEmpty());
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmapObject")), QStringLiteral("0"));
  EXPECT_TRUE(tree.marked().isEmpty());
}

TEST_F(EmapObjectsTest, AHotSpotWhoseRowIsRefusedTakesItsMarkBack) {
  auto canvas = open(lobby);
  // The trigger fails inserts into this one table while the rest of the database works on. Its
  // exit code is asserted because without the trigger the row would simply go in.
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TEmapObject "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  auto mime = dragOf(22);
  // The drop counts as taken although its row fails; the notice reports that. Were the mark or the
  // pair left behind, the tree would show channel 22 as placed with no row for it.
  EXPECT_TRUE(drop(*canvas, mime.get(), canvas->outputRect().center().toPoint()));
  EXPECT_EQ(notices->texts, (QStringList{"T1183"}));
  EXPECT_TRUE(canvas->objectWidgets().isEmpty());
  EXPECT_TRUE(tree.marked().isEmpty());
  EXPECT_FALSE(model.isChannelOnMap(22));
}

TEST_F(EmapObjectsTest, HotRegionsStoreTheChosenMapsWithTheirColourNames) {
  QVEmap* yard = addMap(QStringLiteral("Yard"));
  auto canvas = open(lobby);
  QSignalSpy buttons(canvas.get(), &QVEditEmapWidget::showEditEmapObjectButton);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* dialog) {
      auto* body = dialog->findChild<Widget_emap_addHotRegion*>();
      ASSERT_NE(body, nullptr);
      QTableWidget* table = body->getTableWidget();
      ASSERT_EQ(table->rowCount(), 2);  // Hall and Yard, not Lobby itself
      table->item(0, 0)->setCheckState(Qt::Checked);
      table->item(1, 0)->setCheckState(Qt::Checked);
      // The click response comes first because the next line takes the combo box out of this cell.
      // Index 5 is stored as blue; Hall's row is only ticked and so keeps its map's name and
      // green.
      body->clickItemResponse(table->item(1, 2));
      qobject_cast<QComboBox*>(table->cellWidget(1, 2))->setCurrentIndex(5);
      table->item(1, 1)->setText(QStringLiteral("To the yard"));
      body->yes();
    });
    canvas->addHotRegion();
    // Waits while answers is still in scope, so the test does not depend on addHotRegion returning
    // only after the dialog is done.
    ASSERT_TRUE(waitUntil([&] { return answers.pending() == 0; }));
  }
  ASSERT_EQ(canvas->objectWidgets().size(), 2);
  EXPECT_EQ(buttons.size(), 2);
  const QPoint centre = canvas->outputRect().center().toPoint();
  for (Widget_emap_Object* object : canvas->objectWidgets())
    EXPECT_LE((object->pos() + QPoint(20, 20) - centre).manhattanLength(), 2);
  // Regions have Type 1 and a LinkMapID but no channel, so the last column is 1 for a NULL
  // ChannelID.
  EXPECT_EQ(rows(QStringLiteral("SELECT Type, EmapID, LinkMapID, Name, ColorName, ChannelID IS NULL "
                                "FROM TEmapObject ORDER BY ID")),
            QStringLiteral("1|%1|%2|Hall|green|1;1|%1|%3|To the yard|blue|1").arg(lobby->ID).arg(hall->ID).arg(yard->ID));

  // Every map linked: nothing left to offer.
  notices->texts.clear();
  // Lobby is not offered to itself, and Hall and Yard are linked by now. The notices were cleared
  // before, so the wait below ends on a new one.
  canvas->addHotRegion();
  ASSERT_TRUE(waitUntil([&] { return !notices->texts.isEmpty(); }));
  EXPECT_EQ(notices->texts, (QStringList{"T1190"}));
}

TEST_F(EmapObjectsTest, ARegionOpensItsMapOnlyInPreviewAndOnlyWhileTheMapExists) {
  QVEmapObject region;
  region.Type = QVEmapObject::HotRegion;
  region.EmapID = lobby->ID;
  region.LinkMapID = hall->ID;
  region.Name = QStringLiteral("To hall");
  region.CoordinateX = 50;
  region.CoordinateY = 50;
  // Both rows are written before the canvas opens, so init has to load them. The struct is used
  // twice, and each call adds a row of its own.
  ASSERT_TRUE(QVEmapObjectTable(db.wrap()).addEmapObject(&region));
  region.LinkMapID = 9999;  // a map that is gone
  region.Name = QStringLiteral("Nowhere");
  ASSERT_TRUE(QVEmapObjectTable(db.wrap()).addEmapObject(&region));
  auto canvas = open(lobby);
  ASSERT_EQ(canvas->objectWidgets().size(), 2);
  canvas->m_bEditMode = false;
  QSignalSpy opened(canvas.get(), &QVEditEmapWidget::onDbClickRegion);
  emit canvas->objectWidgets()[0]->eMapObjectDBPress();
  ASSERT_EQ(opened.size(), 1);
  // The signal carries the map object that was given to the model, so the pointers are compared
  // and not just the IDs.
  EXPECT_EQ(opened[0][0].value<QVEmap*>(), hall);
  emit canvas->objectWidgets()[1]->eMapObjectDBPress();
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(notices->texts, (QStringList{"T1220"}));
}

TEST_F(EmapObjectsTest, AtMostSixLiveViewsAndAnOpenOneIsRaised) {
  auto canvas = open(lobby);
  for (quint64 channel : {20, 21, 22}) {
    auto mime = dragOf(channel);
    ASSERT_TRUE(drop(*canvas, mime.get(), canvas->outputRect().center().toPoint() + QPoint(int(channel) * 3, 0)));
  }
  canvas->m_bEditMode = false;
  // Without the right: a notice and no view.
  emit objectOfChannel(*canvas, 20)->eMapObjectDBPress();
  EXPECT_EQ(notices->texts, (QStringList{"T183"}));
  EXPECT_EQ(QVEditEmapWidget::s_nDialogNums, 0);

  rights->liveview = true;
  // The counter is shared by the canvases, so starting at 4 leaves room for two views: channels 20
  // and 21 bring it to 6.
  QVEditEmapWidget::s_nDialogNums = 4;  // four views open from other canvases
  emit objectOfChannel(*canvas, 20)->eMapObjectDBPress();
  emit objectOfChannel(*canvas, 21)->eMapObjectDBPress();
  collectFrames(*canvas);
  EXPECT_EQ(QVEditEmapWidget::s_nDialogNums, 6);
  ASSERT_EQ(canvas->previewDialogs().size(), 2);
  // At the limit neither the list nor the counter moves. The press on channel 20 after it finds
  // its view open, so it adds no frame either.
  emit objectOfChannel(*canvas, 22)->eMapObjectDBPress();  // the seventh
  EXPECT_EQ(canvas->previewDialogs().size(), 2);
  emit objectOfChannel(*canvas, 20)->eMapObjectDBPress();  // open already
  EXPECT_EQ(canvas->previewDialogs().size(), 2);
  EXPECT_EQ(QVEditEmapWidget::s_nDialogNums, 6);
  EXPECT_EQ(canvas->previewDialogs()[0]->windowTitle().isEmpty(), false);

  // Closing one makes room for another.
  Dialog_Base* first = canvas->previewDialogs()[0];
  // Closing takes the counter from 6 to 5, which lets channel 22 in below. The frame is then
  // struck from the list so that TearDown does not delete it.
  first->closeDialog();
  EXPECT_EQ(QVEditEmapWidget::s_nDialogNums, 5);
  canvasFrames.removeOne(first);
  emit objectOfChannel(*canvas, 22)->eMapObjectDBPress();
  collectFrames(*canvas);
  EXPECT_EQ(QVEditEmapWidget::s_nDialogNums, 6);
  for (Dialog_Base* frame : canvasFrames) canvas->disconnect(frame);
}

TEST_F(EmapObjectsTest, TheObjectDialogPreviewsAndCancelRestores) {
  auto canvas = open(lobby);
  auto mime = dragOf(23);
  ASSERT_TRUE(drop(*canvas, mime.get(), canvas->outputRect().center().toPoint()));
  Widget_emap_Object* object = objectOfChannel(*canvas, 23);
  ASSERT_NE(object, nullptr);
  QColor seen;
  int seenPic = -1;
  // Builds the handler for one dialog. confirm is captured by value because the parameter is gone
  // once change returns, before the dialog opens; the references are to locals of the test that
  // outlive the handler.
  auto change = [&](bool confirm) {
    return [&, confirm](QDialog* dialog) {
      auto* body = dialog->findChild<Widget_emap_modify_object*>();
      ASSERT_NE(body, nullptr);
      body->colorList()->setCurrentIndex(5);
      QTest::keyClicks(body->nameEdit(), QStringLiteral("X"));
      body->pictureList()->setCurrentIndex(1);
      // Read before yes or cancel, while the dialog is open: the preview changes the object and
      // its record directly, so cancel has to put them back.
      seen = object->paintColor();
      seenPic = object->getEmapObject()->picType;
      EXPECT_EQ(object->shownName(), QStringLiteral("Desk camX"));
      confirm ? body->yes() : body->cancel();
    };
  };
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), change(false));
    canvas->modifyEmapObject();
  }
  EXPECT_EQ(seen, QColor(Qt::blue));
  EXPECT_EQ(seenPic, 1);
  EXPECT_EQ(object->paintColor(), Widget_emap_Object::colorOfName(QStringLiteral("Black")));
  EXPECT_EQ(object->shownName(), QStringLiteral("Desk cam"));
  EXPECT_EQ(object->getEmapObject()->picType, 0);
  {
    ModalAnswers answers;
    // The X is appended to the current name, so a stored Desk camX rather than Desk camXX also
    // shows that the cancelled edit left nothing behind.
    answers.answer(QStringLiteral("Dialog_Base"), change(true));
    canvas->modifyEmapObject();
  }
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ColorName, picType FROM TEmapObject")),
            QStringLiteral("Desk camX|blue|1"));
}

TEST_F(EmapObjectsTest, DeletingObjectsAndChannels) {
  auto canvas = open(lobby);
  for (quint64 channel : {20, 21}) {
    auto mime = dragOf(channel);
    ASSERT_TRUE(drop(*canvas, mime.get(), canvas->outputRect().center().toPoint() + QPoint(int(channel), 0)));
  }
  // Adds only the model's pair, no row. The pair is what keeps 21 marked in the tree after its
  // spot on Lobby is deleted.
  model.addChannelInEmapPair(21, hall->ID);  // 21 lies on another map too
  notices->texts.clear();
  canvas->thumbnailsPreview()->setSelected(nullptr);
  canvas->deleteEmapObject();
  EXPECT_EQ(notices->texts, (QStringList{"T1184"}));

  QSignalSpy buttons(canvas.get(), &QVEditEmapWidget::showEditEmapObjectButton);
  // Choosing the channel in the tree selects its spot but, unlike a drop, sends no button signal.
  canvas->onTreeChannelResp(21);
  ASSERT_EQ(canvas->thumbnailsPreview()->selected(), objectOfChannel(*canvas, 21));
  EXPECT_EQ(buttons.size(), 0);
  {
    ModalAnswers answers;
    // The answers are used in this order: -1 on the first call keeps both spots, 0 on the second
    // deletes the selected one.
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    canvas->deleteEmapObject();
    EXPECT_EQ(canvas->objectWidgets().size(), 2);
    canvas->deleteEmapObject();
  }
  EXPECT_EQ(canvas->objectWidgets().size(), 1);
  EXPECT_EQ(canvas->thumbnailsPreview()->selected(), nullptr);
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0][1].toInt(), -1);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT ChannelID FROM TEmapObject")), QStringLiteral("20"));
  EXPECT_EQ(tree.marked(), (QList<quint64>{20, 21}));  // 21 still on Hall

  // Channel 20 deleted in device management: its hot spot leaves the canvas.
  canvas->onTreeChannelResp(20);
  // Channel 20 was selected just before, so its removal must clear the selection too. It has no
  // pair with another map and loses its mark, while 21 keeps its own through Hall.
  emit tree.model.deleteItemForhotSpotDeleted({20});
  EXPECT_TRUE(canvas->objectWidgets().isEmpty());
  EXPECT_EQ(canvas->thumbnailsPreview()->selected(), nullptr);
  EXPECT_EQ(tree.marked(), (QList<quint64>{21}));
}

TEST_F(EmapObjectsTest, AlarmsLightTheHotSpotsOfTheirChannel) {
  auto canvas = open(lobby);
  for (quint64 channel : {20, 21}) {
    auto mime = dragOf(channel);
    ASSERT_TRUE(drop(*canvas, mime.get(), canvas->outputRect().center().toPoint() + QPoint(int(channel) * 2, 0)));
  }
  Widget_emap_Object* spot = objectOfChannel(*canvas, 21);
  Widget_emap_Object* other = objectOfChannel(*canvas, 20);
  QVEmapAlarmFeed::instance()->tellAlarm(21, 0, true);   // motion
  QVEmapAlarmFeed::instance()->tellAlarm(22, 1, true);   // a channel not on the map
  // isHidden asks for the widget's own state, whether or not its parents are on screen. A lit spot
  // also goes from narrow to wide; the spot of channel 20 must not react to the alarms of 21 or
  // 22.
  EXPECT_FALSE(spot->alarmIcon(0)->isHidden());
  EXPECT_EQ(spot->width(), Widget_emap_Object::kWideWidth);
  EXPECT_EQ(other->width(), Widget_emap_Object::kNarrowWidth);
  EXPECT_TRUE(other->alarmIcon(0)->isHidden());
  EXPECT_TRUE(other->alarmIcon(1)->isHidden());

  // The alarm list cleared: the icons hide; the clear-alarm button: gone.
  QVEmapAlarmFeed::instance()->tellCleared();
  EXPECT_TRUE(spot->alarmIcon(0)->isHidden());
  QVEmapAlarmFeed::instance()->tellAlarm(21, 8, true);  // PIR
  EXPECT_FALSE(spot->alarmIcon(8)->isHidden());
  canvas->clearAllAlarm();
  // After clearAllAlarm the width has to fall back to narrow together with the hidden icon.
  EXPECT_TRUE(spot->alarmIcon(8)->isHidden());
  EXPECT_EQ(spot->width(), Widget_emap_Object::kNarrowWidth);
}

}  // namespace
}  // namespace qvtest
