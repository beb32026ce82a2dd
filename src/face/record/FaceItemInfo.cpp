/*
 * Shows a snapshot or matched person, or edits a person or adds one to a group, depending on the
 * mode. Construction sets up the form and connections; then one of the Init...Widget methods must
 * run to arrange it for its use and, for a person the device already knows, ask for the record and
 * extra pictures. Requests leave through send(), which tags them with this dialog's number, and
 * the service announces replies by signals to its listeners, so the reply slots check answersMe()
 * before they touch the form. Saving closes the dialog when the device accepts, not when OK is
 * pressed.
 */
#include "face/record/FaceItemInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "face/FaceLog.h"
#include "face/page/AddOptionDialog.h"
#include "face/page/FaceLocalPictures.h"
#include "face/picker/SelDevFacePicDialog.h"
#include "face/protocol/FaceRequests.h"
#include "face/record/AddFaceToGrpWidget.h"
#include "face/record/FaceDialogTag.h"
#include "face/record/FacePersonFields.h"
#include "face/record/FaceRecordTexts.h"
#include "face/service/FaceOperateObj.h"
#include "face/widgets/FacePicTexts.h"
#include "face/widgets/QVComparePicWidget.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

void showPicture(QLabel* label, const QByteArray& bytes) {
  QPixmap picture;
  picture.loadFromData(bytes);  // any format the bytes are; none gives an empty picture
  label->setPixmap(picture);
}

// Reads the id through QVariant since it may need 64 bits, more than QJsonValue::toInt() returns.
// Without a record, or without an "Id" in it, the result is 0.
qint64 personId(const QJsonObject* record) {
  return record ? record->value(QStringLiteral("Id")).toVariant().toLongLong() : 0;
}

// A policy outside 0 to 2 gives an empty label.
QString policyText(int policy) {
  switch (policy) {
    case 0:
      return coreText(FaceRecordTexts::kPolicy0);
    case 1:
      return coreText(FaceRecordTexts::kPolicy1);
    case 2:
      return coreText(FaceRecordTexts::kPolicy2);
    default:
      return {};
  }
}

}  // namespace

// The record is kept as a pointer into the caller's data, not copied, so it must outlive the
// dialog; InitAddToWidget() also writes to it. A null service means the shared one from the
// locator.
FaceItemInfo::FaceItemInfo(int mode, DeviceIteminfo* dev, QJsonObject* record, QWidget* parent,
                           FaceOperateObj* service)
    : Widget_DialogBase(parent),
      m_pRecord(record),
      m_pDev(dev),
      m_pFaceOperateObj(service ? service : Model_ServiceLocator::service<FaceOperateObj>()),
      m_nMode(mode),
      m_number(FaceDialogTag::nextNumber()) {
  setObjectName(QStringLiteral("FaceItemInfo"));
  // setupUi() creates the widgets that Init() and CreatConnection() use, so it must come first.
  m_ui.setupUi(this);
  Init();
  CreatConnection();
}

void FaceItemInfo::Init() {
  m_choosePics.clear();
  // Hidden until showRemove() finds pictures in the strip.
  m_ui.m_BtnRemove->hide();
  // The order is part of the stored data: the index (0 male, 1 female) is saved as "Sex" and set
  // again from it in InitdetailsInfo().
  m_ui.m_ComSex->addItem(coreText(FaceRecordTexts::kMale));
  m_ui.m_ComSex->addItem(coreText(FaceRecordTexts::kFemale));
  m_ui.m_ComSex->setCurrentIndex(0);
  if (m_nMode == ShowFace) m_ui.m_WidgetImage->setType(5);
}

void FaceItemInfo::showEvent(QShowEvent* event) {
  Widget_DialogBase::showEvent(event);
  // The showing modes have no form to fill in, so they get neither the default button nor the
  // focus.
  if (m_nMode != Modify && m_nMode != AddTo) return;
  // The name is what the operator types first, and Return saves: the
  // default button is known to the frame only once the body is in it.
  m_ui.m_BtnOK->setDefault(true);
  m_ui.m_EdtName->setFocus();
}

