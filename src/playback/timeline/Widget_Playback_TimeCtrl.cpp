/*
 * Paints the time line from stored state and turns mouse input into seeks, scrolling and a clip
 * selection. Mouse handlers and setters change members and schedule a repaint; paintEvent then
 * draws the scale, rows, spans, pointers and clip overlay from them. Zooming, scrolling, hit times
 * and painting share m_view, so they agree on where a time lies. Painting also writes state: it
 * refills stale span caches, notes which rows have records and stores the clip handle's rectangle,
 * which the next press tests.
 */
#include "playback/timeline/Widget_Playback_TimeCtrl.h"

#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/records/RecordTimes.h"
#include "playback/timeline/QvToolButton.h"
#include "playback/timeline/TimeLineClip.h"
#include "playback/timeline/TimeLineRows.h"
#include "playback/timeline/TimeLineSeek.h"
#include "playback/timeline/Widget_Playback_TimeCtrl_Popup_Menu.h"
#include "settings/GlobalArg.h"
#include "widgets/SSToolButton.h"

// One value shared by all time lines: getWndRecTime on one line stores the window here and
// AddWndRecTimeFish on another reads it. Constructing a further line sets it back to 0 through
// InitWindows.
int Widget_Playback_TimeCtrl::m_iFishWndIndex = 0;

