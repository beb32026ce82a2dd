/*
 * Runs searches, comparisons and playback for one device's face page. Requests leave as JSON text
 * through OperateReq; the service object answers with signals, on which the page reads the
 * service's lists and rebuilds its grids. A request that makes the user wait opens the busy wait,
 * and a grid that has finished rebuilding closes it. The stacked widget's index tells the mode, 0
 * for faces and otherwise for human and vehicle objects, and so decides which of the service's
 * records paging, clicks and playback use.
 */
#include "face/page/QVFaceID.h"

#include <QCheckBox>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QIntValidator>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVEventPlayerApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "face/FaceLog.h"
#include "face/page/AddOptionDialog.h"
#include "face/page/FaceBusyWait.h"
#include "face/page/FaceLocalPictures.h"
#include "face/page/FacePageTexts.h"
#include "face/page/FacePaging.h"
#include "face/page/QVFaceIDForm.h"
#include "face/picker/SelDevFacePicDialog.h"
#include "face/protocol/FaceRequests.h"
#include "face/service/FaceOperateObj.h"
#include "face/widgets/AlarmGrpWidget.h"
#include "face/widgets/FaceSearchMode.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/picture/QVFacePicWidget.h"

namespace {

// The paging strips: 16-pixel frames side by side, one per button state.
constexpr int kStripLeftToRight = 3;
constexpr int kStripFrame = 16;
constexpr int kStripKind = 6;

// Reading through a variant gives 64-bit seconds, so times past the range of an int survive. UTC
// keeps this computer's time zone out of the result: 0 becomes 1970-01-01 00:00:00.
QDateTime utcOf(const QJsonValue& seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds.toVariant().toLongLong(), Qt::UTC);
}

}  // namespace

QVFaceID::QVFaceID(DeviceIteminfo* dev, QWidget* parent, FaceOperateObj* service)
    : QFrame(parent), m_pFaceOperateObj(service), ui(new QVFaceIDForm), m_pDev(dev) {
  // The order matters: Init needs the form's widgets, and CreateConnect needs the service and the
  // popups that Init sets up.
  ui->setupUi(this);
  Init();
  CreateConnect();
}

QVFaceID::~QVFaceID() {
  // The device ends the snapshot search this page may have started.
  sendRequest(FaceRequests::stopSearchSnapedFaces(0));
  // Sent while the signal connections still exist, since QObject drops them only after this
  // destructor's body has run.
  delete ui;
}

// ---- Frame -----------------------------------------------------------------------------------

