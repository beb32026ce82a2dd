// The face record dialog in its four modes, its saving and its extra
// pictures, and the face group chooser, on the offscreen platform over a
// face service that records what it would send: the widgets each mode
// shows, the person object saved field by field, the replies that reach
// only the dialog that asked, and the extra pictures that follow the
// device's answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "face/FaceTestSupport.h"
#include "face/page/AddOptionDialog.h"
#include "face/picker/SelDevFacePicDialog.h"
#include "face/picker/SelDevFacePicForm.h"
#include "face/record/AddFaceToGrpWidget.h"
#include "face/record/FaceDialogTag.h"
#include "face/record/FaceExtraPictures.h"
#include "face/record/FaceItemInfo.h"
#include "face/record/FacePersonFields.h"
#include "face/store/DiskThreadWrap.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/dialogs/Dialog_Base.h"

using facetest::SentRequest;

namespace {

// Builds the record of a face alarm. Matched, it carries person 12 of group 1 with a similarity of
// 87.5; unmatched, both ids are -1 and the person keys are absent. Each picture has its own colour
// (Image1 red, Image2 green, Image4 blue), so a test can tell from one pixel which picture a label
// shows.
QJsonObject faceRecord(bool matched) {
  QJsonObject record{{"UniquelyId", "7-0-{00000000-0000-0000-0000-000000000001}"},
                     {"alarmType", "FaceInfo"},
                     {"DeviceName", "Gate"},
                     {"Chn", 0},
                     {"StartTime", 0},
                     {"Image2", facewidgettest::pictureText(Qt::green)},
                     {"Image4", facewidgettest::pictureText(Qt::blue, QSize(64, 36))},
                     {"Feature", "ZmVhdHVyZQ=="},
                     {"FtVersion", 3},
                     {"Id", matched ? 12 : -1},
                     {"GrpId", matched ? 1 : -1}};
  if (matched) {
    record.insert("Similarity", 87.5);
    record.insert("Name", "Person 12");
    record.insert("Image1", facewidgettest::pictureText(Qt::red));
  }
  return record;
}

// Fixture that gives each test one device with two face groups and a service that keeps requests
// instead of sending them. Member order matters: the service is built from the store and the
// directory, so both come before it and are destroyed after it.
class FaceRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    device = facetest::makeDevice(7, QStringLiteral("Gate"));
    // Group 1 has a policy with a text of its own, group 2 a policy (5) for which the dialog shows
    // none; the tests on the policy label rely on that difference.
    device->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 1}});
    device->m_faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Visitors"}, {"Policy", 5}});
  }

  // The record is passed by pointer, and InitAddToWidget writes the chosen group back through it.
  // The caller therefore keeps the record alive as long as the dialog and can look at it
  // afterwards.
  std::unique_ptr<FaceItemInfo> dialog(int mode, QJsonObject* record) {
    return std::make_unique<FaceItemInfo>(mode, device.get(), record, nullptr, &service);
  }
  QList<SentRequest> sentOf(const QString& type) const { return service.sentOf(type); }
  // Plays the device's answer to the service. The tests check the dialog on the very next line, so
  // they count on delivery within this call, without an event loop turning.
  void reply(const char* type, const QJsonObject& data) { service.reply(type, data, device.get()); }
  // The text a reply must carry as MsgId to reach this dialog. Tests add 1000 to the number to
  // make a tag that belongs to no dialog they have opened.
  static QString tagOf(const FaceItemInfo& d) { return FaceDialogTag::tag(d.number()); }
  // Reads the ids through the record behind each tile, in display order, so it checks what the
  // strip really holds and not the dialog's own list.
  static QList<qint64> stripIds(const FaceItemInfo& d) {
    QList<qint64> ids;
    for (QVFaceImageWidget* tile : d.form().m_WidgetImage->tiles())
      ids << d.form().m_WidgetImage->recordOf(tile).value("Id").toVariant().toLongLong();
    return ids;
  }

  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  QTemporaryDir dir;
  DiskThreadWrap store;
  facetest::RecordingFaceService service{nullptr, &store, dir.path()};
  std::unique_ptr<DeviceIteminfo> device;
};

// ---- The modes ---------------------------------------------------------------------------------