namespace {

constexpr int kButtonSize = 20;
const QColor kPointerColour(0, 43, 54);

QString clockText(const QTime& t) { return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

}  // namespace

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(QWidget* parent) : QWidget(parent) {
  m_pPopupMenu = new Widget_Playback_TimeCtrl_Popup_Menu(this);
  m_pPopupMenu->setWindowFlags(Qt::Popup);
  const int* windows = GlobalArg::supportPlayBackWnd();
  // A missing count gives no windows, and validWindow then rejects all indices. The count must be
  // set before InitWindows, which sizes the per-window containers by it.
  m_iWndCount = windows ? std::max(0, *windows) : 0;
  // Without tracking, moves would arrive only while a button is held, and the hover time and
  // cursor shape would not follow the mouse.
  setMouseTracking(true);
  setMinimumHeight(135);
  // Narrower than this the scale would have no tick width.
  setMinimumWidth(TimeLine::kMinimumWidth);
  // The buttons must exist before CreateConnection connects them.
  InitWindows();
  CreateConnection();
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl() = default;

void Widget_Playback_TimeCtrl::InitWindows() {
  m_iFishWndIndex = 0;
  m_view = TimeLineView{};
  m_view.tickWidth = TimeLine::tickWidthForWidth(width());
  m_pRowFont = QFont(QStringLiteral("DejaVu Sans"), 10);

  m_btnLeft = new SSToolButton(this);
  m_btnLeft->setToolTip(coreText(848));
  m_btnRight = new SSToolButton(this);
  m_btnRight->setToolTip(coreText(849));
  m_btnZoomPlus = new SSToolButton(this);
  m_btnZoomPlus->setToolTip(coreText(322));
  m_btnZoomMinus = new SSToolButton(this);
  m_btnZoomMinus->setToolTip(coreText(319));
  const std::pair<SSToolButton*, const char*> skins[] = {
      {m_btnLeft, "playback/LeftTimeline"},
      {m_btnRight, "playback/RightTimeline"},
      {m_btnZoomPlus, "playback/Zoom+Timeline"},
      {m_btnZoomMinus, "playback/Zoom-Timeline"},
  };
  for (const auto& [button, picture] : skins) {
    button->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, kButtonSize, 0, 0);
    button->resize(kButtonSize, kButtonSize);
  }
  m_btnZoomPlus->show();
  m_btnZoomMinus->show();

  m_pRecType = QVector<int>(m_iWndCount, -1);
  m_pWndInfo = std::make_unique<_WndInfo[]>(size_t(m_iWndCount));
  m_recLists.clear();
  // A fresh cache has size -1, so the first paint of a window takes its spans even from an empty
  // list.
  m_spans.assign(size_t(m_iWndCount), SpanCache{});
  for (int i = 0; i < m_iWndCount; ++i) {
    // Each list is allocated on its own so that its address stays fixed: pRecFiles below and the
    // pointers given out by getAllRecFiles refer to it.
    m_recLists.push_back(std::make_unique<QList<_recfile_info_t>>());
    m_pWndInfo[i].pRecFiles = m_recLists.back().get();
  }

  const QIcon menuIcon(pngResUrl(QStringLiteral("playback/menubutton")));
  for (int i = 0; i < m_iWndCount; ++i) {
    auto* menuButton = new QvToolButton(this);
    menuButton->setIcon(menuIcon);
    menuButton->setIconSize(QSize(10, 10));
    connect(menuButton, qOverload<QvToolButton*>(&QvToolButton::clicked), this,
            &Widget_Playback_TimeCtrl::popupMenuResponse);
    menuButton->hide();
    m_lstMenuBtn.append(menuButton);

    auto* box = new QCheckBox(this);
    box->setFixedSize(15, 15);
    box->hide();
    // clicked reports the operator's clicks but not setChecked calls, so resetting the boxes in
    // code does not change the row mask through this slot.
    connect(box, &QCheckBox::clicked, this, &Widget_Playback_TimeCtrl::checkFillRectCount);
    m_lstCheckBox.append(box);
  }
  m_pointerPicture = QPixmap(pngResUrl(QStringLiteral("playback/Pointer")));
}

void Widget_Playback_TimeCtrl::CreateConnection() {
  // The slot names run opposite to the buttons: minus calls btnZoomIn, which makes the scale
  // coarser, and plus calls btnZoomOut, which makes it finer.
  connect(m_btnZoomMinus, &SSToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomIn);
  connect(m_btnZoomPlus, &SSToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomOut);
  connect(m_btnLeft, &SSToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnNext);
  connect(m_btnRight, &SSToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnForward);
  connect(m_pPopupMenu, &Widget_Playback_TimeCtrl_Popup_Menu::RecTypeChanged, this,
          &Widget_Playback_TimeCtrl::setRectType);
}

// ---- Rows and windows -----------------------------------------------------------

void Widget_Playback_TimeCtrl::setSearchChlNum(int n) {
  m_iRowMode = n;
  if (n == TimeLineRows::kFourRows) {
    m_iCurSelWnd = 0;
    m_bSingleRow = false;
    // A fixed height replaces the minimum height set in the constructor, so the widget can become
    // lower than 135.
    setFixedHeight(130);
  } else {
    m_bSingleRow = true;
    setFixedHeight(55);
  }
  update();
}

// The result is a row, not a window. It runs over as many rows as there are windows, whatever the
// row mode, so mouseReleaseEvent still has to map the row to a window.
int Widget_Playback_TimeCtrl::GetCurSelWnd(const QPoint& p) const {
  for (int i = 0; i < m_iWndCount; ++i)
    if (rowRect(i).contains(p)) return i;
  return -1;
}

void Widget_Playback_TimeCtrl::insertRecord(int w, const _recfile_info_t& rec) {
  QList<_recfile_info_t>& list = *m_recLists[size_t(w)];
  // upper_bound finds the place behind records with the same begin, so equal begins keep their
  // order of arrival. The list must already be sorted for this search to work.
  const auto at = std::upper_bound(list.begin(), list.end(), rec, [](const _recfile_info_t& a, const _recfile_info_t& b) {
    return compareDateTime(a.detail.begin, b.detail.begin) < 0;
  });
  list.insert(at, rec);
  // Marked stale by hand because spansOf compares counts: a list cleared and refilled with as many
  // records between two paints would otherwise keep its old spans.
  m_spans[size_t(w)].size = -1;
}

void Widget_Playback_TimeCtrl::AddWndRecTime(int w, const _recfile_info_t& rec) {
  if (!validWindow(w)) return;
  insertRecord(w, rec);
  update();
}

void Widget_Playback_TimeCtrl::ClearWndRecFile(int w) {
  if (!validWindow(w)) return;
  m_recLists[size_t(w)]->clear();
  m_spans[size_t(w)].size = -1;
  update();
}

int Widget_Playback_TimeCtrl::GetWndRecFileNum(int w) const {
  return validWindow(w) ? m_recLists[size_t(w)]->size() : 0;
}

int Widget_Playback_TimeCtrl::getAllRecFilesCount(int w) const { return GetWndRecFileNum(w); }

QList<_recfile_info_t>* Widget_Playback_TimeCtrl::getAllRecFiles(int w) {
  return validWindow(w) ? m_recLists[size_t(w)].get() : nullptr;
}

_WndInfo* Widget_Playback_TimeCtrl::getWndRecTime(int w) {
  if (!validWindow(w)) return nullptr;
  m_iFishWndIndex = w;
  return &m_pWndInfo[w];
}

void Widget_Playback_TimeCtrl::AddWndRecTimeFish(const _WndInfo* src) {
  // Nothing in this class switches the fisheye mode off again. From the first call on, even one
  // with a null source, the line paints a single row.
  m_bFishMode = true;
  m_iCurSelWnd = m_iFishWndIndex;
  if (!src || !validWindow(m_iFishWndIndex)) return;
  // pRecFiles is not copied: the entry goes on pointing at this line's own list, and the source's
  // records are added to those already in it.
  _WndInfo& entry = m_pWndInfo[m_iFishWndIndex];
  entry.bFlag = src->bFlag;
  entry.bShowPointer = src->bShowPointer;
  entry.clrPointer = src->clrPointer;
  entry.tmPointer = src->tmPointer;
  if (src->pRecFiles) {
    const QList<_recfile_info_t> copy = *src->pRecFiles;  // src may be this line's own list
    for (const _recfile_info_t& rec : copy) insertRecord(m_iFishWndIndex, rec);
  }
  update();
}

void Widget_Playback_TimeCtrl::SetPointerPos(int w, int h, int m, int s, bool sync) {
  if (!validWindow(w)) return;
  // The common pointer moves without the end check below, so a synchronous call does not emit
  // RecfileOutOfBounds. The window index must be valid all the same.
  if (sync) {
    m_tmSync = QTime(h, m, s);
    update();
    return;
  }
  if (m_bFaceMode || m_bFishMode) {
    // At the end the pointer stays where it was and the signal goes out instead. With records
    // ending at 10:20:30, 10:20:29 still moves the pointer and 10:20:30 emits.
    if (TimeLineSeek::pointerPastEnd(TimeLineSeek::recordedSpan(*m_recLists[size_t(w)]), h, m, s)) {
      emit RecfileOutOfBounds(w);
      return;
    }
  }
  m_pWndInfo[w].tmPointer = QTime(h, m, s);
  update();
}

void Widget_Playback_TimeCtrl::ShowPointer(int w, bool show, bool sync) {
  // With sync set the window index is ignored and the whole widget changes mode: m_bSync also
  // decides how presses, releases and pointers are handled.
  if (sync)
    m_bSync = show;
  else if (validWindow(w))
    m_pWndInfo[w].bShowPointer = show;
  update();
}

bool Widget_Playback_TimeCtrl::IsValidTime(int w, const QTime& t) const {
  return validWindow(w) && TimeLineSeek::isValidTime(TimeLineSeek::recordedSpan(*m_recLists[size_t(w)]), t);
}

void Widget_Playback_TimeCtrl::setRectType(int index, int type) {
  if (index < 0 || index >= m_pRecType.size()) return;
  m_pRecType[index] = type;
  update();
}

int Widget_Playback_TimeCtrl::recordType(int w) const { return validWindow(w) ? m_pRecType.at(w) : -1; }

void Widget_Playback_TimeCtrl::popupMenuResponse(QvToolButton* btn) {
  const int index = m_lstMenuBtn.indexOf(btn);
  if (index < 0) return;
  const QPoint cursor = QCursor::pos();
  // The menu's top goes its own height above the cursor, so it opens upwards: cursor at 900 and a
  // height of 120 give 780.
  m_pPopupMenu->move(cursor.x(), cursor.y() - m_pPopupMenu->height());
  m_pPopupMenu->openFor(index, m_pRecType.at(index));
  m_pPopupMenu->show();
}

SSToolButton* Widget_Playback_TimeCtrl::scaleButton(int i) const {
  switch (i) {
    case 0: return m_btnLeft;
    case 1: return m_btnRight;
    case 2: return m_btnZoomPlus;
    case 3: return m_btnZoomMinus;
    default: return nullptr;
  }
}

// ---- Scale --------------------------------------------------------------------------

int Widget_Playback_TimeCtrl::GetStartSecondTime() const { return TimeLine::startSecond(m_view); }

// The result counts from the left end of the scale, so painting adds kScaleLeft. GetCurTimeByPos
// differs: it is given an x of the widget.
int Widget_Playback_TimeCtrl::ChangeTimeToPos(int h, int m, int s) const { return TimeLine::timeToX(m_view, h, m, s); }

bool Widget_Playback_TimeCtrl::GetCurTimeByPos(int x, QTime& t) const { return TimeLine::xToTime(m_view, x, t); }

int Widget_Playback_TimeCtrl::compareTime(const DateTime& a, const DateTime& b) { return compareDateTime(a, b); }

void Widget_Playback_TimeCtrl::ZoomChange() { TimeLine::zoomChange(m_view); }

void Widget_Playback_TimeCtrl::AutoGoToMovPos() {
  if (TimeLine::followClick(m_view, m_tmClicked) > 0) update();
}

void Widget_Playback_TimeCtrl::btnZoomOut() {
  if (!TimeLine::zoomFiner(m_view)) return;
  update();
  // In synchronous or one-row mode the finer view then follows the last clicked time, which is
  // 00:00:00 until a click sets it. With four separate rows the view stays as zoomFiner left it.
  if (m_bSync || m_bSingleRow) AutoGoToMovPos();
}

void Widget_Playback_TimeCtrl::btnZoomIn() {
  if (TimeLine::zoomCoarser(m_view)) update();
}

void Widget_Playback_TimeCtrl::btnNext() {
  if (TimeLine::stepEarlier(m_view)) update();
}

void Widget_Playback_TimeCtrl::btnForward() {
  if (TimeLine::stepLater(m_view)) update();
}

QRect Widget_Playback_TimeCtrl::headerRect() const {
  return QRect(QPoint(TimeLine::kScaleLeft, 0), QPoint(W() - m_iRightMargin, TimeLine::kScaleTop - 1));
}

QRect Widget_Playback_TimeCtrl::rowsRect() const {
  // The area is as high as all windows' rows together, not just the painted ones.
  return QRect(QPoint(TimeLine::kScaleLeft, TimeLine::kScaleTop),
               QPoint(W() - m_iRightMargin, TimeLine::kScaleTop - 1 + TimeLine::kRowHeight * m_iWndCount));
}

QRect Widget_Playback_TimeCtrl::rowRect(int i) const {
  // Both corners belong to a QRect, hence the - 1 at the bottom: row i ends one pixel above row i
  // + 1, and no point lies in two rows.
  return QRect(QPoint(TimeLine::kScaleLeft, TimeLine::kScaleTop + TimeLine::kRowHeight * i),
               QPoint(W() - m_iRightMargin, TimeLine::kScaleTop + TimeLine::kRowHeight - 1 + TimeLine::kRowHeight * i));
}

bool Widget_Playback_TimeCtrl::strictlyInside(const QRect& r, const QPoint& p) {
  // Edge pixels do not count, so the last line of the scale and the first line of the rows belong
  // to neither area. A move event there gives the arrow cursor and ends a press on the rows.
  return p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom();
}

void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent*) {
  // The tick width comes first because the right margin is worked out from it, and the header and
  // row rectangles use that margin.
  m_view.tickWidth = TimeLine::tickWidthForWidth(width());
  m_iRightMargin = TimeLine::rightMarginFor(width(), m_view.tickWidth);
  const int by = (TimeLine::kScaleTop - kButtonSize) / 2;
  const int w = W();
  m_btnLeft->setGeometry(86, by, kButtonSize, kButtonSize);
  m_btnRight->setGeometry(w - 68, by, kButtonSize, kButtonSize);
  m_btnZoomPlus->setGeometry(w - 44, by, kButtonSize, kButtonSize);
  m_btnZoomMinus->setGeometry(w - 20, by, kButtonSize, kButtonSize);
  for (int i = 0; i < m_lstMenuBtn.size(); ++i)
    m_lstMenuBtn.at(i)->setGeometry(TimeLine::kScaleLeft, TimeLine::kScaleTop + TimeLine::kRowHeight * i, 0,
                                    TimeLine::kRowHeight);
  // The clip points are kept in pixels of the widget, not as times, so a new width can put other
  // times under them.
  emit ResetVideoClipRequest();
}