void QVFaceID::Init() {
  ui->m_pLabStartTime->setText(coreText(FacePageTexts::kStartTime));
  ui->m_pLabStart->setText(coreText(FacePageTexts::kStartTime));
  ui->m_pLabEndTime->setText(coreText(FacePageTexts::kEndTime));
  ui->m_pLabEnd->setText(coreText(FacePageTexts::kEndTime));
  ui->m_pBtnChannels->setText(coreText(FacePageTexts::kChannels));
  ui->m_pBtnAlarmGrp->setText(coreText(FacePageTexts::kFaceGroups));
  ui->m_pChkAll->setText(coreText(FacePageTexts::kSelectAll));
  ui->m_pLabSimilarity->setText(coreText(FacePageTexts::kSimilarity));
  ui->m_pBtnSearch->setText(coreText(FacePageTexts::kSearch));
  ui->m_pLabID->setText(coreText(FacePageTexts::kId));
  ui->m_pLabType->setText(coreText(FacePageTexts::kType));
  ui->m_pBtnReturn->setText(coreText(FacePageTexts::kReturn));
  ui->m_pBtnMCompare->setText(coreText(FacePageTexts::kManualCompare));
  // Stands until the first search's total replaces it in updatePageCountRsp.
  ui->m_pLabPage->setText(QStringLiteral("/999999"));

  // A service passed to the constructor takes precedence over the registered one. Neither may be
  // there, which is why the slots check the pointer before they use it.
  if (!m_pFaceOperateObj) m_pFaceOperateObj = Model_ServiceLocator::service<FaceOperateObj>();

  ui->m_pBtnAdd->setIcon(QIcon(pngResUrl(QStringLiteral("Equipmentmanagement/AddDevice"))));
  ui->m_pBtnDel->setIcon(QIcon(pngResUrl(QStringLiteral("Equipmentmanagement/DeleteDevice"))));
  // Both buttons share one object name, so a single style sheet rule can match them; a lookup by
  // that name cannot tell them apart.
  ui->m_pBtnAdd->setObjectName(QStringLiteral("compareOPBtn"));
  ui->m_pBtnDel->setObjectName(QStringLiteral("compareOPBtn"));
  const std::pair<SSToolButton*, const char*> strips[] = {{ui->m_pBtnFirst, "faceID/first"},
                                                          {ui->m_pBtnPrev, "faceID/prev"},
                                                          {ui->m_pBtnNext, "faceID/next"},
                                                          {ui->m_pBtnLast, "faceID/last"}};
  for (const auto& strip : strips)
    strip.first->setBorderImage(pngResUrl(QLatin1String(strip.second)), kStripLeftToRight, kStripFrame, kStripKind, 0);

  ui->m_pEditSimilarity->setText(QStringLiteral("80"));
  const QDate today = QDate::currentDate();
  // The search span starts out as the whole of today, from 00:00:00 to 23:59:59.
  ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
  // The validator still lets the field stay empty or hold 0 while typing; keyPressEvent refuses
  // both, as each reads as 0.
  ui->m_pEditPage->setValidator(new QIntValidator(1, FacePaging::kMaxTypedPage, this));

  m_pWait = new FaceBusyWait(this);

  // The mode signals are not connected yet, so this click only marks the radio button; the page
  // and the shared mode flag are set by hand below.
  ui->m_pRadFace->click();
  ui->stackedWidget->setCurrentWidget(ui->m_pPageFace);
  // A new page is in face mode, whatever an earlier page was left in, so
  // that the result grid offers its menu.
  FaceSearchMode::s_bFaceSearch = true;

  m_pAlarmGrpWidget = new AlarmGrpWidget(this);
  if (m_pDev) m_pAlarmGrpWidget->updateAlarmGrpItem(m_pDev->m_faceGroups);
  m_pSelChannelWidget = new SelChannelWidget(this);
  if (m_pDev) m_pSelChannelWidget->initChsList(m_pDev);

  ui->m_pFrameComparePic->show();
  ui->m_pChkHuman->setChecked(true);
  ui->m_pChkVehicle->setChecked(true);
  // Enabled by the first picSelReq from the result grid, and disabled again when a wait ends.
  ui->m_pBtnMCompare->setEnabled(false);
}

