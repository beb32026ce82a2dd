/*
 * Runs the picker as a chain of signals. A search or page request goes to the service and the busy
 * wait starts; when the service signals back, its page list is read into the picture widget, whose
 * addPicFinish ends the wait. The current row of the source list decides in each step between
 * snapped faces and a group, looked up through m_grpMap. m_curPage counts from 0, while the page
 * field shows numbers from 1. The select-all box is recomputed from the tiles after each page and
 * each tick.
 */
#include "face/picker/SelDevFacePicDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "face/FaceLog.h"
#include "face/page/FaceBusyWait.h"
#include "face/page/FacePaging.h"
#include "face/picker/FacePickerDays.h"
#include "face/picker/FacePickerRows.h"
#include "face/picker/FacePickerTexts.h"
#include "face/picker/SelDevFacePicForm.h"
#include "face/protocol/FaceRequests.h"
#include "face/service/FaceOperateObj.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

// The tool buttons' strips: 16-pixel frames side by side, one per state.
constexpr int kPickerStripLeftToRight = 3;
constexpr int kPickerStripFrame = 16;
constexpr int kPickerStripKind = 6;
constexpr int kPickerRowHeight = 30;

}  // namespace

// The order matters: setupUi makes the widgets Init fills, Init settles which service
// CreateConnect connects to, and InitGrpList comes last with the list's signals blocked because
// the row change is already connected by then.
SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo* dev, QWidget* parent, FaceOperateObj* service)
    : Widget_DialogBase(parent), ui(new SelDevFacePicForm), m_pDev(dev), m_pFaceOperateObj(service) {
  ui->setupUi(this);
  Init();
  CreateConnect();
  InitGrpList();
}

// The request has to leave from the destructor body, while this object's signal connections still
// exist; the base class destructor drops them. Deleting ui frees only the holder of the pointers,
// as the widgets belong to the dialog.
SelDevFacePicDialog::~SelDevFacePicDialog() {
  // Whatever was searched last, the device ends the snapped-face search.
  sendRequest(FaceRequests::stopSearchSnapedFaces(1));
  delete ui;
}

// Runs before CreateConnect, so the starting values set here trigger no search or request.
void SelDevFacePicDialog::Init() {
  ui->m_pLabName->setText(coreText(FacePickerTexts::kName));
  ui->m_pLabStartTime->setText(coreText(FacePickerTexts::kStartTime));
  ui->m_pLabEndTime->setText(coreText(FacePickerTexts::kEndTime));
  ui->m_pBtnChannels->setText(coreText(FacePickerTexts::kChannels));
  ui->m_pBtnSearch->setText(coreText(FacePickerTexts::kSearch));
  ui->m_pChkAll->setText(coreText(FacePickerTexts::kSelectAll));
  ui->m_pBtnOK->setText(coreText(FacePickerTexts::kOk));
  ui->m_pBtnCancel->setText(coreText(FacePickerTexts::kCancel));
  // A placeholder until the first count arrives in updatePageCountRsp.
  ui->m_pLabPage->setText(QStringLiteral("/999999"));
  // With the button hidden, searches start from a row change, the day buttons and the first show.
  ui->m_pBtnSearch->hide();
  // The registry may be asked in vain: CreateConnect and the page methods each test the pointer
  // again, so a null service leaves the picker without answers but does not crash them.
  if (!m_pFaceOperateObj) m_pFaceOperateObj = Model_ServiceLocator::service<FaceOperateObj>();
  const std::pair<SSToolButton*, const char*> strips[] = {
      {ui->m_pBtnPrevDay, "faceID/prev"}, {ui->m_pBtnNextDay, "faceID/next"}, {ui->m_pBtnFirst, "faceID/first"},
      {ui->m_pBtnPrev, "faceID/prev"},    {ui->m_pBtnNext, "faceID/next"},    {ui->m_pBtnLast, "faceID/last"}};
  for (const auto& strip : strips)
    strip.first->setBorderImage(pngResUrl(QLatin1String(strip.second)), kPickerStripLeftToRight, kPickerStripFrame, kPickerStripKind, 0);

  // The first window is one whole day to the second, which lets the day steps join on to it
  // without a gap or overlap.
  const QDate today = QDate::currentDate();
  ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
  // The validator limits what can be typed, but an empty field or a 0 still stands as unfinished
  // input, so keyPressEvent checks for it.
  ui->m_pEditPage->setValidator(new QIntValidator(1, FacePaging::kMaxTypedPage, this));
  m_pWait = new FaceBusyWait(this);
  m_pWait->setGuardMs(kWaitMs);

  m_pSelChannelWidget = new SelChannelWidget(this);
  // The channels are loaded before any search, since a snapped-face search reads the ticked ones
  // from this widget.
  m_pSelChannelWidget->initChsList(m_pDev);

  // Each item carries its number of days as data, which the day buttons read back, so the shown
  // text can be translated freely. The first item added becomes current, so the step starts at 1
  // day.
  for (int days : FacePickerDays::steps()) ui->m_pComDay->addItem(stepText(days), days);
}