// ---- Mouse --------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::setCursorShape(Qt::CursorShape shape) {
  if (m_iCursorShape == shape) return;
  setCursor(shape);
  m_iCursorShape = shape;
}

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->localPos().toPoint();
  if (strictlyInside(headerRect(), p)) m_bScalePressed = true;
  // Runs before the test on the rows because the handle of the end marker lies above them; behind
  // that return it could not be grabbed.
  if (m_bClipMode) clipPress(p);
  if (!strictlyInside(rowsRect(), p)) return;
  m_bRowsPressed = true;
  // The synchronous pointer belongs to no row, so the row is not looked up and m_iPressRow keeps
  // its old value.
  if (m_bSync) {
    m_bShowPressPointer = true;
    m_iPressX = p.x() - TimeLine::kScaleLeft;
    update();
    return;
  }
  m_iPressRow = GetCurSelWnd(p);
  if (m_iPressRow < 0) return;
  m_bShowPressPointer = true;
  m_iPressX = p.x() - TimeLine::kScaleLeft;
  update();
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent* event) {
  m_ptCur = event->localPos().toPoint();
  bool refreshHover = true;
  if (strictlyInside(headerRect(), m_ptCur)) {
    setCursorShape(Qt::OpenHandCursor);
    if (m_bScalePressed && m_view.zoomLevel != 0) {
      // The step since the previous move event, as m_ptLast is updated at the end of this handler,
      // after the scale was dragged.
      const int dx = m_ptCur.x() - m_ptLast.x();
      TimeLine::dragScale(m_view, dx);
      // While the scale moves under the mouse the time there stays; only at
      // either end of the day does it change.
      refreshHover = dx > 0 ? m_view.firstTick == 0 : m_view.lastTick == m_view.tickCount;
    }
  } else if (strictlyInside(rowsRect(), m_ptCur)) {
    setCursorShape(Qt::PointingHandCursor);
    if (m_bRowsPressed) {
      m_iPressX = m_ptCur.x() - TimeLine::kScaleLeft;
      // Outside the pressed row the press pointer is hidden but the press lives on: moving back
      // into the row shows it again.
      if (!m_bSync) m_bShowPressPointer = GetCurSelWnd(m_ptCur) == m_iPressRow;
    }
  } else {
    setCursorShape(Qt::ArrowCursor);
    // Leaving the rows gives up the press for good. Coming back with the button held does not
    // resume it, and the release does not seek.
    m_bRowsPressed = false;
    m_bShowPressPointer = false;
  }
  if (refreshHover) {
    QTime t(0, 0, 0);
    m_strHover = GetCurTimeByPos(m_ptCur.x(), t) ? clockText(t) : QString();
  }
  if (m_bClipDown) {
    // The end marker is a copy, so clamping it into the clip area leaves m_ptCur alone for the
    // hover time and the hit tests.
    m_ptClipEnd = m_ptCur;
    setVideoClipValidPoint(m_ptClipEnd);
    // While the end marker is dragged by its handle, the rows chosen before stay as they are.
    if (!m_bClipMove) getVideoClipFillRectCount(m_ptClipEnd.y());
  }
  m_ptLast = m_ptCur;
  update();
}