void QVFaceID::CreateConnect() {
  if (m_pFaceOperateObj) {
    connect(this, &QVFaceID::OperateReq, m_pFaceOperateObj, &FaceOperateObj::OnOperateRsp);
    connect(m_pFaceOperateObj, &FaceOperateObj::updatePageCountReq, this, &QVFaceID::updatePageCountRsp);
    // The tiles are built in an event of their own, apart from the reading
    // of the device's reply, so that neither holds up the interface long.
    connect(m_pFaceOperateObj, &FaceOperateObj::updatePicForPageReq, this, &QVFaceID::updatePicForPageRsp,
            Qt::QueuedConnection);
    connect(m_pFaceOperateObj, &FaceOperateObj::addComparePicFinish, this, &QVFaceID::OnAddComparePicFinish);
    connect(m_pFaceOperateObj, &FaceOperateObj::addComparePicFinishEx, this, &QVFaceID::OnAddComparePicFinishEx);
    connect(m_pFaceOperateObj, &FaceOperateObj::updateHVPicForPageReq, this, &QVFaceID::updateHVPicForPageRsp,
            Qt::QueuedConnection);
  }
  connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &QVFaceID::OnSearchBtnClick);
  // The wait ends when the grid has built its tiles, not when the reply arrives, so the busy
  // dialog also covers the building.
  connect(ui->m_pSearchPic, &QVSearchPicWidget::addPicFinish, this, &QVFaceID::stopWaitForDialg);
  connect(ui->m_pSearchPic, &QVSearchPicWidget::picClickReq, this, &QVFaceID::picClickRsp);
  connect(ui->m_pSearchPic, &QVSearchPicWidget::quickCompareReq, this, &QVFaceID::QuickCompareRsp);
  connect(ui->m_pSearchPic, &FacePicGrid::picSelReq, this, [this] { ui->m_pBtnMCompare->setEnabled(true); });
  connect(ui->m_pBtnMCompare, &QPushButton::clicked, this, &QVFaceID::OnMCompareBtnClick);
  connect(ui->m_pBtnSearchHV, &QPushButton::clicked, this, &QVFaceID::OnHVSearchBtnClick);
  connect(ui->m_pVideo, &QVFacePlaybackWidget::OnFullScreenReq, this, &QVFaceID::OnFullScreenRsp);
  connect(ui->m_pComparePic, &QVComparePicWidget::addPicFinish, this, &QVFaceID::stopWaitForDialg);
  connect(ui->m_pComparePic, &QVComparePicWidget::picSelReq, this, &QVFaceID::setSelAllChkBoxStatus);
  for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext})
    connect(button, &QToolButton::clicked, this, &QVFaceID::OnPageBtnClick);
  connect(ui->m_pBtnAdd, &QToolButton::clicked, this, &QVFaceID::OnAddBtnClick);
  connect(ui->m_pBtnDel, &QToolButton::clicked, this, &QVFaceID::OnDelBtnClick);
  // Clicked is emitted for the user's clicks only. With a signal for every state change,
  // showSelectAllState would tick or untick all tiles whenever it adjusts this box.
  connect(ui->m_pChkAll, &QCheckBox::clicked, ui->m_pComparePic, &QVComparePicWidget::setAllPicChkStates);
  connect(ui->m_pRadFace, &QRadioButton::clicked, this, [this] { setFaceMode(true); });
  connect(ui->m_pRadHuman, &QRadioButton::clicked, this, [this] { setFaceMode(false); });
  connect(ui->m_pBtnReturn, &QPushButton::clicked, this, &QVFaceID::goBackMainWidget);
  connect(ui->m_pBtnAlarmGrp, &QPushButton::clicked, this, [this] { popUnder(ui->m_pBtnAlarmGrp, m_pAlarmGrpWidget); });
  connect(ui->m_pBtnChannels, &QPushButton::clicked, this,
          [this] { popUnder(ui->m_pBtnChannels, m_pSelChannelWidget); });
}

// Switches the page, the buttons that exist only for faces and the shared flag together; the flag
// is static, so it holds for every page object at once.
void QVFaceID::setFaceMode(bool face) {
  ui->stackedWidget->setCurrentWidget(face ? ui->m_pPageFace : ui->m_pPageHuman);
  ui->m_pBtnAlarmGrp->setVisible(face);
  ui->m_pBtnMCompare->setVisible(face);
  FaceSearchMode::s_bFaceSearch = face;
}

// Places the popup 2 pixels below its button. Both popups take the group button's width, whichever
// button opened them.
void QVFaceID::popUnder(QWidget* button, QWidget* popup) {
  const QPoint at = mapToGlobal(button->pos());
  popup->setGeometry(at.x(), at.y() + button->height() + 2, ui->m_pBtnAlarmGrp->width(), kPopupHeight);
  popup->show();
}

// When a wait is already running, start refuses and the running one simply goes on, so calling
// this twice does no harm.
void QVFaceID::startWaitForDialg(QWidget*) { m_pWait->start(); }