// 7 and 30 must match the values in FacePickerDays::steps, or the list shows them as plain day
// counts. The month is a fixed 30 days, whatever the calendar says. A step of 3 gives "3" and the
// plural unit.
QString SelDevFacePicDialog::stepText(int days) {
  if (days == 7) return coreText(FacePickerTexts::kWeek);
  if (days == 30) return coreText(FacePickerTexts::kMonth);
  const QString unit = days == 1 ? coreText(FacePickerTexts::kDay) : coreText(FacePickerTexts::kDays);
  return QStringLiteral("%1 %2").arg(days).arg(unit);
}

void SelDevFacePicDialog::CreateConnect() {
  if (m_pFaceOperateObj) {
    // sendRequest hands over a pointer into a local buffer, so this connection has to run
    // directly, within the emit.
    connect(this, &SelDevFacePicDialog::OperateReq, m_pFaceOperateObj, &FaceOperateObj::OnOperateRsp);
    connect(m_pFaceOperateObj, &FaceOperateObj::updatePageCountReqEx, this, &SelDevFacePicDialog::updatePageCountRsp);
    connect(m_pFaceOperateObj, &FaceOperateObj::updatePicForPageReqEx, this, &SelDevFacePicDialog::updatePicForPageRsp);
    connect(m_pFaceOperateObj, &FaceOperateObj::sendCompareByNameReq, this,
            &SelDevFacePicDialog::updateGrpFacePicForPageRsp);
  }
  connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &SelDevFacePicDialog::OnSearchBtnClick);
  // The wait ends when the tiles are in place, not when the service's answer arrives.
  connect(ui->m_pSearchPic, &QVSearchPicWidget::addPicFinish, this, &SelDevFacePicDialog::stopWaitForDialg);
  connect(ui->m_pSearchPic, &QVSearchPicWidget::picSelReq, this, &SelDevFacePicDialog::setSelAllChkBoxStatus);
  for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext})
    connect(button, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPageBtnClick);
  connect(ui->m_pBtnOK, &QPushButton::clicked, this, [this] { emit doneRequest(ResultAccepted, nullptr); });
  connect(ui->m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
  // Bound to clicked rather than a state signal: setSelAllChkBoxStatus changes the box from code,
  // and that must not tick or untick the tiles.
  connect(ui->m_pChkAll, &QCheckBox::clicked, ui->m_pSearchPic, &QVSearchPicWidget::setAllPicChkStates);
  connect(ui->m_pBtnChannels, &QPushButton::clicked, this, &SelDevFacePicDialog::showChannels);
  // A change of row is itself a search, which is why InitGrpList blocks the list's signals while
  // it fills it.
  connect(ui->m_pListGrp, &QListWidget::currentRowChanged, this, &SelDevFacePicDialog::OnSearchBtnClick);
  connect(ui->m_pBtnPrevDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPrevDayBtnClick);
  connect(ui->m_pBtnNextDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnNextDayBtnClick);
  connect(ui->m_pEditName, &QLineEdit::textChanged, this, &SelDevFacePicDialog::OnNameEditTextChange);
}