TEST_F(FaceRecord, EachModeShowsItsSidesButtonsAndAsksForWhatItShows) {
  // One row for each way of opening the dialog. The flags are the expected visibility of its sides
  // and buttons, and requests lists the message types in the order they must be sent.
  struct Case {
    const char* name;
    int mode;
    bool matchedRecord;
    std::function<void(FaceItemInfo&)> setUp;
    bool left, right, ok, addTo, addImg, strip, modify, editable;
    QStringList requests;
  };
  // Only the matched rows ask the device for something, as the others have no stored person. The
  // order differs: showing asks for the extra pictures first and then the person, modifying the
  // other way round.
  const std::vector<Case> cases = {
      {"show matched", 2, true, [](FaceItemInfo& d) { d.InitShowInfoWidget(true); },
       true, true, false, false, false, true, true, false, {"AI_getExtraFaces", "AI_getAddedFacesById"}},
      {"show unmatched", 2, false, [](FaceItemInfo& d) { d.InitShowInfoWidget(false); },
       true, false, false, true, false, false, false, false, {}},
      {"show object", 3, false, [](FaceItemInfo& d) { d.InitShowInfoWidget(false); },
       true, false, false, true, false, false, false, false, {}},
      {"modify", 0, true, [](FaceItemInfo& d) { d.InitModifyWidget(); },
       false, true, true, false, true, true, false, true, {"AI_getAddedFacesById", "AI_getExtraFaces"}},
      {"add", 1, false, [](FaceItemInfo& d) { d.InitAddToWidget(2); },
       false, true, true, false, false, false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous row's dialog sent, so the comparison at the end of the loop sees
    // this dialog's requests alone.
    service.sent.clear();
    QJsonObject record = faceRecord(c.matchedRecord);
    auto d = dialog(c.mode, &record);
    c.setUp(*d);
    // isVisible() is true only when the widget and all its ancestors are shown, so nothing could
    // be checked before this call.
    d->show();
    const FaceItemInfoForm& ui = d->form();
    EXPECT_EQ(ui.m_LeftWidget->isVisible(), c.left);
    EXPECT_EQ(ui.m_RightWidget->isVisible(), c.right);
    // A button on a hidden side is invisible whatever its own state is, which is why each button's
    // flag is combined with the flag of its side.
    EXPECT_EQ(ui.m_BtnOK->isVisible(), c.right && c.ok);
    EXPECT_EQ(ui.m_BtnAddTo->isVisible(), c.left && c.addTo);
    EXPECT_EQ(ui.m_BtnAddImg->isVisible(), c.right && c.addImg);
    EXPECT_EQ(ui.scrollArea->isVisible(), c.right && c.strip);
    EXPECT_EQ(ui.m_BtnModify->isVisible(), c.right && c.modify);
    EXPECT_EQ(ui.m_EdtName->isEnabled(), c.editable);
    EXPECT_EQ(ui.m_EdtEmail->isEnabled(), c.editable);
    EXPECT_FALSE(ui.m_BtnRemove->isVisible());  // no picture in the strip yet
    QStringList types;
    for (const SentRequest& r : service.sent) {
      types << r.type();
      EXPECT_EQ(r.dev, device.get());
      // Answers about the person come under personTag and those about extra pictures under tag, so
      // the check goes through isFor instead of comparing with one fixed text.
      EXPECT_TRUE(FaceDialogTag::isFor(r.data().value("MsgId").toString(), d->number()));
    }
    EXPECT_EQ(types, c.requests);
  }
}

TEST_F(FaceRecord, ShowingAMatchFillsTheAlarmAndThePersonItsReplyBrings) {
  QJsonObject record = faceRecord(true);
  auto d = dialog(2, &record);
  d->InitShowInfoWidget(true);
  const FaceItemInfoForm& ui = d->form();
  EXPECT_EQ(ui.m_LabSnapDev->text(), "Gate");
  // Channels count from 0 in the record and from 1 on screen: Chn 0 is shown as CH1.
  EXPECT_EQ(ui.m_LabSnapCh->text(), "CH1");
  // StartTime is in seconds since 1970, and 0 is a valid time that is shown like any other, not
  // left blank.
  EXPECT_EQ(ui.m_LabSnapTime->text(), "1970-01-01 00:00:00");
  EXPECT_EQ(ui.m_LabSimilarity->text(), "87.50%");
  EXPECT_EQ(ui.m_LabGroup->text(), "Staff");
  EXPECT_EQ(ui.m_LabAlarmPolicy->text(), coreText(1022));
  // Stops here when no picture was set, because the next line dereferences the pixmap.
  ASSERT_TRUE(ui.m_LabSnapPic->pixmap());
  EXPECT_EQ(ui.m_LabSnapPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(ui.m_LabBackPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::blue));
  // value(0) gives an empty request when nothing was sent, so a missing request fails the checks
  // below instead of reading past the end of the list.
  const SentRequest ask = sentOf("AI_getAddedFacesById").value(0);
  EXPECT_EQ(facetest::idsOf(ask.data().value("FacesId")), QList<qint64>{12});
  EXPECT_EQ(ask.data().value("SimpleInfo").toInt(), 0);
  EXPECT_EQ(ask.data().value("WithImage").toInt(), 1);

  const QJsonObject person{{"Name", "Ann"}, {"Age", 35}, {"Sex", 1}, {"Nation", "N"}, {"Phone", "555"},
                           {"IdCode", "X1"}, {"Job", "Guard"}, {"Domicile", "D"}, {"Remark", "R"},
                           {"Country", "C"}, {"NativePlace", "P"}, {"Email", "a@b"},
                           {"Image1", facewidgettest::pictureText(Qt::yellow)}};
  // Another dialog's answer changes nothing; this one's fills the person.
  reply("AI_getAddedFacesById", {{"MsgId", FaceDialogTag::personTag(d->number() + 1000)}, {"Count", 1},
                                 {"FaceInfo", QJsonArray{person}}});
  // The field is still empty although the record itself holds the name "Person 12": the person
  // fields wait for the device's reply and are not filled from the alarm.
  EXPECT_TRUE(ui.m_EdtName->text().isEmpty());
  reply("AI_getAddedFacesById", {{"MsgId", FaceDialogTag::personTag(d->number())}, {"Count", 1},
                                 {"FaceInfo", QJsonArray{person}}});
  EXPECT_EQ(ui.m_EdtName->text(), "Ann");
  EXPECT_EQ(ui.m_EdtAge->text(), "35");
  EXPECT_EQ(ui.m_ComSex->currentIndex(), 1);
  EXPECT_EQ(ui.m_EdtOccupation->text(), "Guard");
  EXPECT_EQ(ui.m_EdtEmail->text(), "a@b");
  // Yellow comes from the reply's Image1; the record's own Image1 is red, so the picture on show
  // is the stored person's latest one.
  EXPECT_EQ(ui.m_LabMatchedPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::yellow));
}