void Widget_Playback_TimeCtrl::mouseReleaseEvent(QMouseEvent*) {
  // The position is that of the last move event; the release event's own is not read.
  if (m_bRowsPressed && strictlyInside(rowsRect(), m_ptCur)) {
    QTime t(0, 0, 0);
    GetCurTimeByPos(m_ptCur.x(), t);
    if (!m_bSync) {
      if (GetCurSelWnd(m_ptCur) == m_iPressRow) {
        // Remembered even when no seek follows, since zooming in later centres on nothing else:
        // AutoGoToMovPos reads this time.
        m_tmClicked = t;
        // In one-row mode only row 0 stands for a window, the current one. Other rows leave -1,
        // which validWindow rejects.
        int window = -1;
        if (m_iRowMode == TimeLineRows::kFourRows)
          window = m_iPressRow;
        else if (m_iPressRow == 0)
          window = m_iCurSelWnd;
        if (validWindow(window) &&
            TimeLineSeek::seeksInRow(TimeLineSeek::recordedSpan(*m_recLists[size_t(window)]), t, m_bClipMode))
          emit SendChangePos(t, window);
      }
    } else {
      m_tmClicked = t;
      // The latest end over all windows: with ends at 10:00 and 14:30 it becomes 14:30, so a
      // release at 12:00 seeks. The -1 sent with it names no single window.
      QTime latest(0, 0, 0);
      for (int w = 0; w < m_iWndCount; ++w) {
        const TimeLineSeek::RecordedSpan span = TimeLineSeek::recordedSpan(*m_recLists[size_t(w)]);
        if (span.valid && latest < span.last) latest = span.last;
      }
      if (TimeLineSeek::seeksSynchronised(t, latest, m_bClipMode)) emit SendChangePos(t, -1);
    }
  }
  setCursorShape(Qt::ArrowCursor);
  m_bScalePressed = false;
  m_bRowsPressed = false;
  m_bShowPressPointer = false;
  update();
  // Comes last because it can emit ResetVideoClipRequest; a directly connected slot then finds the
  // scale and row presses already ended.
  clipRelease();
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent*) {
  m_strHover.clear();
  update();
}