void QVFaceID::stopWaitForDialg() {
  // A grid rebuilt outside a wait also reports that it has finished; nothing changes then, and the
  // manual compare button keeps its state.
  if (!m_pWait->isWaiting()) return;
  ui->m_pBtnMCompare->setEnabled(false);
  m_pWait->stop();
}

void QVFaceID::sendRequest(const QJsonObject& request) {
  // The signal carries a bare pointer into this local buffer, so a receiver has to read or copy
  // the text during the emit; afterwards the bytes are gone.
  const QByteArray text = FaceRequests::text(request);
  emit OperateReq(text.constData(), text.size(), m_pDev);
}

// Returns true when the caller must give up because a video is playing, after telling the user to
// stop it first.
bool QVFaceID::playbackGuard() {
  if (!ui->m_pVideo->isPlaying()) return false;
  QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kStopPlaybackFirst));
  return true;
}

// ---- Searches and pages ---------------------------------------------------------------------

void QVFaceID::OnSearchBtnClick() {
  if (playbackGuard()) return;
  QList<QJsonObject> pictures;
  ui->m_pComparePic->getSelPic(pictures, false);
  // Pictures delivered by the compare list turn the search into a comparison with them; an empty
  // list means a plain search over the time span.
  if (pictures.isEmpty())
    OnSearchReq();
  else
    OnCompareReq(pictures);
}

void QVFaceID::OnSearchReq() { search(nullptr); }

void QVFaceID::OnCompareReq(const QList<QJsonObject>& pictures) { search(&pictures); }

// A null pointer asks for a plain search, any list for a comparison. The player is emptied first,
// so the old result's video is gone even when the search is then refused for want of a channel.
void QVFaceID::search(const QList<QJsonObject>* pictures) {
  ui->m_pVideo->setPlaybackParam(nullptr, QDateTime(), QByteArray());
  // Static members shared by all pages; they are set before the request goes out, so they already
  // describe it when the answer comes.
  FaceOperateObj::s_SearchType = pictures ? 1 : 0;
  FaceOperateObj::s_EngineType = 0;
  FaceRequests::SearchSpan span{ui->m_pDateStart->dateTime(), ui->m_pDateEnd->dateTime(), {}};
  m_pSelChannelWidget->getChkChannels(span.channels);
  if (span.channels.isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kNoChannel));
    return;
  }
  QList<qint64> groups;
  m_pAlarmGrpWidget->getCheckedItems(groups);
  if (pictures)
    sendRequest(FaceRequests::compareSearch(span, groups, ui->m_pEditSimilarity->text().toInt(), *pictures));
  else
    sendRequest(FaceRequests::searchSnapedFaces(span, groups));
  // The results reach the page through a queued connection, so even an answer handled during the
  // send builds its tiles, and ends the wait, only after this start.
  startWaitForDialg();
}

void QVFaceID::updatePageCountRsp(int total) {
  // A new total puts the page back to the start: 61 results show "/3", with index 0 current and 1
  // in the field. The total only sets these numbers; the results themselves arrive in a separate
  // signal.
  m_nPageCount = FacePaging::pageCount(total);
  qCInfo(lcFace) << "face page:" << total << "results on" << m_nPageCount << "pages";
  ui->m_pLabPage->setText(QStringLiteral("/%1").arg(m_nPageCount));
  m_nCurPage = 0;
  ui->m_pEditPage->setText(QStringLiteral("1"));
}

void QVFaceID::updatePicForPageRsp() {
  if (m_pFaceOperateObj) ui->m_pSearchPic->AddPicWidget(m_pFaceOperateObj->m_pageFaceList);
}

void QVFaceID::clearDetails() {
  ui->m_pVideo->setPlaybackParam(nullptr, QDateTime(), QByteArray());
  clearObjectDetails();
}

// Empties the object panel without touching the player; clearDetails adds the player for a change
// of page. The explicit update is needed for the emptied picture to be painted.
void QVFaceID::clearObjectDetails() {
  ui->m_pHVPicWidget->setPicture(QByteArray());
  ui->m_pHVPicWidget->update();
  for (QLineEdit* edit : {ui->m_pEditCh, ui->m_pEditStart, ui->m_pEditEnd, ui->m_pEditID, ui->m_pEditType})
    edit->clear();
}