// Two different gaps. Group 2 exists but its policy 5 has no text, so the name is shown and the
// policy is empty. Group 99 is not on the device, so the name is empty, yet the policy label shows
// text 1021.
TEST_F(FaceRecord, AGroupThatIsMissingOrOfAnUnknownPolicyShowsEmptyTexts) {
  for (qint64 group : {2, 99}) {
    QJsonObject record = faceRecord(true);
    record["GrpId"] = group;
    // A whole number gets two decimals as well, so 100 becomes "100.00%".
    record["Similarity"] = 100;
    auto d = dialog(2, &record);
    d->InitShowInfoWidget(true);
    EXPECT_EQ(d->form().m_LabGroup->text(), group == 2 ? "Visitors" : "");
    EXPECT_EQ(d->form().m_LabAlarmPolicy->text(), group == 2 ? "" : coreText(1021)) << group;
    EXPECT_EQ(d->form().m_LabSimilarity->text(), "100.00%");
  }
}

// An object record has neither Image2 nor Image4; its pictures come under ObjectImage and
// Background and must land in the same two labels. Chn 2 reads CH3, and 86400 seconds is exactly
// one day after the start of 1970.
TEST_F(FaceRecord, AnObjectShowsItsObjectPictureAndScene) {
  QJsonObject record{{"alarmType", "SnapedObjInfo"}, {"DeviceName", "Gate"}, {"Chn", 2}, {"StartTime", 86400},
                     {"ObjectImage", facewidgettest::pictureText(Qt::cyan)},
                     {"Background", facewidgettest::pictureText(Qt::magenta)}};
  auto d = dialog(3, &record);
  d->InitShowInfoWidget(false);
  EXPECT_EQ(d->form().m_LabSnapCh->text(), "CH3");
  EXPECT_EQ(d->form().m_LabSnapTime->text(), "1970-01-02 00:00:00");
  EXPECT_EQ(d->form().m_LabSnapPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::cyan));
  EXPECT_EQ(d->form().m_LabBackPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::magenta));
}

// ---- Saving ------------------------------------------------------------------------------------