// ---- Clip selection ---------------------------------------------------------------

void Widget_Playback_TimeCtrl::clipPress(const QPoint& p) {
  m_bClipDown = true;
  // With a selection present, a press on the handle keeps it and starts moving its end, while a
  // press elsewhere drops it, and the release then emits ResetVideoClipRequest. Without one, the
  // press starts a new selection.
  if (m_bClipSel) {
    m_bClipSel = false;
    // (0, 0) stands for "no end point yet": setVideoClipFillRect draws nothing until a move sets a
    // real one.
    m_ptClipEnd = QPoint(0, 0);
    if (m_rcClipHandle.contains(p)) {
      m_bClipSel = true;
      m_bClipMove = true;
    } else if (!m_bClipMove) {
      m_strClipStart = m_strHover;
    }
    return;
  }
  m_bClipSel = true;
  m_bClipMove = false;
  m_ptClipStart = p;
  setVideoClipValidPoint(m_ptClipStart);
  // The start time is the hover text of the last move, not a conversion of the clamped point. It
  // is empty when the mouse was over no time.
  m_strClipStart = m_strHover;
}

void Widget_Playback_TimeCtrl::clipRelease() {
  if (m_bClipMode) {
    QTime t(0, 0, 0);
    // If no time lies at the end marker, the earlier end text is kept.
    if (GetCurTimeByPos(m_ptClipEnd.x(), t)) m_strClipEnd = clockText(t);
  }
  // Holds for any release without a selection, so an ordinary click outside clip mode emits it
  // too.
  if (!m_bClipSel) emit ResetVideoClipRequest();
  m_bClipMove = false;
  m_bClipDown = false;
}