// Shows and requests the page with this index, counted from 0: index 2 puts 3 in the field and
// asks for results from 60 on. The range must have been checked, and the caller starts the wait.
void QVFaceID::askPage(int pageIndex) {
  m_nCurPage = pageIndex;
  ui->m_pEditPage->setText(QString::number(pageIndex + 1));
  clearDetails();
  if (!m_pFaceOperateObj) return;
  const qint64 start = FacePaging::firstResult(pageIndex);
  if (ui->stackedWidget->currentIndex() != 0)
    m_pFaceOperateObj->getHVPicForPage(start);
  else
    m_pFaceOperateObj->getPicForPage(start);
}

void QVFaceID::OnPageBtnClick() {
  if (playbackGuard()) return;
  // The clicked button is found through sender, so this works only as a slot of the four paging
  // buttons; a direct call would be taken for Next.
  const QObject* from = sender();
  const FacePaging::Button button = from == ui->m_pBtnFirst  ? FacePaging::Button::First
                                    : from == ui->m_pBtnLast ? FacePaging::Button::Last
                                    : from == ui->m_pBtnPrev ? FacePaging::Button::Prev
                                                             : FacePaging::Button::Next;
  const int target = FacePaging::target(button, m_nCurPage, m_nPageCount);
  if (target == FacePaging::kNone) return;
  askPage(target);
  startWaitForDialg();
}

void QVFaceID::keyPressEvent(QKeyEvent* event) {
  // Other keys are ignored, so that they travel on to the parent widget.
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    event->ignore();
    return;
  }
  if (playbackGuard()) return;
  // Empty text converts to 0 as well, so an empty field gets the same notice as a typed 0.
  const qint64 typed = ui->m_pEditPage->text().toLongLong();
  if (typed == 0) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kPageFrom1));
    return;
  }
  // With 3 pages, typing 3 leads to index 2, while 4 is refused with a notice naming the last
  // page.
  const int target = FacePaging::typedTarget(typed, m_nPageCount);
  if (target == FacePaging::kNone) {
    qCInfo(lcFace) << "face page: page" << typed << "refused, the results have" << m_nPageCount << "pages";
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kPageFrom1To).arg(m_nPageCount));
    return;
  }
  askPage(target);
  event->accept();
  startWaitForDialg();
}

// ---- Human and vehicle objects ----------------------------------------------------------------

void QVFaceID::OnHVSearchBtnClick() {
  // The player is left as it is: only the object details belong to the
  // last search.
  clearObjectDetails();
  FaceOperateObj::s_EngineType = 0;
  FaceRequests::SearchSpan span{ui->m_pDateStart->dateTime(), ui->m_pDateEnd->dateTime(), {}};
  if (m_pSelChannelWidget) m_pSelChannelWidget->getChkChannels(span.channels);
  // Checked before anything is sent: without a ticked channel no request goes out and no wait
  // starts, which no answer would end.
  if (span.channels.isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kNoChannel));
    return;
  }
  sendRequest(FaceRequests::searchSnapedObjects(span, ui->m_pChkHuman->isChecked(), ui->m_pChkVehicle->isChecked()));
  startWaitForDialg();
}

void QVFaceID::updateHVPicForPageRsp() {
  if (m_pFaceOperateObj) ui->m_pSearchPic->AddHVPicWidget(m_pFaceOperateObj->m_pageObjList);
}

// ---- A result's click -------------------------------------------------------------------------