TEST_F(FaceRecord, TheSavedPersonFieldByField) {
  // Two pictures as a picker would hand them over, one with a feature and one without. The texts
  // are only passed on and compared here, never loaded as images.
  const QJsonObject chosen{{"Id", -1}, {"Image1", "Q0hPU0VO"}, {"Feature", "RkVBVA=="}, {"FtVersion", 9}};
  const QJsonObject chosenPlain{{"Id", -1}, {"Image1", "UExBSU4="}};
  // The three expected values depend on the mode and the chosen pictures together, while every
  // other field is the same for all rows and is checked once in the loop.
  struct Case {
    const char* name;
    int mode;
    QList<QJsonObject> chosen;
    QJsonValue image, feature, ftVersion;  // undefined: key absent
  };
  const QJsonObject record = faceRecord(true);
  // A chosen picture replaces the snapped one, and with several the first counts. The feature must
  // belong to the picture it travels with: a chosen picture without one goes out without a
  // feature, even though the record has one for its snapped face. Modifying with no new picture
  // sends none of the three keys.
  const std::vector<Case> cases = {
      {"add, snapped face", 1, {}, record["Image2"], "ZmVhdHVyZQ==", 3},
      {"modify, no picture", 0, {}, QJsonValue::Undefined, QJsonValue::Undefined, QJsonValue::Undefined},
      {"chosen with feature", 0, {chosen, chosenPlain}, "Q0hPU0VO", "RkVBVA==", 9},
      {"chosen without feature", 1, {chosenPlain}, "UExBSU4=", QJsonValue::Undefined, QJsonValue::Undefined},
  };
  FacePersonFields fields;
  // Three blanks must come back unchanged, which shows that person() neither trims nor refuses a
  // name. Refusing an empty name is left to the dialog's OK button.
  fields.name = "   ";
  fields.age = "35";
  fields.sex = 1;
  fields.job = "Guard";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QJsonObject p = fields.person(record, c.chosen, c.mode);
    EXPECT_EQ(p["Name"], QJsonValue("   "));
    EXPECT_EQ(p["Age"], QJsonValue("35"));  // a text, as typed
    EXPECT_EQ(p["Sex"], QJsonValue(1));
    EXPECT_EQ(p["Job"], QJsonValue("Guard"));
    // A text field that was never set still goes out, as an empty string, so the device gets the
    // key.
    EXPECT_EQ(p["Remark"], QJsonValue(""));
    EXPECT_EQ(p["GrpId"], QJsonValue(1));
    EXPECT_EQ(p["Chn"], QJsonValue(0));
    EXPECT_EQ(p["Id"], QJsonValue(12));
    // Email is the exception among the text fields: left unset, it is not sent even as an empty
    // string.
    EXPECT_FALSE(p.contains("Email"));
    // value() returns Undefined for a key that is not there, so for the rows that expect Undefined
    // these three lines prove the key is absent, not merely empty.
    EXPECT_EQ(p.value("Image1"), c.image);
    EXPECT_EQ(p.value("Feature"), c.feature);
    EXPECT_EQ(p.value("FtVersion"), c.ftVersion);
  }
  // Keys the record lacks go out as null.
  const QJsonObject bare = fields.person(QJsonObject{}, {}, 1);
  EXPECT_TRUE(bare["GrpId"].isNull());
  EXPECT_TRUE(bare["Id"].isNull());
  EXPECT_TRUE(bare["Image1"].isNull());
}

// Follows one add dialog from opening to closing: a refused empty name, the request, three answers
// that must not close it and the one that does.
TEST_F(FaceRecord, AddSendsTheChosenGroupAndTheSnappedFaceAndEndsOnItsOwnAnswer) {
  QJsonObject record = faceRecord(false);
  auto d = dialog(1, &record);
  d->InitAddToWidget(2);
  EXPECT_EQ(record["GrpId"], QJsonValue(2));  // the opener's record
  // The new person has no stored picture yet, so the matched side shows the snapped face, the
  // green Image2, which is also what gets saved.
  EXPECT_EQ(d->form().m_LabMatchedPic->pixmap()->toImage().pixelColor(5, 5), QColor(Qt::green));
  // The spy is attached before the first click so that a dialog ending too early would be counted
  // as well.
  QSignalSpy done(d.get(), &Widget_DialogBase::doneRequest);

  d->form().m_BtnOK->click();  // no name
  EXPECT_TRUE(sentOf("AI_addFaces").isEmpty());
  // Compares the whole list, so the missing name must give exactly one notice and nothing else may
  // have been told before it.
  EXPECT_EQ(notices->texts, QStringList{coreText(287)});

  d->form().m_EdtName->setText("Ann");
  // An empty age does not hold up the save; it goes out as an empty text.
  d->form().m_EdtAge->setText("");
  d->form().m_BtnOK->click();
  const QList<SentRequest> adds = sentOf("AI_addFaces");
  ASSERT_EQ(adds.size(), 1);
  EXPECT_EQ(adds[0].data().value("MsgId").toString(), tagOf(*d));
  const QJsonObject person = adds[0].data().value("FaceInfo").toArray().at(0).toObject();
  EXPECT_EQ(person["Name"], QJsonValue("Ann"));
  EXPECT_EQ(person["Age"], QJsonValue(""));
  EXPECT_EQ(person["GrpId"], QJsonValue(2));
  EXPECT_EQ(person["Image1"], record["Image2"]);

  // A modify answer, and an add answer of another dialog, are not its own.
  reply("AI_modifyFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{0}}});
  reply("AI_addFaces", {{"MsgId", FaceDialogTag::tag(d->number() + 1000)}, {"Result", QJsonArray{0}}});
  EXPECT_EQ(done.count(), 0);
  // A result other than 0 is a refusal: the operator is told and the dialog stays open for another
  // try.
  reply("AI_addFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{4}}});
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(notices->texts.last(), coreText(1019));
  // No second click came before this answer. The tag names the dialog and not a single request, so
  // the dialog still takes it and ends.
  reply("AI_addFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{0}}});
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done[0][0].toInt(), 1);
}

// Two dialogs that both listen to the service are open at once here. The add dialog's answers must
// neither close the one beneath it nor make it repeat the refusal notice.
TEST_F(FaceRecord, ANestedAddEndsOnlyItselfAndARefusalIsToldOnce) {
  QJsonObject record = faceRecord(false);
  auto beneath = dialog(2, &record);
  beneath->InitShowInfoWidget(false);
  QSignalSpy beneathDone(beneath.get(), &Widget_DialogBase::doneRequest);
  int refusals = 0;
  qvtest::ModalAnswers answers;
  // Answers are queued before the click, because the click opens modal dialogs and returns only
  // when they have closed. The first entry meets the group chooser, the second the add dialog.
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    auto* chooser = frame->findChild<AddFaceToGrpWidget*>();
    // ASSERT leaves only this lambda, not the test, so the checks after the click are needed to
    // notice a step that did not happen.
    ASSERT_TRUE(chooser);
    // The groups are listed by id, so index 1 is group 2, the id expected in the record and in the
    // request further down.
    chooser->groups()->setCurrentIndex(1);
    chooser->addButton()->click();
  });
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    auto* add = frame->findChild<FaceItemInfo*>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->mode(), 1);
    EXPECT_TRUE(frame->windowTitle().isEmpty() || frame->windowTitle() == QString());
    add->form().m_EdtName->setText("Bob");
    add->form().m_BtnOK->click();
    // Answers while the dialog is still running modally. The 1 refuses the person, so the dialog
    // stays and its OK button can be clicked again.
    reply("AI_addFaces", {{"MsgId", tagOf(*add)}, {"Result", QJsonArray{1}}});
    // Counted before the second try, so the number belongs to the first refusal alone.
    refusals = notices->texts.count(coreText(1019));
    add->form().m_BtnOK->click();
    reply("AI_addFaces", {{"MsgId", tagOf(*add)}, {"Result", QJsonArray{0}}});
  });
  // Runs the chooser and then the add dialog to their ends before it returns.
  beneath->form().m_BtnAddTo->click();
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(beneathDone.count(), 0);  // the details dialog stays open
  EXPECT_EQ(record["GrpId"], QJsonValue(2));
  EXPECT_TRUE(notices->texts.contains(coreText(1014)));
  const QList<SentRequest> adds = sentOf("AI_addFaces");
  // The refused try and the repeated one each send their own request; the second must still carry
  // the group picked in the chooser.
  ASSERT_EQ(adds.size(), 2);
  EXPECT_EQ(adds[1].data().value("FaceInfo").toArray().at(0).toObject()["GrpId"], QJsonValue(2));
}