void SelDevFacePicDialog::InitGrpList() {
  QListWidget* list = ui->m_pListGrp;
  // Clearing and refilling change the current row too, so the signals stay blocked for the whole
  // rebuild.
  list->blockSignals(true);
  list->setCurrentRow(-1);
  list->clear();
  // The keys are item pointers, and list->clear() has just deleted those items, so the map must be
  // emptied with the list.
  m_grpMap.clear();
  const QMap<qint64, QJsonObject> groups = m_pDev ? m_pDev->m_faceGroups : QMap<qint64, QJsonObject>();
  for (const FacePickerRows::Row& row : FacePickerRows::rows(groups)) {
    const bool snapped = row.id == FacePickerRows::kSnappedFaces;
    // The snapped faces' row comes with an empty name and takes its text here. The list owns the
    // item once it is added.
    auto* item = new QListWidgetItem(snapped ? coreText(FacePickerTexts::kSnappedFaces) : row.name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, kPickerRowHeight));
    list->addItem(item);
    m_grpMap.insert(item, row.id);
  }
  // Row 0 is made current without its search: that starts once the picker
  // shows (showEvent), so that the constructor returns at once and the
  // caller's frame is up before the busy dialog.
  list->setCurrentRow(0);
  list->blockSignals(false);
}

void SelDevFacePicDialog::showEvent(QShowEvent* event) {
  Widget_DialogBase::showEvent(event);
  // A dialog can be shown again after being hidden; only the first show searches. The flag is set
  // before the search, so a show event during it cannot start a second one.
  if (m_bSearched) return;
  m_bSearched = true;
  OnSearchBtnClick();
}

void SelDevFacePicDialog::sendRequest(const QJsonObject& request) {
  // The byte array lives until the emit returns, and the pointer passed on is valid no longer than
  // that. A receiver that needs the text later must copy it.
  const QByteArray text = FaceRequests::text(request);
  emit OperateReq(text.constData(), text.size(), m_pDev);
}

bool SelDevFacePicDialog::snappedRowCurrent() const {
  // With no current item the lookup falls back to the snapped faces, so callers need no separate
  // case for an empty selection.
  return m_grpMap.value(ui->m_pListGrp->currentItem(), FacePickerRows::kSnappedFaces) == FacePickerRows::kSnappedFaces;
}

// ---- Searches ---------------------------------------------------------------------------------

void SelDevFacePicDialog::OnSearchBtnClick() {
  if (snappedRowCurrent()) {
    // The index follows the order in which setupUi adds the pages: 0 is the name filter, 1 the
    // time window.
    ui->m_pRightStack->setCurrentIndex(1);
    OnSearchSnappedFaces();
  } else {
    ui->m_pRightStack->setCurrentIndex(0);
    OnSearchGrpFaces();
  }
}

void SelDevFacePicDialog::OnSearchSnappedFaces() {
  // This is a static shared by the whole service, and it is set even when the missing channel
  // below ends the search.
  FaceOperateObj::s_SearchType = 0;
  FaceRequests::SearchSpan span{ui->m_pDateStart->dateTime(), ui->m_pDateEnd->dateTime(), {}};
  m_pSelChannelWidget->getChkChannels(span.channels);
  // Returning before the request and the wait matters: no answer would come to close the busy
  // dialog. The pictures shown so far stay.
  if (span.channels.isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePickerTexts::kNoChannel));
    return;
  }
  sendRequest(FaceRequests::chooserSearch(span));
  startWaitForDialg(this);
}

void SelDevFacePicDialog::OnSearchGrpFaces() {
  // The fallback of -1 is also the snapped faces' id, but OnSearchBtnClick comes here only when a
  // group's row is current.
  sendRequest(FaceRequests::searchAddedFaces(m_grpMap.value(ui->m_pListGrp->currentItem(), -1)));
  startWaitForDialg(this);
}

void SelDevFacePicDialog::startWaitForDialg(QWidget*) { m_pWait->start(); }