void QVFaceID::picClickRsp(qint64 id) {
  if (playbackGuard()) return;
  if (!m_pFaceOperateObj) return;
  const bool objects = ui->stackedWidget->currentIndex() != 0;
  // The ID is looked up among the records of the current mode, because faces and objects are kept
  // apart in the service.
  const QJsonObject record =
      objects ? m_pFaceOperateObj->getHVJsonObjForID(id) : m_pFaceOperateObj->getJsonObjForID(id);
  // Remembered for the full-screen request, which carries no ID of its own and looks the record up
  // again.
  m_nCurPicId = id;
  const QByteArray picture =
      QByteArray::fromBase64(record.value(QStringLiteral("Background")).toString().toLatin1());
  const QDateTime start = utcOf(record.value(QStringLiteral("StartTime")));
  // The last argument of getChByPicID follows the mode, 1 for objects and 0 for faces;
  // OnFullScreenRsp has to pass the same.
  ui->m_pVideo->setPlaybackParam(m_pFaceOperateObj->getChByPicID(m_nCurPicId, objects ? 1 : 0), start, picture);
  if (!objects) return;
  // The picture area paints only when asked: without this the new picture
  // stayed unseen until something else repainted the panel.
  ui->m_pHVPicWidget->setPicture(picture);
  ui->m_pHVPicWidget->update();
  // Channels count from 0 in the record and from 1 on screen: 0 is shown as CH1.
  ui->m_pEditCh->setText(QStringLiteral("CH%1").arg(record.value(QStringLiteral("Chn")).toInt() + 1));
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  ui->m_pEditStart->setText(start.toString(format));
  ui->m_pEditEnd->setText(utcOf(record.value(QStringLiteral("EndTime"))).toString(format));
  ui->m_pEditID->setText(QString::number(record.value(QStringLiteral("SnapId")).toVariant().toLongLong()));
  // Only type 1 is shown as Human; any other value, a missing one included, reads Vehicle.
  ui->m_pEditType->setText(record.value(QStringLiteral("Type")).toInt() == 1 ? QStringLiteral("Human")
                                                                            : QStringLiteral("Vehicle"));
}

// ---- Full-screen playback --------------------------------------------------------------------

void QVFaceID::OnFullScreenRsp() {
  // The frame below runs its own event loop, so this slot can be entered again while a player is
  // open; the count turns the second request away.
  if (m_nFullScreenCount > 0) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kFullScreenOpen));
    return;
  }
  if (!m_pFaceOperateObj) return;
  const bool faces = ui->stackedWidget->currentIndex() == 0;
  const QJsonObject record =
      faces ? m_pFaceOperateObj->getJsonObjForID(m_nCurPicId) : m_pFaceOperateObj->getHVJsonObjForID(m_nCurPicId);
  qvChannelData* channel = m_pFaceOperateObj->getChByPicID(m_nCurPicId, faces ? 0 : 1);
  // A player without a channel would search nothing and show a black
  // window: the operator is told instead.
  if (!channel) {
    qCInfo(lcFace) << "face page: no channel for the event" << m_nCurPicId << "; no full-screen playback";
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kNoEventChannel));
    return;
  }
  auto* players = Model_ServiceLocator::service<QVEventPlayerApi>();
  if (!players) {
    qCWarning(lcFace) << "face page: no event player registered; no full-screen playback";
    return;
  }
  const quint32 seconds = quint32(record.value(QStringLiteral("StartTime")).toVariant().toLongLong());
  QWidget* player = players->makeEventPlayer(channel, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
  player->setFixedSize(kFullScreenWidth, kFullScreenHeight);
  qCInfo(lcFace) << "face page: full-screen playback of the event" << m_nCurPicId;
  // Raised only after all the early returns above, so a refused request cannot leave the count up
  // and block later ones.
  ++m_nFullScreenCount;
  // The page may be destroyed while the frame's loop runs, for instance when its device is
  // deleted. The guarded pointer then turns null, and the count of a destroyed page is left alone.
  QPointer<QVFaceID> alive(this);
  {
    // The inner block destroys the frame before the count goes down, so a new player cannot open
    // while the old frame still exists.
    Dialog_Base frame(player, coreText(FacePageTexts::kEventPlaybackTitle), nullptr, true, 0);
    frame.activateWindow();
    frame.raise();
    frame.exec();
  }
  // However the frame ended (its close button, a done response or Escape,
  // which ends it without announcing it), the next request may open one.
  if (alive) --m_nFullScreenCount;
}