// The nested dialog is left without saving, and the details are read again all the same.
TEST_F(FaceRecord, DetailsReadThePersonAndExtraPicturesAgainAfterANestedModify) {
  QJsonObject record = faceRecord(true);
  auto d = dialog(2, &record);
  d->InitShowInfoWidget(true);
  d->show();
  // Forgets the requests made on opening, which have the same types as the ones expected after the
  // nested dialog.
  service.sent.clear();
  qvtest::ModalAnswers answers;
  int nested = -1;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    auto* modify = frame->findChild<FaceItemInfo*>();
    ASSERT_TRUE(modify);
    // Keeps the number as proof that the nested dialog was really found; it stays -1 if the lambda
    // never ran or stopped early.
    nested = modify->number();
    modify->form().m_BtnExitModify->click();
  });
  d->form().m_BtnModify->click();
  ASSERT_NE(nested, -1);
  QStringList mine;
  // The nested modify dialog sends the same two requests for itself when it opens, so only those
  // tagged for the details dialog are collected.
  for (const SentRequest& r : service.sent)
    if (FaceDialogTag::isFor(r.data().value("MsgId").toString(), d->number())) mine << r.type();
  // The person comes first here, the reverse of the order used when the details are opened.
  EXPECT_EQ(mine, QStringList({"AI_getAddedFacesById", "AI_getExtraFaces"}));
}

// ---- Extra pictures ----------------------------------------------------------------------------

class ExtraPictures : public FaceRecord {
 protected:
  // Opens a modify dialog for person 12 and answers its request with three extra pictures, so each
  // test starts with 31, 32 and 33 in the strip. The device names the picture key Image, and Count
  // has to agree with the array.
  void SetUp() override {
    FaceRecord::SetUp();
    d = dialog(0, &record);
    d->InitModifyWidget();
    d->show();
    QJsonArray extra;
    for (qint64 id : {31, 32, 33})
      extra.append(QJsonObject{{"Id", id}, {"FaceId", 12}, {"Image", facewidgettest::pictureText(QColor(id, 0, 0))}});
    reply("AI_getExtraFaces", {{"MsgId", tagOf(*d)}, {"Count", 3}, {"ExtFaceInfo", extra}});
  }
  // Takes positions in the strip counted from 0, not picture ids: place 2 is picture 33 after the
  // set-up.
  void tick(const QList<int>& places) {
    const QList<QVFaceImageWidget*> tiles = d->form().m_WidgetImage->tiles();
    for (int place : places) tiles.at(place)->setChkState(true);
  }

  // Declared before the dialog, which holds a pointer to it, so that the dialog is destroyed
  // first.
  QJsonObject record = faceRecord(true);
  std::unique_ptr<FaceItemInfo> d;
};

