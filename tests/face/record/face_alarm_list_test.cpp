// The live face alarm list and its report panel on the offscreen platform:
// the rows filled from entries (times in UTC, similarity, channel, group
// names, the kinds), the 200-row limit, the context menu by kind over the
// entry's whole file read back from the store (also when the menu is asked
// for before the read answered), the row pushed out while current, and the
// panel's pin and auto-hide.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "face/FaceTestSupport.h"
#include "face/alarmlist/PreViewFaceList.h"
#include "face/alarmlist/PreViewFaceListItem.h"
#include "face/alarmlist/QVFaceAlarmReport.h"
#include "face/record/AddFaceToGrpWidget.h"
#include "face/record/FaceItemInfo.h"
#include "face/store/DiskThreadWrap.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/picture/QVFacePicWidget.h"

namespace {

using facetest::SentRequest;

// Builds an id from device, channel and a 12-digit number: device 7, channel 0 and n = 1 give
// "7-0-{00000000-0000-0000-0000-000000000001}". The id is also the name of the entry's file, so
// within a test n has to differ for entries of the same device and channel. Without "Chn" the
// channel part is 0.
QJsonObject entry(quint64 device, int n, const QString& type, QJsonObject members) {
  members.insert("UniquelyId", QStringLiteral("%1-%2-{00000000-0000-0000-0000-%3}")
                                   .arg(device)
                                   .arg(members.value("Chn").toInt())
                                   .arg(n, 12, 10, QLatin1Char('0')));
  members.insert("alarmType", type);
  members.insert("DeviceName", "Gate-North");
  return members;
}

// A face with a person behind it: the Id is not negative and group and similarity are present.
// Image1 is red and Image2 green, so a test can tell by colour which picture landed where.
QJsonObject matchedFace(int n, qint64 group = 1) {
  return entry(7, n, "FaceInfo",
               {{"Chn", 0}, {"StartTime", 0}, {"Id", 12}, {"GrpId", group}, {"Name", "Person 12"},
                {"Similarity", 87.5}, {"Image1", facewidgettest::pictureText(Qt::red)},
                {"Image2", facewidgettest::pictureText(Qt::green)}});
}

// An Id of -1 means that no person matched, so there is no Image1, only the captured Image2.
QJsonObject unmatchedFace(int n) {
  return entry(7, n, "FaceInfo", {{"Chn", 1}, {"StartTime", 1700000000}, {"Id", -1}, {"GrpId", -1},
                                  {"Image2", facewidgettest::pictureText(Qt::green)}});
}

// The list reads whole records from the store, which works on files in a temporary folder, and
// sends its requests through the recording service. Store answers arrive later through the event
// loop, so tests wait for them and do not expect them right after a press.
class FaceAlarmList : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    // A name with "-" in it: the row finds its device by the ID.
    device = facetest::makeDevice(7, QStringLiteral("Gate-North"));
    // The only group known to the device. Entries of group 1 show "Staff", and a group such as 99
    // finds no name.
    device->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    devices->devices.insert(7, device.get());
    list = std::make_unique<PreViewFaceList>(nullptr, &service, &store, dir.path());
    // Shown at a fixed size because the tests press at real positions: rows need a geometry, and
    // the lower part of the list must stay free of rows.
    list->resize(232, 800);
    list->show();
  }
  // The list goes before the store, the service and the device it works with.
  void TearDown() override { list.reset(); }

  // The entry's whole file, as the store keeps it, and its row.
  PreViewFaceListItem* push(const QJsonObject& e, bool file = true) {
    // With file set to false there is a row but nothing in the store to read back for it.
    if (file) {
      QFile out(dir.filePath(e.value("UniquelyId").toString()));
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      QJsonObject whole = e;
      // Image4 goes into the file and not into the entry handed to the list, so finding it later
      // proves that the record came from the store.
      whole.insert("Image4", facewidgettest::pictureText(Qt::blue));
      out.write(QJsonDocument(whole).toJson());
    }
    QJsonObject shown = e;
    const int rows = list->count();
    const PreViewFaceListItem* top = list->rowAt(0);
    list->receiveFaceAlarm(&shown);
    // Below the limit the count grows. At 200 rows it stays the same, and a different row at the
    // top is then the only sign that the entry has arrived.
    EXPECT_TRUE(qvtest::waitUntil([&] { return list->count() > rows || list->rowAt(0) != top; }));
    return list->rowAt(0);
  }
  QPoint centreOf(PreViewFaceListItem* row) const { return row->geometry().center(); }
  void press(PreViewFaceListItem* row, Qt::MouseButton button) {
    QTest::mousePress(list->viewport(), button, Qt::NoModifier, centreOf(row));
  }
  // sendEvent() delivers at once, so when this returns the list has dealt with the request. If the
  // record is already loaded, the menu has opened and closed by then.
  void askMenu(PreViewFaceListItem* row) {
    const QPoint at = centreOf(row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
  }
  // Runs the menu's next showing: what it offers, then closes it.
  struct Offer {
    bool shown = false, add = false, modify = false, details = false;
  };
  // The offer is shared with the connected lambda, so both stay valid whichever goes first. Call
  // this before asking for the menu, because the values are taken at the moment it is about to
  // run.
  std::shared_ptr<Offer> watchMenu() {
    auto offer = std::make_shared<Offer>();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(list.get(), &PreViewFaceList::menuAboutToRun, [this, offer, connection] {
      // Each watcher sees one showing only; a later showing must not overwrite what it noted.
      QObject::disconnect(*connection);
      offer->shown = true;
      offer->add = list->addAction()->isVisible();
      offer->modify = list->modifyAction()->isVisible();
      offer->details = list->detailsAction()->isVisible();
      // Queued before the menu opens and run by the menu's own event loop. Without it the open
      // menu would hold up the test.
      QTimer::singleShot(0, list->menu(), &QMenu::close);
    });
    return offer;
  }

  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> devices;
  QTemporaryDir dir;
  QTemporaryDir feedDir;  // the service's feed empties its folder when it starts, on the store's thread
  DiskThreadWrap store;
  // The feed gets a folder of its own, since emptying the one used by the list would delete the
  // files written by push().
  facetest::RecordingFaceService service{nullptr, &store, feedDir.path()};
  std::unique_ptr<DeviceIteminfo> device;
  std::unique_ptr<PreViewFaceList> list;
};