// ---- The compare list -------------------------------------------------------------------------

void QVFaceID::OnAddBtnClick() {
  const int option = AddOptionDialog::ask(coreText(FacePageTexts::kAddPicturesTitle));
  QList<QJsonObject> pictures;
  if (option == AddOptionDialog::DevicePictures) {
    // True means snapshots were picked, which must first be registered with the device; false
    // leaves persons, who join the compare list directly.
    if (selPicByDevCapture(pictures, m_pDev)) {
      OnFillComparePicJson(pictures, m_pDev, QLatin1String(FaceTag::kAddComparePic));
    } else if (m_pFaceOperateObj) {
      // Persons are compare faces of the device already: no request.
      m_pFaceOperateObj->AddComparePicInfo(pictures);
    }
    return;
  }
  // A closed dialog ends here, before the file chooser could open.
  if (option == AddOptionDialog::None) return;
  if (option == AddOptionDialog::LocalFiles) selPicByLocal(pictures);
  OnFillComparePicJson(pictures, m_pDev, QLatin1String(FaceTag::kAddComparePic));
}

// Picks from the device and converts each record to a compare picture, with one conversion for
// snapshots and another for persons. The result tells the caller which kind was picked.
bool QVFaceID::selPicByDevCapture(QList<QJsonObject>& out, DeviceIteminfo* dev) {
  QList<QJsonObject> picked;
  const bool snapped = SelDevFacePicDialog::pick(dev, m_pFaceOperateObj, picked);
  for (const QJsonObject& picture : picked)
    out.append(snapped ? FaceRequests::comparePicOfSnapshot(picture) : FaceRequests::comparePicOfPerson(picture));
  return snapped;
}

void QVFaceID::selPicByLocal(QList<QJsonObject>& out) {
  for (const QByteArray& picture : FaceLocalPictures::choose(coreText(FacePageTexts::kChooseFiles)))
    out.append(FaceRequests::comparePicOfFile(picture));
}

// Registers pictures under the given tag, which sets an ordinary addition apart from a manual
// comparison. An empty list sends nothing and starts no wait, so cancelled choices can be passed
// in as they are.
void QVFaceID::OnFillComparePicJson(const QList<QJsonObject>& pics, DeviceIteminfo* dev, const QString& msgId) {
  if (pics.isEmpty()) return;
  const QByteArray tag = msgId.toLatin1();
  const QByteArray text = FaceRequests::text(FaceRequests::addCompareFaces(tag.constData(), pics));
  emit OperateReq(text.constData(), text.size(), dev);
  startWaitForDialg();
}

// Rebuilds the compare grid from the service's whole list rather than adding single tiles, then
// counts the ticks anew, because the old count belonged to the old tiles.
void QVFaceID::OnAddComparePicFinish(int) {
  if (!m_pFaceOperateObj) return;
  ui->m_pComparePic->AddPicWidget(m_pFaceOperateObj->m_comparePicList);
  recountComparePics();
}

// ---- Name comparison, groups and persons ------------------------------------------------------

void QVFaceID::getCurDevAlarmGrp() { sendRequest(FaceRequests::getGroupConfig(1)); }

void QVFaceID::getCurDevAllFaceName() { sendRequest(FaceRequests::searchAllAddedFaces()); }

void QVFaceID::OnCompareByNameBtnClick(const QString& text) {
  if (text.isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePageTexts::kEnterName));
    return;
  }
  QList<qint64> ids;
  if (m_pDev) {
    // Any part of a name matches, with case respected: "ab" finds "Cab" but not "ABC". Without a
    // match the request still goes out, with an empty ID list.
    for (auto it = m_pDev->m_faceNameIdMap.cbegin(); it != m_pDev->m_faceNameIdMap.cend(); ++it)
      if (it.key().contains(text, Qt::CaseSensitive)) ids.append(it.value());
  }
  sendRequest(FaceRequests::getAddedFacesById(FaceTag::kVms, ids, 0));
}