TEST_F(ExtraPictures, TheDevicesListFillsTheStripWithItsPicturesUnderImage1) {
  EXPECT_EQ(stripIds(*d), (QList<qint64>{31, 32, 33}));
  EXPECT_TRUE(d->form().m_BtnRemove->isVisible());
  // The strip reads its pictures from Image1, while the device sends Image; the key must be
  // renamed on arrival and the old one must not stay behind.
  for (const QJsonObject& p : d->extraFaces()) {
    EXPECT_TRUE(p.contains("Image1"));
    EXPECT_FALSE(p.contains("Image"));
  }
  // This request was sent during the set-up. Its FaceId is the Id of the record, 12.
  const SentRequest ask = sentOf("AI_getExtraFaces").value(0);
  EXPECT_EQ(ask.data().value("FaceId").toVariant().toLongLong(), 12);
  EXPECT_EQ(ask.data().value("WithImage").toInt(), 1);
  EXPECT_EQ(ask.data().value("WithFeature").toInt(), 0);
  // In the details mode the strip's tiles have no check box.
  auto shown = dialog(2, &record);
  shown->InitShowInfoWidget(true);
  EXPECT_EQ(shown->form().m_WidgetImage->type(), 5);
}

// A picture in the form the dialog keeps it, already under Image1, unlike the device's own
// message.
QJsonObject extraPicture(qint64 id, const QColor& colour) {
  return {{"Id", id}, {"FaceId", 12}, {"Image1", facewidgettest::pictureText(colour)}};
}

// Takes picture records, whereas facetest::idsOf takes a JSON value holding the ids; the delete
// test below uses both.
QList<qint64> idsOf(const QList<QJsonObject>& pictures) {
  QList<qint64> ids;
  for (const QJsonObject& p : pictures) ids << p.value("Id").toVariant().toLongLong();
  return ids;
}

