// The picture side of the playback page: the picture channel tree and
// calendar, the picture search of the checked channels of one device, and
// the paging through its pictures in pages of 30 on the first, previous,
// next and last buttons or a page number typed into the page box. Each page
// is asked of the picture service behind the page's wait (no event loop of
// its own), which the grid's fill or the picture time-out closes.
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeModelProxy.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/Widget_Playback.h"
#include "playback/picture/QVPicOperateObj.h"
#include "playback/picture/QVPicPlayBackWidget.h"
#include "playback/search/RecordSearch.h"
#include "playback/timer/PlaybackTimer.h"
#include "ui_Widget_Playback.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/views/QvTreeView.h"

namespace {

constexpr int kTextNoPictures = 1224;
constexpr int kTextNoPictureDevice = 1225;
constexpr int kTextNoPicturePlayback = 1226;
constexpr int kTextNoPictureChannel = 626;
constexpr int kTextPageNumber = 195;
// The largest number the page box takes.
constexpr int kLargestPageNumber = 666666666;
// The picture tree draws the picture-playback marks.
constexpr int kPictureDelegateMode = 0;

}  // namespace

void Widget_Playback::CreateIamgeWidget() {
  m_pPicTreeView = new QvTreeView(nullptr);
  m_pPicTreeView->setFocusPolicy(Qt::NoFocus);
  m_pPicTreeView->setIconSize(QSize(24, 24));
  m_pPicTreeView->setChannelDragEnabled(true);
  m_pPicCalendar = new QvCalendar(QDate::currentDate(), true, true, nullptr);
}

void Widget_Playback::CreateImageLayout() {
  if (m_bDevLogin) return;
  auto* column = qobject_cast<QVBoxLayout*>(ui->m_pPicframe->layout());
  auto* tree = new QVBoxLayout;
  tree->setContentsMargins(0, 0, 0, 0);
  tree->addSpacing(3);
  tree->addWidget(m_pPicTreeView, 1);
  tree->addSpacing(3);
  column->insertLayout(0, tree, 1);
  column->addWidget(m_pPicCalendar);
}

void Widget_Playback::InitImageWindows() {
  if (m_bDevLogin) {
    m_pPicTreeView->hide();
  } else {
    auto* proxy = new qvTreeModelProxy(true, this);
    // Channels are what the picture tree offers to tick (the proxy's own
    // match type, groups, would hide every one of them).
    proxy->setRexType(qvTreeModelProxy::rexChannels);
    proxy->setDynamicSortFilter(true);
    if (QAbstractItemModel* model = Model_ServiceLocator::groupTree()) proxy->setSourceModel(model);
    m_pPicTreeProxy = proxy;
    m_pPicTreeView->setModel(proxy);
    m_pPicTreeView->setProxyModel(proxy);
    m_pPicTreeView->setChannelDragEnabled(true);
    if (auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>()) {
      if (QAbstractItemDelegate* delegate = checks->makePlaybackDelegate(kPictureDelegateMode, m_pPicTreeView))
        m_pPicTreeView->setItemDelegate(delegate);
    }
  }
  m_pPicOperate = Model_ServiceLocator::service<QVPicOperateObj>();
  ui->m_pLabPage->setText(QStringLiteral("/999999"));
  ui->m_pEditPage->setValidator(new QIntValidator(1, kLargestPageNumber, ui->m_pEditPage));
  const std::pair<SSToolButton*, const char*> buttons[] = {{ui->m_pBtnFirst, "faceID/first"},
                                                           {ui->m_pBtnPrev, "faceID/prev"},
                                                           {ui->m_pBtnNext, "faceID/next"},
                                                           {ui->m_pBtnLast, "faceID/last"}};
  for (const auto& [button, picture] : buttons)
    button->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, 16, 6, 0);
  ui->m_pBtnBackup->hide();
  setControlPageBtn(false);
  auto timer = std::make_unique<QtPlaybackTimer>();
  timer->setHandler([this] { pictureSearchTimeOut(); });
  m_picTimer = std::move(timer);
}

void Widget_Playback::CreateImageConnection() {
  if (m_pPicOperate != nullptr)
    connect(m_pPicOperate, &QVPicOperateObj::updatePlayBackPicForPageReq, this,
            &Widget_Playback::updatePlayBackPicForPageRsp);
  connect(ui->m_pSearchPlayBackPic, &QVPicPlayBackWidget::addPicPlayBackFinish, this,
          &Widget_Playback::onPicturesShown);
  if (m_pPicOperate != nullptr)
    connect(m_pPicOperate, &QVPicOperateObj::updatePicPageCountReq, this, &Widget_Playback::updatePicPageCountRsp);
  for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext})
    connect(button, &QToolButton::clicked, this, &Widget_Playback::OnPicPageBtnClick);
  if (!m_bDevLogin) {
    QObject* tree = Model_ServiceLocator::groupTree();
    // A changed picture mark repaints the picture tree (the marks of other
    // devices' channels are cleared with it).
    if (tree != nullptr && tree->metaObject()->indexOfSignal("UpdataImagePlayView()") >= 0)
      connect(tree, SIGNAL(UpdataImagePlayView()), m_pPicTreeView->viewport(), SLOT(update()));
  }
}