// ---- Quick and manual comparison --------------------------------------------------------------

void QVFaceID::QuickCompareRsp(qint64 objID) {
  if (!m_pFaceOperateObj) return;
  const QJsonObject face = m_pFaceOperateObj->getJsonObjForID(objID);
  // A face that left the page (a new page came while the menu was open)
  // would go out as a null picture and feature, and the device would
  // compare with nothing: nothing is sent.
  if (face.isEmpty()) {
    qCInfo(lcFace) << "face page: quick comparison of" << objID << "refused, the face is no longer on the page";
    return;
  }
  // Goes straight to the comparison with this one face; unlike a manual comparison, nothing is
  // added to the compare list first.
  OnCompareReq({FaceRequests::quickComparePic(face)});
}

// The first half of a manual comparison: the ticked results are registered as compare pictures,
// and the search itself follows in OnAddComparePicFinishEx. With nothing ticked, nothing is sent.
void QVFaceID::OnMCompareBtnClick() {
  QList<QJsonObject> ticked;
  ui->m_pSearchPic->getSelPic(ticked, true);
  QList<QJsonObject> pictures;
  for (const QJsonObject& face : ticked) pictures.append(FaceRequests::comparePicOfSnapshot(face));
  OnFillComparePicJson(pictures, m_pDev, QLatin1String(FaceTag::kManualCompare));
}

void QVFaceID::OnAddComparePicFinishEx() {
  if (!m_pFaceOperateObj) return;
  // The rebuilt grid ends the wait of the registration.
  ui->m_pComparePic->AddPicWidget(m_pFaceOperateObj->m_comparePicList);
  // The grid has to be rebuilt before the search starts: its finish signal ends the registration's
  // wait, and the search then opens its own. In the other order the search's start would be
  // refused and the rebuild would end the only wait.
  recountComparePics();
  QList<QJsonObject> pictures;
  ui->m_pComparePic->getSelPic(pictures, false);
  OnCompareReq(pictures);
}

// The grid hands back the pictures it removed, and the service drops the same ones from its list;
// otherwise the next rebuild from that list would bring them back.
void QVFaceID::OnDelBtnClick() {
  QList<QJsonObject> removed;
  ui->m_pComparePic->delSelPic(removed);
  if (m_pFaceOperateObj) m_pFaceOperateObj->delSelComparePic(removed);
  recountComparePics();
}

void QVFaceID::setSelAllChkBoxStatus(int state) {
  // Follows single ticks by one up or one down. Rebuilds and deletions change many tiles at once,
  // so they use recountComparePics, which asks the grid for the true number.
  m_nCheckedComparePics += state == Qt::Checked ? 1 : -1;
  showSelectAllState();
}

void QVFaceID::recountComparePics() {
  QList<QJsonObject> checked;
  ui->m_pComparePic->getSelPic(checked, true);
  m_nCheckedComparePics = checked.size();
  showSelectAllState();
}

// Derives the select-all box from the ticks. With 3 tiles, 1 or 2 ticked give the partial state, 3
// give checked and 0 unchecked; an empty grid shows unchecked too.
void QVFaceID::showSelectAllState() {
  const int tiles = ui->m_pComparePic->count();
  if (m_nCheckedComparePics > 0 && m_nCheckedComparePics < tiles) {
    // Setting the partial state makes Qt turn the box into a three-state one, which the lines
    // below undo.
    ui->m_pChkAll->setCheckState(Qt::PartiallyChecked);
    return;
  }
  // Two-state again, so that a click goes from unchecked to checked.
  ui->m_pChkAll->setTristate(false);
  ui->m_pChkAll->setCheckState(m_nCheckedComparePics == 0 ? Qt::Unchecked : Qt::Checked);
}