// The reply holds no pictures, only results and new ids by position, so addRequest has to remember
// what it sent for applyAddReply to join the two.
TEST(FaceExtraPictureReplies, AddRepliesKeepOnlyThePicturesTheDeviceAccepted) {
  struct Case {
    const char* name;
    QJsonObject reply;
    QList<qint64> known;
  };
  // All rows start with picture 31 and send two more. In the first, results 0 and 1 with ids 17
  // and 0 add only 17. A wrong count or a result that is no array makes the whole reply void, but
  // an id list that is too short costs only the pictures without an id.
  const std::vector<Case> cases = {
      {"first of two accepted", {{"Result", QJsonArray{0, 1}}, {"Id", QJsonArray{17, 0}}, {"Count", 2}}, {31, 17}},
      {"both accepted", {{"Result", QJsonArray{0, 0}}, {"Id", QJsonArray{17, 18}}, {"Count", 2}}, {31, 17, 18}},
      {"a count that differs", {{"Result", QJsonArray{0, 0}}, {"Id", QJsonArray{17, 18}}, {"Count", 1}}, {31}},
      {"a result that is no array", {{"Result", 0}, {"Id", QJsonArray{17, 18}}, {"Count", 2}}, {31}},
      {"fewer ids than pictures", {{"Result", QJsonArray{0, 0}}, {"Id", QJsonArray{17}}, {"Count", 2}}, {31, 17}},
  };
  const QList<QJsonObject> chosen{{{"Id", -1}, {"Image1", "QQ=="}},
                                  {{"Id", -1}, {"Image1", "Qg=="}, {"Feature", "Rg=="}, {"FtVersion", 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, since the pictures waiting for an answer are part of its state.
    FaceExtraPictures extra;
    extra.fill({{{"Id", 31}, {"Image", "Wg=="}}});
    const QJsonObject request = extra.addRequest(12, chosen);
    // For adding, Count stands beside data in the request; the delete request carries it inside
    // data.
    EXPECT_EQ(request.value("Count").toInt(), 2);
    const QJsonArray sent = request.value("data").toObject().value("ExtFaceInfo").toArray();
    ASSERT_EQ(sent.size(), 2);
    // The picture has no id of its own yet, so -1 goes out and the device's reply brings the real
    // one.
    EXPECT_EQ(sent[0].toObject()["Id"], QJsonValue(-1));
    EXPECT_EQ(sent[0].toObject()["FaceId"].toVariant().toLongLong(), 12);
    EXPECT_EQ(sent[0].toObject()["Image"], QJsonValue("QQ=="));
    // Without a feature the key is left out and not sent empty.
    EXPECT_FALSE(sent[0].toObject().contains("Feature"));
    EXPECT_EQ(sent[1].toObject()["Feature"], QJsonValue("Rg=="));
    extra.applyAddReply(c.reply);
    EXPECT_EQ(idsOf(extra.known()), c.known);
  }
}

// Deleting is decided by position too: the results are matched with the pictures named in the
// request, and one stays known unless its result is 0.
TEST(FaceExtraPictureReplies, PicturesLeaveOnlyWhenTheDeviceConfirmsTheirDeletion) {
  struct Case {
    const char* name;
    QJsonObject reply;
    QList<qint64> gone, known;
    bool reread;
  };
  // Pictures 31 and 32 are asked for in each row. Results 0 and 3 remove 31 alone. Two refusals
  // remove nothing, but as the count is right the list is still trusted; a count of 1 for two
  // pictures cannot be matched, so nothing is removed and a new read is asked for.
  const std::vector<Case> cases = {
      {"first confirmed", {{"Result", QJsonArray{0, 3}}, {"Count", 2}}, {31}, {32, 33}, false},
      {"both confirmed", {{"Result", QJsonArray{0, 0}}, {"Count", 2}}, {31, 32}, {33}, false},
      {"none confirmed", {{"Result", QJsonArray{1, 1}}, {"Count", 2}}, {}, {31, 32, 33}, false},
      {"a count that differs", {{"Result", QJsonArray{0}}, {"Count", 1}}, {}, {31, 32, 33}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceExtraPictures extra;
    extra.fill({extraPicture(31, Qt::red), extraPicture(32, Qt::green), extraPicture(33, Qt::blue)});
    // Must come before applyDeleteReply, which finds the deleted pictures through what was asked
    // for here.
    const QJsonObject request = extra.deleteRequest({extra.known()[0], extra.known()[1]});
    const QJsonObject data = request.value("data").toObject();
    EXPECT_EQ(data.value("Count").toInt(), 2);
    EXPECT_EQ(facetest::idsOf(QJsonValue(QJsonArray{data["ExtFaceInfo"].toArray()[0].toObject()["Id"],
                                                    data["ExtFaceInfo"].toArray()[1].toObject()["Id"]})),
              (QList<qint64>{31, 32}));
    // Sent, not yet answered: the list still holds both.
    EXPECT_EQ(extra.known().size(), 3);
    bool reread = false;
    // Returns the pictures that are gone, so the caller can take just those tiles away, and
    // reports through reread whether the list should be fetched again.
    EXPECT_EQ(idsOf(extra.applyDeleteReply(c.reply, reread)), c.gone);
    EXPECT_EQ(reread, c.reread);
    EXPECT_EQ(idsOf(extra.known()), c.known);
  }
}

TEST_F(ExtraPictures, AddFromALocalFileJoinsTheStripWithTheDevicesId) {
  QTemporaryDir files;  // apart from the face cache, which the service empties
  const QString path = files.filePath("extra.png");
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkYellow);
  ASSERT_TRUE(picture.save(path));
  qvtest::ModalAnswers answers;
  // Queued before the click, as the dialogs it answers open and close inside that click.
  facetest::answerLocalPicture(answers, path);
  d->form().m_BtnAddImg->click();
  const QList<SentRequest> adds = sentOf("AI_addExtraFaces");
  ASSERT_EQ(adds.size(), 1);
  EXPECT_EQ(adds[0].data().value("MsgId").toString(), tagOf(*d));
  EXPECT_EQ(adds[0].request.value("Count").toInt(), 1);
  // The id 40 is the device's choice; the strip must show it in place of the -1 that a new picture
  // goes out with.
  reply("AI_addExtraFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{0}}, {"Id", QJsonArray{40}}, {"Count", 1}});
  EXPECT_EQ(stripIds(*d), (QList<qint64>{31, 32, 33, 40}));
  const QList<QVFaceImageWidget*> tiles = d->form().m_WidgetImage->tiles();
  // Tiles are titled by their place counted from 1, so the fourth is "4" although its id is 40.
  EXPECT_EQ(tiles.last()->getTitleText(), "4");
}

TEST_F(ExtraPictures, AddFromDevicePicturesSendsThePickedPersonsPicture) {
  // The picture source's device button opens the device picture picker
  // (its snapped-face answers routed to it while it runs); the person
  // ticked there becomes the extra picture.
  const QJsonObject person{{"Id", 41}, {"GrpId", 1}, {"Name", "P41"},
                           {"Image1", facewidgettest::pictureText(Qt::cyan)}, {"Feature", "ft41"}};
  qvtest::ModalAnswers answers;
  // Three entries for the dialogs met on the way: the choice of source, the WaitingDialog and the
  // picker.
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    auto* options = frame->findChild<AddOptionDialog*>();
    ASSERT_TRUE(options);
    options->deviceButton()->click();
  });
  answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    auto* picker = frame->findChild<SelDevFacePicDialog*>();
    ASSERT_TRUE(picker);
    // The engine type is 1 only while the picker runs and has to be back at 0 once it has closed,
    // which is checked after the click.
    EXPECT_EQ(FaceOperateObj::s_EngineType, 1);
    // The picker loads in three steps, so the answers must come in this order: the number of hits,
    // then their ids alone, then the full persons with pictures, under a tag of their own.
    reply("AI_searchAddedFaces", {{"MsgId", "VMS"}, {"Count", 1}});
    reply("AI_getAddedFaces", {{"MsgId", "VMS"}, {"Count", 1}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 41}}}}});
    reply("AI_getAddedFacesById", {{"MsgId", "selDev_VMS"}, {"Count", 1}, {"FaceInfo", QJsonArray{person}}});
    const QList<QVFaceImageWidget*> tiles = picker->form()->m_pSearchPic->tiles();
    // Ends the step unless exactly one tile was made, since the next line takes the first tile.
    ASSERT_EQ(tiles.size(), 1);
    tiles.at(0)->checkBox()->click();
    picker->form()->m_pBtnOK->click();
  });
  d->form().m_BtnAddImg->click();
  EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
  const QList<SentRequest> searches = sentOf("AI_searchAddedFaces");
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(searches[0].data().value("FaceInfo").toArray()[0].toObject().value("GrpId").toInt(), 1);
  const QList<SentRequest> adds = sentOf("AI_addExtraFaces");
  ASSERT_EQ(adds.size(), 1);
  const QJsonArray extra = adds[0].data().value("ExtFaceInfo").toArray();
  ASSERT_EQ(extra.size(), 1);
  // The person's Image1 goes out under Image, the key the device uses for extra pictures.
  EXPECT_EQ(extra[0].toObject().value("Image"), person.value("Image1"));
}