QVPicPlayBackWidget* Widget_Playback::pictureGrid() const { return ui->m_pSearchPlayBackPic; }

void Widget_Playback::setControlPageBtn(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(ui->m_pLabPage), static_cast<QWidget*>(ui->m_pEditPage),
                     static_cast<QWidget*>(ui->m_pBtnFirst), static_cast<QWidget*>(ui->m_pBtnPrev),
                     static_cast<QWidget*>(ui->m_pBtnNext), static_cast<QWidget*>(ui->m_pBtnLast)})
    w->setVisible(show);
}

void Widget_Playback::searchPictures() {
  auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>();
  DeviceIteminfo* device = checks != nullptr ? checks->getSelPicDev() : nullptr;
  if (device == nullptr) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictureDevice));
    return;
  }
  if (!device->m_picPlaybackOpen) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextNoPicturePlayback));
    return;
  }
  const QList<int> numbers = checks->getPicChNoList();
  if (numbers.isEmpty()) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictureChannel));
    return;
  }
  if (m_pPicOperate == nullptr) return;
  const QDate* selected = m_pPicCalendar->getSelectDate();
  const QString day = (selected != nullptr ? *selected : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
  QJsonArray channels;
  for (int n : numbers) channels.append(n);
  m_bPicCountPending = true;
  m_pPicOperate->SetPicPlayBackParam(day + QLatin1Char(' ') + m_pOption->getStartTime(),
                                     day + QLatin1Char(' ') + m_pOption->getEndTime(), channels,
                                     m_pOption->getRecordType(false), device);
  askPicturePage(0);
}

void Widget_Playback::askPicturePage(int page) {
  if (m_pPicOperate == nullptr) return;
  // The wait is set up before the request leaves, so that no reply can
  // find it unset.
  m_bPicWaiting = true;
  m_picTimer->start(RecordSearch::kTimeoutMs, true);
  StartWaitForDialg();
  m_pPicOperate->getPlayBackPicForPage(page);
}

void Widget_Playback::updatePicPageCountRsp(int total) {
  // Page requests of the same search report the total again.
  if (!m_bPicCountPending) return;
  setControlPageBtn(true);
  m_picPaging.setTotal(total);
  ui->m_pLabPage->setText(m_picPaging.pageLabel());
  ui->m_pEditPage->setText(m_picPaging.pageBoxText());
  m_bPicCountPending = false;
}

void Widget_Playback::updatePlayBackPicForPageRsp() {
  if (m_pPicOperate == nullptr) return;
  if (m_pPicOperate->m_total == 0) QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictures));
  ui->m_pSearchPlayBackPic->AddPlayBackPicWidget(m_pPicOperate->m_pictures);
}

void Widget_Playback::onPicturesShown() {
  // A reply that comes after the time-out fills the grid but closes no
  // other search's wait.
  if (m_bPicWaiting) stopPictureWait();
}

void Widget_Playback::pictureSearchTimeOut() {
  if (!m_bPicWaiting) return;
  QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictures));
  stopPictureWait();
}

void Widget_Playback::stopPictureWait() {
  m_bPicWaiting = false;
  m_picTimer->stop();
  StopWaitForDialg();
}

void Widget_Playback::OnPicPageBtnClick() {
  if (m_picPaging.pages() == 0) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictures));
    return;
  }
  const QObject* from = sender();
  PicturePaging::Move move;
  if (from == ui->m_pBtnFirst)
    move = PicturePaging::Move::First;
  else if (from == ui->m_pBtnLast)
    move = PicturePaging::Move::Last;
  else if (from == ui->m_pBtnPrev)
    move = PicturePaging::Move::Previous;
  else if (from == ui->m_pBtnNext)
    move = PicturePaging::Move::Next;
  else
    return;
  // Previous on the first page and Next on the last ask for nothing.
  const std::optional<int> page = m_picPaging.move(move);
  if (!page) return;
  ui->m_pEditPage->setText(m_picPaging.pageBoxText());
  askPicturePage(*page);
}

void Widget_Playback::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && ui->m_pEditPage->isVisible() && ui->m_pRadioImage->isChecked()) {
    int page = 0;
    switch (m_picPaging.typed(ui->m_pEditPage->text(), page)) {
      case PicturePaging::Typed::NoPages:
        QVNotice::show(QVNoticeType::Information, coreText(kTextNoPictures));
        return;
      case PicturePaging::Typed::NotANumber:
        QVNotice::show(QVNoticeType::Information, coreText(kTextPageNumber));
        return;
      case PicturePaging::Typed::BeyondLast:
        return;
      case PicturePaging::Typed::Asks:
        askPicturePage(page);
        break;
    }
  }
  // Travels on to the parent.
  event->ignore();
}