TEST_F(FaceAlarmList, RowsAreFilledByKind) {
  struct Case {
    const char* name;
    QJsonObject entry;
    int kind, height;
    QString channel, time, similarity, group, title, faceName;
    bool device;
  };
  // An entry with no Id at all must be treated like one with Id -1.
  QJsonObject noId = unmatchedFace(3);
  noId.remove("Id");
  QJsonObject unknownGroup = matchedFace(4, 99);
  const QString stranger = coreText(1135), matched = coreText(1136);
  // Kind 0 is a face without a match, 1 a matched face and 2 another object; only kind 1 needs the
  // taller row of 200. Channels are shown from 1, so Chn 3 reads "CH4". Times are seconds in UTC:
  // 1700000000 gives 2023-11-14 22:13:20. In the last case device 8 is not listed, so its group 1
  // finds no name, although device 7 has such a group.
  const std::vector<Case> cases = {
      {"matched", matchedFace(1), 1, 200, "CH1", "1970-01-01 00:00:00", "87.50%", "Staff", matched, "Person 12", true},
      {"unmatched", unmatchedFace(2), 0, 152, "CH2", "2023-11-14 22:13:20", "", "", stranger, "", true},
      {"without Id", noId, 0, 152, "CH2", "2023-11-14 22:13:20", "", "", stranger, "", true},
      {"unknown group", unknownGroup, 1, 200, "CH1", "1970-01-01 00:00:00", "87.50%", "", matched, "Person 12", true},
      {"human", entry(7, 5, "SnapedObjInfo", {{"Chn", 3}, {"StartTime", 60}, {"Type", 1}}), 2, 152, "CH4",
       "1970-01-01 00:01:00", "", "", "", coreText(4994), true},
      {"vehicle", entry(7, 6, "SnapedObjInfo", {{"Chn", 0}, {"StartTime", 0}, {"Type", 2}}), 2, 152, "CH1",
       "1970-01-01 00:00:00", "", "", "", coreText(4995), true},
      {"other object", entry(7, 7, "SnapedObjInfo", {{"Chn", 0}, {"StartTime", 0}, {"Type", 3}}), 2, 152, "CH1",
       "1970-01-01 00:00:00", "", "", "", "", true},
      {"unknown device", entry(8, 8, "FaceInfo", {{"Chn", 0}, {"StartTime", 0}, {"Id", 12}, {"GrpId", 1}, {"Similarity", 50}}),
       1, 200, "CH1", "1970-01-01 00:00:00", "50.00%", "", matched, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No file is written, as the row takes what it shows from the entry alone.
    PreViewFaceListItem* row = push(c.entry, false);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->kind(), c.kind);
    EXPECT_EQ(row->height(), c.height);  // the view sets the width
    EXPECT_EQ(list->item(0)->sizeHint(), QSize(202, c.height));
    EXPECT_EQ(row->m_pLabCh->text(), c.channel);
    EXPECT_EQ(row->m_pLabTime->text(), c.time);
    EXPECT_EQ(row->m_pLabSimilarValue->text(), c.similarity);
    EXPECT_EQ(row->m_pLabSimilarValue->isVisibleTo(row), c.kind == 1);
    EXPECT_EQ(row->m_pLabGroupValue->text(), c.group);
    EXPECT_EQ(row->m_pLabItemTitle->text(), c.title);
    EXPECT_EQ(row->m_pLabFaceName->text(), c.faceName);
    EXPECT_EQ(row->device() != nullptr, c.device);
    EXPECT_EQ(row->objectName(), "faceListItem");
    // Red is Image1, the person's picture, and green is Image2, the capture. The entry of the
    // unknown device has no pictures, so it is left out.
    if (c.kind == 1 && c.device) EXPECT_EQ(row->m_pFaceMatch->image().pixelColor(5, 5), QColor(Qt::red));
    if (c.kind == 0) EXPECT_EQ(row->m_pFaceCapture->image().pixelColor(5, 5), QColor(Qt::green));
  }
}