void Widget_Playback_TimeCtrl::setVideoClipModel(bool on) {
  // Only the mode changes. A selection made before is kept, though not painted while the mode is
  // off; setVideoClipArgument clears it.
  m_bClipMode = on;
  update();
}

void Widget_Playback_TimeCtrl::setVideoClipArgument() {
  m_ucRecRows = 0;
  m_ucSelRows = 0;
  m_bClipMode = false;
  m_bClipSel = false;
  m_bClipMove = false;
  m_bClipDown = false;
  m_strClipStart.clear();
  m_strClipEnd.clear();
  m_ptClipEnd = QPoint(0, 0);
  for (QCheckBox* box : m_lstCheckBox) {
    // setChecked would emit toggled and stateChanged; the blocker keeps this reset from looking
    // like a choice of the operator.
    const QSignalBlocker blocker(box);
    box->setChecked(false);
    box->hide();
  }
  update();
}

// Returns a mask of rows, not a number of them: selected rows 0 to 2 (7) with records in rows 0
// and 2 (5) give 5.
quint8 Widget_Playback_TimeCtrl::GetCutCheckCount() const { return TimeLineClip::cutRows(m_ucSelRows, m_ucRecRows); }

QTime Widget_Playback_TimeCtrl::getCutStartTime() const {
  // An empty or unreadable text gives an invalid QTime, which callers can test with isValid.
  return QTime::fromString(m_strClipStart, QStringLiteral("hh:mm:ss"));
}

QTime Widget_Playback_TimeCtrl::getCutEndTime() const {
  return QTime::fromString(m_strClipEnd, QStringLiteral("hh:mm:ss"));
}

void Widget_Playback_TimeCtrl::setVideoClipValidPoint(QPoint& p) const { p = TimeLineClip::clampPoint(p, width()); }

void Widget_Playback_TimeCtrl::getVideoClipFillRectCount(int y) {
  m_iClipY = y;
  // The drag sets the rows afresh, so earlier choices by check box are dropped. For y = 85, 85 /
  // 25 = 3 and rows 0 to 2 are covered: mask 7.
  for (QCheckBox* box : m_lstCheckBox) {
    const QSignalBlocker blocker(box);
    box->setChecked(false);
  }
  m_ucSelRows = TimeLineClip::coveredRows(y);
}

void Widget_Playback_TimeCtrl::displayCheckBox(int r, const QPoint&, const QPoint&) {
  // paintRows calls this for each painted row, which keeps the mask of rows with records current
  // in clip mode. Bits count rows, not windows: with one row showing window 5, bit 0 is the one
  // set or cleared.
  const int w = TimeLineRows::windowOfRow(r, m_iRowMode, m_iCurSelWnd);
  if (w >= m_iWndCount || w < 0 || r < 0 || r >= m_lstCheckBox.size()) return;
  if (!m_bClipMode) {
    m_lstCheckBox.at(r)->hide();
    return;
  }
  // The mask has 8 bits, so a higher row could not be stored in it.
  if (r >= 8) return;
  if (!m_recLists[size_t(w)]->isEmpty())
    m_ucRecRows = quint8(m_ucRecRows | (1u << r));
  else
    m_ucRecRows = quint8(m_ucRecRows & ~(1u << r));
}