void SelDevFacePicDialog::stopWaitForDialg() { m_pWait->stop(); }

// ---- Counts and pages -------------------------------------------------------------------------

void SelDevFacePicDialog::updatePageCountRsp(int total) {
  m_pageCount = FacePaging::pageCount(total);
  qCInfo(lcFace) << "face picker:" << total << "pictures on" << m_pageCount << "pages";
  ui->m_pLabPage->setText(QStringLiteral("/%1").arg(m_pageCount));
  // Back to the first page, index 0 here and 1 in the field. Setting the field asks for nothing,
  // as only Enter reads it.
  m_curPage = 0;
  ui->m_pEditPage->setText(QStringLiteral("1"));
}

void SelDevFacePicDialog::updatePicForPageRsp() {
  if (!m_pFaceOperateObj) return;
  // The signal carries no pictures; the service's list must hold the new page by the time it is
  // emitted.
  ui->m_pSearchPic->AddPicWidget(m_pFaceOperateObj->m_pageFaceListEx);
  // The argument has no effect: the state is counted from the new tiles.
  setSelAllChkBoxStatus(Qt::Unchecked);
}

void SelDevFacePicDialog::updateGrpFacePicForPageRsp() {
  if (!m_pFaceOperateObj) return;
  ui->m_pSearchPic->AddGrpFacePic(m_pFaceOperateObj->m_pageAddedFaceList);
  // A page that comes after the name was typed shows only its matches too.
  ui->m_pSearchPic->compareName(ui->m_pEditName->text());
  setSelAllChkBoxStatus(Qt::Unchecked);
}

// Takes a page index from 0 and asks for the pictures from that offset on: at 30 to a page, index
// 2 starts at picture 60. Callers check the range first.
void SelDevFacePicDialog::askPage(qint64 page) {
  m_curPage = page;
  if (!m_pFaceOperateObj) return;
  const qint64 offset = page * FacePaging::kPageSize;
  if (snappedRowCurrent())
    m_pFaceOperateObj->getPicForPage(offset);
  else
    m_pFaceOperateObj->getGrpFacePicForPage(offset);
  startWaitForDialg(this);
}

void SelDevFacePicDialog::OnPageBtnClick() {
  // sender() names the button only when the slot runs from its signal; anything that is not one of
  // the three tested buttons counts as Next.
  const QObject* from = sender();
  const FacePaging::Button button = from == ui->m_pBtnFirst  ? FacePaging::Button::First
                                    : from == ui->m_pBtnLast ? FacePaging::Button::Last
                                    : from == ui->m_pBtnPrev ? FacePaging::Button::Prev
                                                             : FacePaging::Button::Next;
  // Outside the result's pages (none, or past the last) nothing is asked.
  const int target = FacePaging::target(button, int(m_curPage), int(m_pageCount));
  if (target == FacePaging::kNone) return;
  ui->m_pEditPage->setText(QString::number(target + 1));
  askPage(target);
}

// Return or Enter jumps to the typed page; other keys are passed on to the parent.
void SelDevFacePicDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    event->ignore();
    return;
  }
  event->accept();
  const qint64 typed = ui->m_pEditPage->text().toLongLong();
  // Empty or unreadable text converts to 0 as well, so it gets the same notice as a typed 0.
  if (typed == 0) {
    QVNotice::show(QVNoticeType::Information, coreText(FacePickerTexts::kPageFrom1));
    return;
  }
  // A refused page leaves m_curPage as it was, so the arrow buttons go on from the page last asked
  // for.
  const int target = FacePaging::typedTarget(typed, int(m_pageCount));
  if (target == FacePaging::kNone) {
    qCInfo(lcFace) << "face picker: page" << typed << "refused, the pictures have" << m_pageCount << "pages";
    QVNotice::show(QVNoticeType::Information, coreText(FacePickerTexts::kPageFrom1To).arg(m_pageCount));
    return;
  }
  askPage(target);
}

// ---- Day window, channels, name, selection -----------------------------------------------------