TEST_F(FaceAlarmList, The201stRowPushesOutTheOldestAndLetsGoOfItWhenCurrent) {
  // This entry has a file, so the press loads a record that can be checked for release later.
  PreViewFaceListItem* oldest = push(unmatchedFace(0));
  press(oldest, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil([&] { return list->hasLoadedRecord(); }));
  EXPECT_EQ(list->currentEntry(), oldest);
  // 199 more rows fill the list to exactly 200. New rows go in at the top, so the first one is now
  // at index 199 and still current.
  for (int n = 1; n < 200; ++n) push(matchedFace(n), false);
  EXPECT_EQ(list->count(), 200);
  EXPECT_EQ(list->currentEntry(), oldest);
  push(unmatchedFace(200), false);
  EXPECT_EQ(list->count(), 200);
  EXPECT_EQ(list->rowAt(0)->getObj()->value("UniquelyId"), unmatchedFace(200).value("UniquelyId"));
  // The last row is now the entry pushed second, which shows that one row went and that it was the
  // oldest.
  EXPECT_EQ(list->rowAt(199)->getObj()->value("UniquelyId"), matchedFace(1).value("UniquelyId"));
  // The row is gone, so keeping it as current would leave a pointer to a removed widget, and its
  // record would belong to no row.
  EXPECT_EQ(list->currentEntry(), nullptr);
  EXPECT_FALSE(list->hasLoadedRecord());
  // A menu asked for now has nothing to work on.
  auto offer = watchMenu();
  // Asking does not choose a row, only a press does. The top row has not been pressed, so there is
  // no current entry to build a menu for.
  askMenu(list->rowAt(0));
  QCoreApplication::processEvents();
  EXPECT_FALSE(offer->shown);
}