void Widget_Playback_TimeCtrl::checkFillRectCount(bool checked) {
  // sender() is null when this is called directly rather than by a signal, and the call then
  // changes nothing. Clearing box 2 in mask 7 gives 7 & ~4 = 3.
  const int i = m_lstCheckBox.indexOf(qobject_cast<QCheckBox*>(sender()));
  if (i < 0 || i >= 8) return;
  if (checked)
    m_ucSelRows = quint8(m_ucSelRows | (1u << i));
  else
    m_ucSelRows = quint8(m_ucSelRows & ~(1u << i));
  update();
}

void Widget_Playback_TimeCtrl::setVideoClipFillRect(QPainter& painter) {
  if (m_ucRecRows == 0 || m_ptClipEnd == QPoint(0, 0)) return;
  painter.drawPixmap(m_ptClipStart.x() - 4, 25, m_pointerPicture);
  painter.drawPixmap(m_ptClipEnd.x() - 4, 25, m_pointerPicture);
  // Kept for clipPress, which takes a press inside this rectangle as a grab of the end marker. It
  // is therefore as current as the last paint of the selection.
  m_rcClipHandle = TimeLineClip::handleRect(m_ptClipEnd);
  painter.setPen(QColor(230, 184, 175, 80));
  painter.setBrush(QColor(0, 120, 217, 100));
  m_iClipWidth = m_ptClipEnd.x() - m_ptClipStart.x();
  // A rectangle outlined by a one-pixel pen covers one pixel more than its
  // size: drawn one smaller, it covers exactly its rows.
  for (const QRect& r : TimeLineClip::rowRects(m_ptClipStart, m_ptClipEnd, m_ucSelRows, m_ucRecRows))
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  if (m_bClipMove) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 184, 175));
    painter.drawRect(TimeLineClip::moveBarRect(m_ptClipStart, m_ptClipEnd));
  }
}

// ---- Painting -----------------------------------------------------------------------

const TimeLine::RowSpans& Widget_Playback_TimeCtrl::spansOf(int w) {
  SpanCache& cache = m_spans[size_t(w)];
  const QList<_recfile_info_t>& list = *m_recLists[size_t(w)];
  // The spans are taken again only when the count differs or the cache is stale, so repaints
  // caused by mouse moves or pointers reuse them.
  if (cache.size != list.size()) {
    cache.row = TimeLine::takeSpans(list);
    cache.size = list.size();
  }
  return cache.row;
}

void Widget_Playback_TimeCtrl::DrawPointerImage(QPainter* painter, int x, int y, int len, const QColor& colour) {
  painter->setPen(QPen(colour, 1));
  painter->drawLine(x, y, x, y + len - 5);
  // Nine pixels from x - 4 to x + 4 centre the picture on the line, and five from y - 5 put it
  // directly above. With y = 32 and len = 21 the line runs from 32 to 48 and the picture from 27
  // to 31.
  painter->drawPixmap(QRect(x - 4, y - 5, 9, 5), m_pointerPicture);
}

void Widget_Playback_TimeCtrl::DrawPointer(QPainter* painter, int x, int y, int len, const QColor& colour, bool arrow) {
  painter->setPen(QPen(colour, 1));
  painter->drawLine(x, y, x, y + len - 5);
  // The arrow is two short strokes that meet at the upper end of the line.
  if (!arrow) return;
  painter->drawLine(x - 3, y + 3, x, y);
  painter->drawLine(x + 3, y + 3, x, y);
}

void Widget_Playback_TimeCtrl::paintRows(QPainter& painter) {
  const int rows = TimeLineRows::paintedRowCount(m_iRowMode, m_bFishMode);
  const QColor bar = TimeLineRows::rowBarColour();
  for (int r = 0; r < rows; ++r) {
    const int top = TimeLine::kScaleTop + TimeLine::kRowHeight * r;
    painter.setFont(m_pRowFont);
    painter.setPen(m_clrRowText);
    painter.drawText(QRect(QPoint(0, top), QPoint(TimeLine::kScaleLeft - 1, top + TimeLine::kBarHeight - 1)),
                     Qt::AlignCenter, TimeLineRows::rowLabel(r, m_iRowMode, m_iCurSelWnd));
    painter.fillRect(QRect(QPoint(TimeLine::kScaleLeft, top), QPoint(W(), top + TimeLine::kBarHeight - 1)), bar);
    // Must happen before the clip overlay is drawn in the same paint, as that draws nothing while
    // the mask of rows with records is 0.
    displayCheckBox(r);
  }
}