void SelDevFacePicDialog::OnPrevDayBtnClick() {
  // Steps back from the shown start: 10 May 00:00:00 with a week gives 3 May 00:00:00 to 9 May
  // 23:59:59.
  searchWindow(FacePickerDays::previous(ui->m_pDateStart->dateTime(), ui->m_pComDay->currentData().toInt()));
}

void SelDevFacePicDialog::OnNextDayBtnClick() {
  // Steps on from the shown end: 10 May 23:59:59 with a week gives 11 May 00:00:00 to 17 May
  // 23:59:59.
  searchWindow(FacePickerDays::next(ui->m_pDateEnd->dateTime(), ui->m_pComDay->currentData().toInt()));
}

void SelDevFacePicDialog::searchWindow(const FacePickerDays::Window& window) {
  // The edits are set first because the search reads its span back from them.
  ui->m_pDateStart->setDateTime(window.start);
  ui->m_pDateEnd->setDateTime(window.end);
  OnSearchSnappedFaces();
}

void SelDevFacePicDialog::showChannels() {
  // Screen coordinates, so the list opens right below the button: a button at y 100 that is 28
  // high puts it at y 128.
  const QPoint at = ui->m_pBtnChannels->mapToGlobal(QPoint(0, 0));
  m_pSelChannelWidget->setGeometry(at.x(), at.y() + ui->m_pBtnChannels->height(), ui->m_pBtnChannels->width(),
                                   kPopupHeight);
  m_pSelChannelWidget->show();
}

void SelDevFacePicDialog::OnNameEditTextChange(const QString& text) { ui->m_pSearchPic->compareName(text); }

// Ignores the passed state and counts the ticked tiles: 3 of 30 gives partly checked, 30 of 30
// checked, and none, or an empty page, unchecked.
void SelDevFacePicDialog::setSelAllChkBoxStatus(int) {
  QList<QJsonObject> ticked;
  ui->m_pSearchPic->getSelPic(ticked, true);
  const int tiles = ui->m_pSearchPic->count();
  if (!ticked.isEmpty() && ticked.size() < tiles) {
    // Setting this state makes Qt turn the box tri-state, which is undone below for the other two
    // cases.
    ui->m_pChkAll->setCheckState(Qt::PartiallyChecked);
    return;
  }
  // Two-state again, so that a click goes from unchecked to checked.
  ui->m_pChkAll->setTristate(false);
  ui->m_pChkAll->setCheckState(!ticked.isEmpty() ? Qt::Checked : Qt::Unchecked);
}

void SelDevFacePicDialog::getSelPic(QList<QJsonObject>& out, bool& snapped) const {
  snapped = snappedRowCurrent();
  QList<QJsonObject> ticked;
  ui->m_pSearchPic->getSelPic(ticked, true);
  // Works on a copy of each picture. An "Image1" already present is kept, and without a
  // "FaceImage" the inserted value is undefined, which adds no entry.
  for (QJsonObject picture : ticked) {
    // The face record dialog shows and saves a person's "Image1": a
    // snapped face carries its face picture under that name too.
    if (snapped && !picture.contains(QStringLiteral("Image1")))
      picture.insert(QStringLiteral("Image1"), picture.value(QStringLiteral("FaceImage")));
    out.append(picture);
  }
}

bool SelDevFacePicDialog::pick(DeviceIteminfo* dev, FaceOperateObj* service, QList<QJsonObject>& picked) {
  // Set before the picker is constructed and reset only after the block below has destroyed the
  // frame, so it covers the whole run.
  FaceOperateObj::s_EngineType = 1;
  bool snapped = true;
  {
    auto* picker = new SelDevFacePicDialog(dev, nullptr, service);
    Dialog_Base frame(picker, coreText(FacePickerTexts::kPickerTitle), nullptr, true, 0);
    frame.activateWindow();
    frame.raise();
    // The ticks are read while the frame still exists. On Cancel, picked stays untouched and the
    // result is true.
    if (frame.exec() == ResultAccepted) picker->getSelPic(picked, snapped);
  }
  FaceOperateObj::s_EngineType = 0;
  return snapped;
}