TEST_F(FaceAlarmList, TheMenuOffersByKindOnceTheWholeRecordIsRead) {
  struct Case {
    const char* name;
    QJsonObject entry;
    bool add, modify;
  };
  // A stranger can be added and a matched person modified. Another object allows neither, and
  // details are offered for all three.
  const std::vector<Case> cases = {
      {"unmatched", unmatchedFace(1), true, false},
      {"matched", matchedFace(2), false, true},
      {"object", entry(7, 3, "SnapedObjInfo", {{"Chn", 0}, {"StartTime", 0}, {"Type", 1}}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreViewFaceListItem* row = push(c.entry);
    QSignalSpy paused(list.get(), &PreViewFaceList::mouseMoveinList);
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);
    auto offer = watchMenu();
    // As on X11: the menu is asked for right after the press, before the
    // store has answered; it opens when the record arrives.
    press(row, Qt::RightButton);
    askMenu(row);
    // The press and the menu request together pause the feed once, not twice.
    EXPECT_EQ(paused.count(), 1);
    EXPECT_TRUE(list->restartTimer()->isActive());
    ASSERT_TRUE(qvtest::waitUntil([&] { return offer->shown; }));
    EXPECT_EQ(offer->add, c.add);
    EXPECT_EQ(offer->modify, c.modify);
    EXPECT_TRUE(offer->details);
    // The feed resumes when the menu closes, and the timer is stopped with it; left running, it
    // would send a second resume.
    EXPECT_EQ(resumed.count(), 1);
    EXPECT_FALSE(list->restartTimer()->isActive());
    ASSERT_TRUE(list->hasLoadedRecord());
    // The whole file: what the rows do not keep is back.
    EXPECT_TRUE(list->loadedRecord()->contains("Image4"));
    EXPECT_FALSE(row->getObj()->contains("Image4"));
    // Asked again on the same row: at once, without another read.
    auto again = watchMenu();
    askMenu(row);
    // Checked without waiting: the record of this row is still loaded, so the menu runs inside
    // askMenu().
    EXPECT_TRUE(again->shown);
  }
}

TEST_F(FaceAlarmList, ARowWithoutDeviceOrFileOffersNoMenuAndAPressPausesTheFeedForThreeSeconds) {
  // Two different reasons for no menu: the first row has a file but its device is not listed, the
  // second has a listed device but no file.
  PreViewFaceListItem* stray = push(entry(8, 1, "FaceInfo", {{"Chn", 0}, {"Id", -1}}));
  PreViewFaceListItem* gone = push(unmatchedFace(2), false);
  for (PreViewFaceListItem* row : {stray, gone}) {
    auto offer = watchMenu();
    press(row, Qt::RightButton);
    askMenu(row);
    // Waits 300 ms for something that must not happen, to give the store time to answer. The row
    // still becomes current.
    EXPECT_FALSE(qvtest::waitUntil([&] { return offer->shown; }, 300));
    EXPECT_EQ(list->currentEntry(), row);
  }
  QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);
  // Both rows are 152 high and end at about 304, so y = 790 hits the empty part of the list. Such
  // a press pauses the feed as well.
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 790));
  EXPECT_EQ(list->restartTimer()->interval(), 3000);
  EXPECT_TRUE(list->restartTimer()->isActive());
  // The 30 seconds only allow for a slow machine; the real time is the 3000 ms checked above.
  ASSERT_TRUE(resumed.wait(30000));
  EXPECT_EQ(resumed.count(), 1);
}

TEST_F(FaceAlarmList, TheActionsOpenTheRecordDialogOnTheWholeRecordByKind) {
  struct Case {
    const char* name;
    QJsonObject entry;
    int mode;
    bool personShown;
  };
  // Faces open the dialog in mode 2 and other objects in mode 3. The part with the person is
  // visible only when there is a match.
  const std::vector<Case> cases = {
      {"matched", matchedFace(1), 2, true},
      {"unmatched", unmatchedFace(2), 2, false},
      {"object", entry(7, 3, "SnapedObjInfo", {{"Chn", 0}, {"StartTime", 0}, {"Type", 2}}), 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreViewFaceListItem* row = push(c.entry);
    press(row, Qt::LeftButton);
    ASSERT_TRUE(qvtest::waitUntil([&] { return list->hasLoadedRecord(); }));
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);
    qvtest::ModalAnswers answers;
    // Registered before the action is triggered, because the dialog is modal and trigger() does
    // not return until it has been closed.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      auto* details = frame->findChild<FaceItemInfo*>();
      ASSERT_TRUE(details);
      EXPECT_EQ(frame->windowTitle(), coreText(1011));
      EXPECT_EQ(details->mode(), c.mode);
      EXPECT_EQ(details->form().m_RightWidget->isVisibleTo(details), c.personShown);
      // The whole record: the scene picture the row does not keep.
      ASSERT_TRUE(details->form().m_LabBackPic->pixmap());
      // Blue is Image4, which exists only in the file, so the dialog must have been given the
      // loaded record and not the row's entry.
      if (c.mode == 2) EXPECT_EQ(details->form().m_LabBackPic->pixmap()->toImage().pixelColor(2, 2), QColor(Qt::blue));
      frame->done(-1);
    });
    list->detailsAction()->trigger();
    // Triggering the action resumes the feed exactly once, and closing the dialog adds no second
    // signal.
    EXPECT_EQ(resumed.count(), 1);  // the feed runs while the dialog is open
  }
  // Add on the stranger: the chooser, then the add dialog for the chosen
  // group, whose saving the device confirms; the notice of the added person.
  PreViewFaceListItem* stranger = push(unmatchedFace(9));
  press(stranger, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil([&] { return list->hasLoadedRecord(); }));
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    auto* chooser = frame->findChild<AddFaceToGrpWidget*>();
    ASSERT_TRUE(chooser);
    chooser->addButton()->click();
  });
  // Both dialogs sit in the same kind of frame, so the answers are told apart by their order: the
  // chooser first, then the add dialog in mode 1.
  answers.answer(QStringLiteral("Dialog_Base"), [this](QDialog* frame) {
    auto* add = frame->findChild<FaceItemInfo*>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->mode(), 1);
    add->form().m_EdtName->setText("Ann");
    add->form().m_BtnOK->click();
    // value(0) gives an empty request if nothing was sent, so the checks below fail instead of
    // reading past the end of the list.
    const SentRequest sent = service.sentOf("AI_addFaces").value(0);
    const QJsonObject person = sent.data().value("FaceInfo").toArray().at(0).toObject();
    EXPECT_EQ(person["GrpId"], QJsonValue(1));
    // The stranger's capture, Image2 in the alarm, becomes Image1 of the new person. The group is
    // 1, the only one the device has.
    EXPECT_EQ(person["Image1"], unmatchedFace(9)["Image2"]);
    // The reply repeats the MsgId of the request, so that it can be matched to this save, and is
    // sent while the dialog is still open.
    service.reply("AI_addFaces", {{"MsgId", sent.data().value("MsgId")}, {"Result", QJsonArray{0}}}, device.get());
  });
  list->addAction()->trigger();
  EXPECT_EQ(notices->texts, QStringList{coreText(1014)});
}