void Widget_Playback_TimeCtrl::paintSegments(QPainter& painter) {
  m_lastPaintVisited = 0;
  const int rows = TimeLineRows::paintedRowCount(m_iRowMode, m_bFishMode);
  for (int r = 0; r < rows; ++r) {
    const int w = TimeLineRows::windowOfRow(r, m_iRowMode, m_iCurSelWnd);
    // With fewer than four windows the four-row mode still paints four bars; the rows without a
    // window get no spans.
    if (!validWindow(w)) continue;
    const TimeLine::RowSpans& spans = spansOf(w);
    m_lastPaintVisited += TimeLine::visitedSpans(spans, m_view);
    const int top = TimeLine::kScaleTop + TimeLine::kRowHeight * r;
    for (const TimeLine::PixelRun& run : TimeLine::rowRuns(spans, m_view))
      painter.fillRect(QRect(QPoint(run.left, top), QPoint(run.right, top + TimeLine::kBarHeight - 1)),
                       QColor::fromRgba(run.colour));
  }
}

void Widget_Playback_TimeCtrl::paintPointers(QPainter& painter) {
  const int end = TimeLine::scaleEnd(m_view.tickWidth);
  // x counts from the left end of the scale. A pointer whose time is scrolled out of view is left
  // out, not moved to the edge.
  const auto drawable = [end](int x) { return x >= 0 && x + TimeLine::kScaleLeft < end; };
  if (m_bSync) {
    const int x = ChangeTimeToPos(m_tmSync.hour(), m_tmSync.minute(), m_tmSync.second());
    if (drawable(x)) DrawPointerImage(&painter, x + TimeLine::kScaleLeft, 32, H() - 2, kPointerColour);
    if (m_bShowPressPointer)
      DrawPointer(&painter, m_iPressX + TimeLine::kScaleLeft, TimeLine::kScaleTop, H(), Qt::red, false);
    // The common pointer replaces those of the windows, so their bShowPointer flags have no effect
    // in this mode.
    return;
  }
  const int rows = TimeLineRows::paintedRowCount(m_iRowMode, m_bFishMode);
  for (int r = 0; r < rows; ++r) {
    const int w = TimeLineRows::windowOfRow(r, m_iRowMode, m_iCurSelWnd);
    if (!validWindow(w) || !m_pWndInfo[w].bShowPointer) continue;
    const QTime& t = m_pWndInfo[w].tmPointer;
    const int x = ChangeTimeToPos(t.hour(), t.minute(), t.second());
    const int y = 32 + TimeLine::kRowHeight * (m_iRowMode == TimeLineRows::kFourRows ? r : 0);
    if (drawable(x)) DrawPointerImage(&painter, x + TimeLine::kScaleLeft, y, 21, kPointerColour);
  }
  if (m_bShowPressPointer)
    DrawPointer(&painter, m_iPressX + TimeLine::kScaleLeft, 32 + TimeLine::kRowHeight * m_iPressRow, 21, Qt::red, true);
}

void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(QPoint(0, 0), QPoint(W(), TimeLine::kScaleTop)), m_clrScale);
  painter.fillRect(QRect(QPoint(0, TimeLine::kScaleTop), QPoint(W(), H())), m_clrRows);

  QFont labelFont;
  labelFont.setPixelSize(10);
  painter.setFont(labelFont);
  painter.setPen(QPen(m_clrLabel, 2));
  for (const TimeLine::TickLabel& label : TimeLine::tickLabels(m_view))
    painter.drawText(label.rect, Qt::AlignCenter, label.text);

  // The empty bars go down before the spans, which they would otherwise cover; pointers and the
  // clip selection follow on top.
  paintRows(painter);

  painter.setPen(QPen(QColor(31, 78, 106), 1));
  painter.setFont(m_pRowFont);
  // A box 60 pixels wide around the mouse: at x = 200 it reaches from 170 to 229.
  painter.drawText(QRect(QPoint(m_ptCur.x() - 30, 0), QPoint(m_ptCur.x() + 29, 9)), Qt::AlignCenter, m_strHover);

  paintSegments(painter);
  paintPointers(painter);
  if (m_bClipMode && m_bClipSel) setVideoClipFillRect(painter);
}