void FaceItemInfo::CreatConnection() {
  // Without a service the buttons still work, but requests reach no one and no replies come.
  // Several dialogs can be connected to one service at once, a nested one over its opener, and
  // each hears the other's replies.
  if (FaceOperateObj* service = m_pFaceOperateObj) {
    connect(service, &FaceOperateObj::sendGetFaceByIdReq, this, &FaceItemInfo::InitdetailsInfo);
    connect(service, &FaceOperateObj::DelExtraFaceFinish, this, &FaceItemInfo::DelExtraResp);
    connect(service, &FaceOperateObj::AddExtraFaceFinish, this, &FaceItemInfo::AddExtraResp);
    connect(service, &FaceOperateObj::FillExtraFace, this, &FaceItemInfo::FillExtraFaceResp);
    connect(service, &FaceOperateObj::addFaceResult, this, &FaceItemInfo::addResult);
    connect(service, &FaceOperateObj::modFaceResult, this, &FaceItemInfo::modifyResult);
    connect(this, &FaceItemInfo::OperateReq, service, &FaceOperateObj::OnOperateRsp);
  }
  connect(m_ui.m_BtnOK, &QPushButton::clicked, this, &FaceItemInfo::OnBtnOKClicked);
  connect(m_ui.m_BtnModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnModifyClicked);
  connect(m_ui.m_BtnExitModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
  connect(m_ui.m_BtnExitAdd, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
  connect(m_ui.m_BtnAddTo, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddToClicked);
  connect(m_ui.m_BtnRemove, &QPushButton::clicked, this, &FaceItemInfo::OnBtnRemoveClicked);
  connect(m_ui.m_BtnAddImg, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddImgClicked);
  connect(m_ui.m_BtnBroswer, &QPushButton::clicked, this, &FaceItemInfo::OnBtnBrowserClicked);
}

// ---- Set-ups ---------------------------------------------------------------------------------

void FaceItemInfo::InitShowInfoWidget(bool matched) {
  // The form is read-only when showing; changes go through the Modify button's own dialog.
  for (QWidget* editor : m_ui.editors()) editor->setEnabled(false);
  // A null record is read as an empty one, which gives empty texts instead of a crash.
  const QJsonObject record = m_pRecord ? *m_pRecord : QJsonObject();
  m_ui.m_LabSnapDev->setText(record.value(QStringLiteral("DeviceName")).toString());
  m_ui.m_LabSnapCh->setText(FacePicTexts::channel(record, QStringLiteral("CH")));
  m_ui.m_LabSnapTime->setText(FacePicTexts::snapTime(record));
  // Object records keep their pictures under "ObjectImage" and "Background", face records under
  // "Image2" and "Image4".
  const bool object = m_nMode == ShowObject;
  showPicture(m_ui.m_LabSnapPic, FacePicTexts::picture(record, object ? "ObjectImage" : "Image2"));
  showPicture(m_ui.m_LabBackPic, FacePicTexts::picture(record, object ? "Background" : "Image4"));
  // Without a match there is no person to show: the right half is hidden and nothing is asked of
  // the device.
  if (!matched) {
    m_ui.m_RightWidget->hide();
    m_ui.m_AlarmPolicyLab->hide();
    m_ui.m_SimilarityLab->hide();
    return;
  }
  for (QWidget* hidden : {m_ui.m_BtnAddTo, m_ui.m_BtnExitAdd, m_ui.m_BtnOK, m_ui.m_BtnAddImg}) hidden->hide();
  const double similarity = record.value(QStringLiteral("Similarity")).toDouble();
  const qint64 groupId = record.value(QStringLiteral("GrpId")).toVariant().toLongLong();
  // The record holds the group's id alone; name and policy come from the groups the device object
  // has loaded. Without a device the group is empty.
  const QJsonObject group = m_pDev ? m_pDev->m_faceGroups.value(groupId) : QJsonObject();
  m_ui.m_LabGroup->setText(group.value(QStringLiteral("Name")).toString());
  m_ui.m_LabAlarmPolicy->setText(policyText(group.value(QStringLiteral("Policy")).toInt()));
  // Two decimals and a literal percent sign: 87.5 shows as "87.50%".
  m_ui.m_LabSimilarity->setText(QStringLiteral("%1%").arg(similarity, 0, 'f', 2));
  GetExtraFace();
  GetFaceInfoById(personId(m_pRecord));
}

// The form is filled from the device's current record, not from m_pRecord, which supplies just the
// id. The fields therefore stay empty until InitdetailsInfo() receives the answer.
void FaceItemInfo::InitModifyWidget() {
  m_ui.m_LeftWidget->hide();
  m_ui.m_BtnModify->hide();
  m_ui.m_BtnExitModify->setText(coreText(FaceRecordTexts::kCancel));
  for (QWidget* hidden : {m_ui.m_LabGroup, m_ui.m_LabTitleTip, m_ui.m_Labgrp}) hidden->hide();
  GetFaceInfoById(personId(m_pRecord));
  GetExtraFace();
}

// Prepares the form for a person not yet on the device, so there is nothing to read back and no
// extra pictures to offer: those need a person id.
void FaceItemInfo::InitAddToWidget(qint64 groupId) {
  for (QWidget* hidden : std::initializer_list<QWidget*>{m_ui.m_LeftWidget, m_ui.m_LabGroup, m_ui.m_Labgrp,
                                                         m_ui.m_BtnAddImg, m_ui.m_AddImgLab, m_ui.m_LabTitleTip,
                                                         m_ui.scrollArea, m_ui.m_BtnModify})
    hidden->hide();
  if (!m_pRecord) return;
  // Writes the chosen group into the caller's record, from which OnBtnOKClicked() builds the new
  // person. The entry stays in the record when the dialog is cancelled.
  m_pRecord->insert(QStringLiteral("GrpId"), groupId);
  showPicture(m_ui.m_LabMatchedPic, FacePicTexts::picture(*m_pRecord, "Image2"));
}

// ---- Requests and answers ----------------------------------------------------------------------

void FaceItemInfo::send(const QJsonObject& request, const QString& tag) {
  // The bytes live in this local and the signal carries a bare pointer to them, so a receiver must
  // read or copy them before the emit returns.
  const QByteArray text = FaceRequests::text(FaceDialogTag::tagged(request, tag));
  emit OperateReq(text.constData(), text.size(), m_pDev);
}

bool FaceItemInfo::answersMe() const {
  // Meaningful only inside a slot the service is calling, while replyTag() belongs to the reply
  // being announced. Dialog 4 takes "VMS#4" and "getOneFace_VMS#4" and passes over "VMS#5" of a
  // dialog nested in it.
  return m_pFaceOperateObj && FaceDialogTag::isFor(m_pFaceOperateObj->replyTag(), m_number);
}

void FaceItemInfo::GetFaceInfoById(qint64 id) {
  // send() replaces the tag given to the builder with the numbered one; personTag() keeps the
  // "getOneFace_VMS" beginning and adds "#" and the number.
  send(FaceRequests::getAddedFacesById(FaceTag::kOneFace, {id}), FaceDialogTag::personTag(m_number));
}

void FaceItemInfo::InitdetailsInfo() {
  // An answer without a person leaves the form as it is. One id was asked for, so the first record
  // is the person.
  if (!answersMe() || m_pFaceOperateObj->m_pageAddedFaceList.isEmpty()) return;
  const QJsonObject person = m_pFaceOperateObj->m_pageAddedFaceList.first();
  const auto text = [&person](const char* key) { return person.value(QLatin1String(key)).toString(); };
  m_ui.m_EdtName->setText(text("Name"));
  // Devices keep the age as it was saved, a text ("AI_addFaces" sends it
  // so); a number is read as well.
  const QJsonValue age = person.value(QStringLiteral("Age"));
  // "35" and 35 both show as 35; a missing age shows as 0.
  m_ui.m_EdtAge->setText(age.isString() ? age.toString() : QString::number(age.toInt()));
  m_ui.m_EdtNation->setText(text("Nation"));
  m_ui.m_EdtPhoneNum->setText(text("Phone"));
  m_ui.m_EdtIdCode->setText(text("IdCode"));
  m_ui.m_EdtOccupation->setText(text("Job"));
  m_ui.m_EdtDomicile->setText(text("Domicile"));
  m_ui.m_EdtRemark->setText(text("Remark"));
  m_ui.m_ComSex->setCurrentIndex(person.value(QStringLiteral("Sex")).toInt());
  m_ui.m_EdtCountry->setText(text("Country"));
  m_ui.m_EdtNativePlace->setText(text("NativePlace"));
  m_ui.m_EdtEmail->setText(text("Email"));
  showPicture(m_ui.m_LabMatchedPic, FacePicTexts::picture(person, "Image1"));
}

// ---- Pictures ----------------------------------------------------------------------------------

void FaceItemInfo::selPictrues(QList<QJsonObject>& pics) {
  // Adds to pics and does not clear it; that is left to the caller. When neither source is chosen,
  // pics stays as it was.
  const int option = AddOptionDialog::ask(coreText(FaceRecordTexts::kPicturesTitle));
  if (option == AddOptionDialog::DevicePictures) {
    SelDevFacePicDialog::pick(m_pDev, m_pFaceOperateObj, pics);
    return;
  }
  if (option != AddOptionDialog::LocalFiles) return;
  // Local files become records of the same shape as device pictures, base64 text under "Image1",
  // with -1 for an id the device has not given. An empty choice adds nothing.
  for (const QByteArray& picture : FaceLocalPictures::choose(coreText(FaceRecordTexts::kChooseFiles)))
    pics.append(QJsonObject{{QStringLiteral("Id"), -1}, {QStringLiteral("Image1"), QString::fromLatin1(picture.toBase64())}});
}

void FaceItemInfo::OnBtnBrowserClicked() {
  // Cleared first, so the list holds the latest choice alone; OnBtnOKClicked() hands it on as the
  // person's picture. When several are picked they share one label and the last stays visible.
  m_choosePics.clear();
  selPictrues(m_choosePics);
  for (const QJsonObject& picture : m_choosePics)
    showPicture(m_ui.m_LabMatchedPic, FacePicTexts::picture(picture, "Image1"));
}

void FaceItemInfo::GetExtraFace() {
  send(FaceRequests::getExtraFaces(personId(m_pRecord)), FaceDialogTag::tag(m_number));
}

void FaceItemInfo::FillExtraFaceResp() {
  if (!answersMe()) return;
  // Replaces the whole known list, so this also serves as the fresh read after an unclear deletion
  // and after a nested modify dialog.
  m_extra.fill(m_pFaceOperateObj->m_extraFaceList);
  OnFillAdditionPic(m_extra.known());
}

void FaceItemInfo::OnFillAdditionPic(const QList<QJsonObject>& pics) {
  // The strip is filled before showRemove(), which counts the pictures in it.
  m_ui.m_WidgetImage->AddPicWidget(pics);
  showRemove();
}

// Pictures can be removed in Modify mode alone, and then only while the strip has some.
void FaceItemInfo::showRemove() { m_ui.m_BtnRemove->setVisible(m_nMode == Modify && m_ui.m_WidgetImage->count() > 0); }

void FaceItemInfo::OnBtnAddImgClicked() {
  QList<QJsonObject> chosen;
  selPictrues(chosen);
  if (chosen.isEmpty()) return;  // nothing to ask the device for
  // addRequest() also remembers the chosen pictures; AddExtraResp() needs them because the reply
  // brings results and ids but is matched to the pictures by position. The strip does not change
  // until then.
  send(m_extra.addRequest(personId(m_pRecord), chosen), FaceDialogTag::tag(m_number));
}

void FaceItemInfo::AddExtraResp(QJsonObject data) {
  if (!answersMe()) return;
  // Refused pictures do not join the list, so the strip is refilled with the accepted ones alone.
  m_extra.applyAddReply(data);
  OnFillAdditionPic(m_extra.known());
}

void FaceItemInfo::OnBtnRemoveClicked() {
  QList<QJsonObject> ticked;
  m_ui.m_WidgetImage->getSelPic(ticked, true);
  if (ticked.isEmpty()) return;
  // Nothing leaves the strip here: the pictures go when DelExtraResp() sees the device confirm
  // them.
  send(m_extra.deleteRequest(ticked), FaceDialogTag::tag(m_number));
}

void FaceItemInfo::DelExtraResp(QJsonObject data) {
  if (!answersMe()) return;
  bool reread = false;
  // reread and gone exclude each other: when the reply does not fit the request, nothing was taken
  // out of the list.
  const QList<QJsonObject> gone = m_extra.applyDeleteReply(data, reread);
  if (reread) {
    qCInfo(lcFace) << "face record: the device's answer to a deletion of extra pictures does not match it; reading them again";
    // The answer arrives in FillExtraFaceResp(), which replaces list and strip with what the
    // device holds.
    GetExtraFace();
    return;
  }
  // If every deletion was refused, the strip already shows the right pictures.
  if (!gone.isEmpty()) OnFillAdditionPic(m_extra.known());
}

// ---- Saving ------------------------------------------------------------------------------------

void FaceItemInfo::OnBtnOKClicked() {
  // The name is the one field checked before sending; the others may be empty.
  if (m_ui.m_EdtName->text().isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(FaceRecordTexts::kEmptyName));
    return;
  }
  // Of the modes, these two alone have something to save.
  if (m_nMode != Modify && m_nMode != AddTo) return;
  FacePersonFields fields;
  fields.name = m_ui.m_EdtName->text();
  fields.age = m_ui.m_EdtAge->text();
  fields.nation = m_ui.m_EdtNation->text();
  fields.phone = m_ui.m_EdtPhoneNum->text();
  fields.sex = m_ui.m_ComSex->currentIndex();
  fields.country = m_ui.m_EdtCountry->text();
  fields.nativePlace = m_ui.m_EdtNativePlace->text();
  fields.idCode = m_ui.m_EdtIdCode->text();
  fields.job = m_ui.m_EdtOccupation->text();
  fields.domicile = m_ui.m_EdtDomicile->text();
  fields.remark = m_ui.m_EdtRemark->text();
  // Builds on the existing record, so the group that InitAddToWidget() put there is at hand next
  // to the form's texts.
  const QJsonObject person = fields.person(m_pRecord ? *m_pRecord : QJsonObject(), m_choosePics, m_nMode);
  // The dialog stays open after sending; saveResult() closes it or reports the refusal.
  send(m_nMode == AddTo ? FaceRequests::addFaces(person) : FaceRequests::modifyFaces(person),
       FaceDialogTag::tag(m_number));
}

void FaceItemInfo::saveResult(int result, Mode mode, const QString& refusedText) {
  // The mode check keeps an add result from closing a modify dialog and the reverse; answersMe()
  // keeps out results meant for another dialog.
  if (m_nMode != mode || !answersMe()) return;
  if (result == 0) {
    emit doneRequest(ResultAccepted, this);
    return;
  }
  // The dialog stays open with its fields intact, so the operator can correct them and try again.
  qCInfo(lcFace) << "face record: the device refused the person, result" << result;
  QVNotice::show(QVNoticeType::Failure, refusedText);
}

void FaceItemInfo::addResult(int result) { saveResult(result, AddTo, coreText(FaceRecordTexts::kAddRefused)); }

void FaceItemInfo::modifyResult(int result) { saveResult(result, Modify, coreText(FaceRecordTexts::kModifyRefused)); }

// ---- Nested dialogs ----------------------------------------------------------------------------

int FaceItemInfo::run(int mode, DeviceIteminfo* dev, QJsonObject* record,
                      const std::function<void(FaceItemInfo*)>& setUp, const QString& title,
                      FaceOperateObj* service) {
  // The service is passed on so that the nested dialog listens where its opener does; its own
  // number keeps their replies apart.
  auto* body = new FaceItemInfo(mode, dev, record, nullptr, service);
  // Runs before exec(), so the form is arranged and the first requests are sent when the frame
  // appears. The caller must pair the mode with its set-up, such as Modify with
  // InitModifyWidget().
  setUp(body);
  Dialog_Base frame(body, title, nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  return frame.exec();
}

void FaceItemInfo::addToGroup(DeviceIteminfo* dev, QJsonObject* record, FaceOperateObj* service) {
  auto* chooser = new AddFaceToGrpWidget(dev);
  Dialog_Base frame(chooser, coreText(FaceRecordTexts::kAdd), nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  if (frame.exec() != ResultAccepted) return;
  // Read while the frame still exists, and captured by value for the second dialog. Cancelling the
  // chooser returns above, before the record is touched.
  const qint64 group = chooser->getGrpId();
  const int result =
      run(AddTo, dev, record, [group](FaceItemInfo* body) { body->InitAddToWidget(group); }, QString(), service);
  // The notice appears after the device has accepted the person, since ResultAccepted comes from
  // saveResult().
  if (result == ResultAccepted) QVNotice::show(QVNoticeType::Success, coreText(FaceRecordTexts::kAdded));
}

void FaceItemInfo::modifyPerson(DeviceIteminfo* dev, QJsonObject* record, FaceOperateObj* service) {
  const int result = run(Modify, dev, record, [](FaceItemInfo* body) { body->InitModifyWidget(); },
                         coreText(FaceRecordTexts::kModifyTitle), service);
  if (result == ResultAccepted) QVNotice::show(QVNoticeType::Success, coreText(FaceRecordTexts::kModified));
}

void FaceItemInfo::OnBtnAddToClicked() { addToGroup(m_pDev, m_pRecord, m_pFaceOperateObj); }

void FaceItemInfo::OnBtnModifyClicked() {
  // Returns when the nested dialog is closed, so the reads below see what it left on the device.
  modifyPerson(m_pDev, m_pRecord, m_pFaceOperateObj);
  // The nested dialog's answers were its own (their tags name it), and its
  // extra pictures are added and removed on the device at once, OK or not:
  // this dialog reads the person and the pictures again.
  GetFaceInfoById(personId(m_pRecord));
  GetExtraFace();
}

void FaceItemInfo::OnBtnExitClicked() { emit doneRequest(ResultCancelled, nullptr); }