// ---- The panel ---------------------------------------------------------------------------------

TEST_F(FaceAlarmList, ThePanelPinsUnpinsAndAsksToHideOnlyWhenFloating) {
  // The panel gets a list of its own; the fixture's list takes no part in this test.
  QVFaceAlarmReport panel(nullptr, new PreViewFaceList(nullptr, &service, &store, dir.path()));
  EXPECT_EQ(panel.width(), 236);
  EXPECT_FALSE(panel.pinned());
  EXPECT_EQ(panel.pinIconName(), "Alarm/AutoHideDisable");
  EXPECT_EQ(panel.palette().color(QPalette::Inactive, QPalette::Window), QColor(213, 230, 239));
  QSignalSpy layout(&panel, &QVFaceAlarmReport::Adjustlayout);
  QSignalSpy hide(&panel, &QVFaceAlarmReport::HideFaceReport);
  // Pinning changes the state, the icon and the layout together: Adjustlayout carries 1 when
  // pinned and 0 when released.
  panel.pinButton()->click();
  EXPECT_TRUE(panel.pinned());
  EXPECT_EQ(panel.pinIconName(), "Alarm/AutoHide");
  QEvent leave(QEvent::Leave);
  // Enter and leave events are sent by hand, as no real pointer moves over the panel here.
  QCoreApplication::sendEvent(&panel, &leave);
  EXPECT_FALSE(panel.hideTimer()->isActive());  // pinned: leaving asks nothing
  panel.pinButton()->click();
  EXPECT_FALSE(panel.pinned());
  EXPECT_EQ(panel.pinIconName(), "Alarm/AutoHideDisable");
  // One signal for each click, and none from the leave event in between.
  ASSERT_EQ(layout.count(), 2);
  EXPECT_EQ(layout[0][0].toInt(), 1);
  EXPECT_EQ(layout[1][0].toInt(), 0);

  // Floating: leaving starts the 3 s timer, coming back stops it.
  QCoreApplication::sendEvent(&panel, &leave);
  EXPECT_TRUE(panel.hideTimer()->isActive());
  EXPECT_EQ(panel.hideTimer()->interval(), 3000);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(&panel, &enter);
  EXPECT_FALSE(panel.hideTimer()->isActive());
  QCoreApplication::sendEvent(&panel, &leave);
  // The earlier leave was cancelled by coming back, so the single signal comes from this last one.
  ASSERT_TRUE(hide.wait(30000));
  EXPECT_EQ(hide.count(), 1);
}

}  // namespace