TEST_F(ExtraPictures, RemoveWaitsForTheDeviceAndAMismatchedAnswerReadsTheListAgain) {
  // Places 0 and 2 are pictures 31 and 33. The answer below gives them 0 and 3, so 31 leaves and
  // 33 stays beside the untouched 32.
  tick({0, 2});
  d->form().m_BtnRemove->click();
  const QList<SentRequest> deletes = sentOf("AI_deleteExtraFaces");
  ASSERT_EQ(deletes.size(), 1);
  EXPECT_EQ(stripIds(*d), (QList<qint64>{31, 32, 33}));  // nothing leaves before the answer
  reply("AI_deleteExtraFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{0, 3}}, {"Count", 2}});
  EXPECT_EQ(stripIds(*d), (QList<qint64>{32, 33}));
  // The tiles and the dialog's list are kept separately and must agree after each change.
  EXPECT_EQ(idsOf(d->extraFaces()), (QList<qint64>{32, 33}));

  service.sent.clear();
  tick({0});
  d->form().m_BtnRemove->click();
  // An answer for no pictures does not fit the request, so nothing is taken away and the device is
  // asked once for its current list.
  reply("AI_deleteExtraFaces", {{"MsgId", tagOf(*d)}, {"Result", QJsonArray{}}, {"Count", 0}});
  EXPECT_EQ(stripIds(*d), (QList<qint64>{32, 33}));
  EXPECT_EQ(sentOf("AI_getExtraFaces").size(), 1);

  // Nothing ticked: nothing to ask.
  service.sent.clear();
  // The new read was never answered, so the old tiles are still there with their ticks, which have
  // to be cleared by hand.
  for (QVFaceImageWidget* tile : d->form().m_WidgetImage->tiles()) tile->setChkState(false);
  d->form().m_BtnRemove->click();
  EXPECT_TRUE(service.sent.isEmpty());
}

// ---- The group chooser -------------------------------------------------------------------------

TEST_F(FaceRecord, TheChooserListsGroupsByIdAndOffersNothingWithoutThem) {
  device->m_faceGroups.clear();
  // Inserted out of order on purpose: the chooser must list 2, 5, 7.
  for (qint64 id : {7, 2, 5})
    device->m_faceGroups.insert(id, QJsonObject{{"Id", id}, {"Name", QStringLiteral("G%1").arg(id)}, {"Policy", int(id % 3)}});
  AddFaceToGrpWidget chooser(device.get());
  QStringList names;
  QList<qint64> ids;
  for (int i = 0; i < chooser.groups()->count(); ++i) {
    names << chooser.groups()->itemText(i);
    // Each entry carries its group id as item data, so the choice does not depend on the position
    // in the list.
    ids << chooser.groups()->itemData(i).toLongLong();
  }
  EXPECT_EQ(names, (QStringList{"G2", "G5", "G7"}));
  EXPECT_EQ(ids, (QList<qint64>{2, 5, 7}));
  // An entry is already on show, but -1 is returned until the add button confirms a choice.
  EXPECT_EQ(chooser.getGrpId(), -1);
  QSignalSpy done(&chooser, &Widget_DialogBase::doneRequest);
  chooser.groups()->setCurrentIndex(2);
  chooser.addButton()->click();
  EXPECT_EQ(chooser.getGrpId(), 7);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done[0][0].toInt(), 1);

  device->m_faceGroups.clear();
  AddFaceToGrpWidget empty(device.get());
  EXPECT_EQ(empty.groups()->count(), 0);
  // Without a group there is nothing to confirm, so the button is disabled and the dialog cannot
  // end with a group id.
  EXPECT_FALSE(empty.addButton()->isEnabled());
}

}  // namespace
