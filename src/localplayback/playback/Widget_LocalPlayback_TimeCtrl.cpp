/*
 * Draws a day's recordings as one row per window under a zoomable hour scale, and turns mouse
 * clicks into seek requests. Spans are added per window and cut to the chosen day on demand;
 * TimeLine does the arithmetic between time and pixels on the shared m_view. Either each window
 * has its own pointer or one shared pointer serves them all, and m_shared decides this for
 * painting as well as for the mouse. A press, moves and a release form one gesture that ends in
 * SendChangePos, with a window index or with -1 for all. Positions inside the scale are counted
 * from kScaleLeft.
 */
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "localplayback/playback/QVLocalDaySpans.h"
#include "widgets/SSToolButton.h"

namespace {

constexpr int kTimeButtonSize = 20;
const QColor kBackground(245, 247, 248);
const QColor kRowBar(199, 214, 222);
const QColor kLabelText(0, 43, 54);
const QColor kTickText(175, 188, 195);
const QColor kTickMark(199, 214, 222);
const QColor kHoverText(31, 78, 106);

QString localClockText(const QTime& t) {
  return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

SSToolButton* makeTimeButton(QWidget* parent, const char* picture, const QString& tip) {
  auto* button = new SSToolButton(parent);
  button->setToolTip(tip);
  button->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, kTimeButtonSize, 0, 0);
  button->resize(kTimeButtonSize, kTimeButtonSize);
  return button;
}

}  // namespace

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget* parent, int windowCount)
    : QWidget(parent), m_rows(std::max(0, windowCount)) {
  // Without tracking, moves would arrive only with a button down, and the time under the mouse
  // could not follow it.
  setMouseTracking(true);
  setMinimumHeight(135);
  m_view.tickWidth = TimeLine::tickWidthForWidth(width());
  m_labelFont = QFont(QStringLiteral("Arial"), 10);
  m_pointerPicture = QPixmap(pngResUrl(QStringLiteral("playback/Pointer")));
  m_btnLeft = makeTimeButton(this, "playback/LeftTimeline", coreText(848));
  m_btnRight = makeTimeButton(this, "playback/RightTimeline", coreText(849));
  m_btnZoomPlus = makeTimeButton(this, "playback/Zoom+Timeline", coreText(322));
  m_btnZoomMinus = makeTimeButton(this, "playback/Zoom-Timeline", coreText(319));
  connect(m_btnLeft, &SSToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnNext);
  connect(m_btnRight, &SSToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnForward);
  connect(m_btnZoomPlus, &SSToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomOut);
  connect(m_btnZoomMinus, &SSToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomIn);
}

Widget_LocalPlayback_TimeCtrl::~Widget_LocalPlayback_TimeCtrl() = default;

// ---- Rows and windows ------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setSearchChlNum(int n) {
  m_rowMode = n;
  // The height is fixed by the mode alone, 130 for four rows and 55 otherwise. The number of
  // stored rows does not change.
  setFixedHeight(n == kFourRows ? 130 : 55);
  update();
}

void Widget_LocalPlayback_TimeCtrl::setSearchDay(const QDate& day) {
  if (day == m_day) return;
  m_day = day;
  // The spans themselves stay; only their cut to the day depends on m_day, so each row has to be
  // worked out anew.
  for (int w = 0; w < m_rows.size(); ++w) retake(w);
  update();
}

// Works out a row's cut to the day when it is first needed and keeps it until the row is marked
// stale, so repaints and mouse handling do not repeat the work.
const TimeLine::RowSpans& Widget_LocalPlayback_TimeCtrl::taken(int w) const {
  const Row& row = m_rows[w];
  if (row.stale) {
    row.taken = QVLocalDaySpans::take(row.spans, m_day);
    row.stale = false;
  }
  return row.taken;
}

void Widget_LocalPlayback_TimeCtrl::AddWndRecTime(int w, const QVLocalTimeSpan& span) {
  if (!validWindow(w)) return;
  QList<QVLocalTimeSpan>& spans = m_rows[w].spans;
  // Keeps the spans ordered by begin. With 08:00 and 10:00 present, 09:00 goes between them, and a
  // second 08:00 goes after the first.
  const auto at = std::upper_bound(spans.begin(), spans.end(), span, [](const QVLocalTimeSpan& a, const QVLocalTimeSpan& b) {
    return a.begin < b.begin;
  });
  spans.insert(at, span);
  retake(w);
  update();
}

void Widget_LocalPlayback_TimeCtrl::ClearWndRecFile(int w) {
  if (!validWindow(w)) return;
  m_rows[w].spans.clear();
  retake(w);
  update();
}

int Widget_LocalPlayback_TimeCtrl::GetWndRecFileNum(int w) const { return validWindow(w) ? m_rows[w].spans.size() : 0; }

void Widget_LocalPlayback_TimeCtrl::SetPointerPos(int w, int h, int m, int s, bool shared) {
  // The index must be valid even for the shared pointer, otherwise nothing moves.
  if (!validWindow(w)) return;
  if (shared)
    m_sharedPointer = QTime(h, m, s);
  else
    m_rows[w].pointer = QTime(h, m, s);
  update();
}

// For the shared pointer the index is ignored, and the call also switches the whole control
// between shared and per-window seeking.
void Widget_LocalPlayback_TimeCtrl::ShowPointer(int w, bool show, bool shared) {
  if (shared)
    m_shared = show;
  else if (validWindow(w))
    m_rows[w].pointerShown = show;
  update();
}

// Compares with the first and last recorded second, both included, and does not look at gaps. With
// recordings 08:00 to 09:00 and 11:00 to 12:00, 10:00 counts as valid.
bool Widget_LocalPlayback_TimeCtrl::IsValidTime(int w, const QTime& t) const {
  int first = 0;
  int last = 0;
  if (!validWindow(w) || !QVLocalDaySpans::extent(taken(w), first, last)) return false;
  const int second = QVLocalDaySpans::secondOf(t);
  return second >= first && second <= last;
}

// Stricter than IsValidTime() at the end and looser at the start: the last second itself is
// refused, while a time before the first recording passes.
bool Widget_LocalPlayback_TimeCtrl::beforeLastEnd(int w, int t) const {
  int first = 0;
  int last = 0;
  return validWindow(w) && QVLocalDaySpans::extent(taken(w), first, last) && t < last;
}

// ---- Scale -------------------------------------------------------------------------

int Widget_LocalPlayback_TimeCtrl::GetStartSecondTime() const { return TimeLine::startSecond(m_view); }

int Widget_LocalPlayback_TimeCtrl::ChangeTimeToPos(int h, int m, int s) const {
  return TimeLine::timeToX(m_view, h, m, s);
}

bool Widget_LocalPlayback_TimeCtrl::GetCurTimeByPos(int x, QTime& t) const { return TimeLine::xToTime(m_view, x, t); }

// Despite its name this makes the scale finer; it belongs to the plus button, and btnZoomIn() is
// its coarser opposite. With a shared pointer the finer scale also follows the last place sought.
void Widget_LocalPlayback_TimeCtrl::btnZoomOut() {
  if (!TimeLine::zoomFiner(m_view)) return;
  if (m_shared) followSeek();
  update();
}

void Widget_LocalPlayback_TimeCtrl::btnZoomIn() {
  if (TimeLine::zoomCoarser(m_view)) update();
}

// Steps to earlier times and belongs to the left button; btnForward() goes to later ones.
void Widget_LocalPlayback_TimeCtrl::btnNext() {
  if (TimeLine::stepEarlier(m_view)) update();
}

void Widget_LocalPlayback_TimeCtrl::btnForward() {
  if (TimeLine::stepLater(m_view)) update();
}

void Widget_LocalPlayback_TimeCtrl::followSeek() { TimeLine::followClick(m_view, m_lastSeek); }

QRect Widget_LocalPlayback_TimeCtrl::headerRect() const {
  // A QRect built from two points includes both corners, so the 1 taken off keeps the header from
  // overlapping the first row.
  return QRect(QPoint(TimeLine::kScaleLeft, 0), QPoint(W() - m_rightMargin, TimeLine::kScaleTop - 1));
}

QRect Widget_LocalPlayback_TimeCtrl::rowsRect() const {
  return QRect(QPoint(TimeLine::kScaleLeft, TimeLine::kScaleTop),
               QPoint(W() - m_rightMargin, TimeLine::kScaleTop - 1 + TimeLine::kRowHeight * m_rows.size()));
}

QRect Widget_LocalPlayback_TimeCtrl::rowRect(int i) const {
  const int top = TimeLine::kScaleTop + TimeLine::kRowHeight * i;
  return QRect(QPoint(TimeLine::kScaleLeft, top), QPoint(W() - m_rightMargin, top + TimeLine::kRowHeight - 1));
}

// Leaves out the border pixels: with a right edge at 800, x = 799 is inside and 800 is not.
// GetCurSelWnd() uses contains(), which accepts the edge.
bool Widget_LocalPlayback_TimeCtrl::strictlyInside(const QRect& r, const QPoint& p) {
  return p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom();
}

// Gives the row under the point, or -1. In one-row mode this row is not yet the window;
// mouseReleaseEvent() translates it.
int Widget_LocalPlayback_TimeCtrl::GetCurSelWnd(const QPoint& p) const {
  for (int i = 0; i < m_rows.size(); ++i)
    if (rowRect(i).contains(p)) return i;
  return -1;
}

void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent*) {
  // At least one pixel a tick, so that no width divides by zero.
  m_view.tickWidth = TimeLine::tickWidthForWidth(width());
  // Depends on the tick width, so it is worked out after it.
  m_rightMargin = TimeLine::rightMarginFor(width(), m_view.tickWidth);
  const int w = W();
  m_btnLeft->move(80, 5);
  // The three right-hand buttons stand 24 pixels apart (65, 41, 17), which leaves 4 between
  // buttons 20 wide.
  m_btnRight->move(w - 65, 5);
  m_btnZoomPlus->move(w - 41, 5);
  m_btnZoomMinus->move(w - 17, 5);
}

// ---- Painting ----------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::drawPointer(QPainter& painter, int x, int y, int length,
                                                const QColor& colour) const {
  painter.setPen(QPen(colour, 1));
  // The arrow picture sits on top of the line. With y = 32 and length 21 the picture fills 27 to
  // 31 and the line runs from 32 to 48; the picture is 9 wide, so x - 4 centres it.
  painter.drawLine(x, y, x, y + length - 5);
  painter.drawPixmap(QRect(x - 4, y - 5, 9, 5), m_pointerPicture);
}

// Paints from back to front: background, row bars, scale, hover time, recordings, pointers. Moving
// the bars after the recordings would cover them.
void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = W();
  const int h = H();
  painter.fillRect(QRect(QPoint(0, 0), QPoint(w, TimeLine::kScaleTop)), kBackground);
  painter.fillRect(QRect(QPoint(0, TimeLine::kScaleTop), QPoint(w, h)), kBackground);

  painter.setFont(m_labelFont);
  painter.setPen(kLabelText);
  for (int r = 0; r < shownRows(); ++r) {
    const int top = TimeLine::kScaleTop + TimeLine::kRowHeight * r;
    const int k = windowOfRow(r);
    // Windows count from 1 for the user, with two digits: index 0 reads "Window 01".
    painter.drawText(QRect(QPoint(0, top), QPoint(TimeLine::kScaleLeft - 1, top + TimeLine::kBarHeight - 1)),
                     Qt::AlignCenter, QStringLiteral("Window %1").arg(k + 1, 2, 10, QLatin1Char('0')));
    painter.fillRect(QRect(QPoint(TimeLine::kScaleLeft, top), QPoint(w, top + TimeLine::kBarHeight - 1)), kRowBar);
  }

  QFont small = font();
  small.setPixelSize(10);
  painter.setFont(small);
  const QVector<TimeLine::TickLabel> labels = TimeLine::tickLabels(m_view);
  for (int i = 0; i < labels.size(); ++i) {
    painter.setPen(QPen(kTickText, 2));
    painter.drawText(labels.at(i).rect, Qt::AlignCenter, labels.at(i).text);
    // The first label gets its text but no tick mark.
    if (i == 0) continue;
    const int x = labels.at(i).rect.center().x();
    painter.setPen(QPen(kTickMark, 1));
    painter.drawLine(x, 24, x, 29);
  }
  painter.setPen(kHoverText);
  painter.drawText(QRect(QPoint(m_last.x() - 30, 0), QPoint(m_last.x() + 29, 9)), Qt::AlignCenter, m_hover);

  for (int r = 0; r < shownRows(); ++r) {
    const int k = windowOfRow(r);
    // A shown row may have no window behind it; it keeps its empty bar.
    if (!validWindow(k)) continue;
    const int top = TimeLine::kScaleTop + TimeLine::kRowHeight * r;
    for (const TimeLine::PixelRun& run : TimeLine::rowRuns(taken(k), m_view))
      painter.fillRect(QRect(QPoint(run.left, top), QPoint(run.right, top + TimeLine::kBarHeight - 1)),
                       QColor::fromRgba(run.colour));
  }

  const int scaleRight = w - m_rightMargin;
  // x is counted from the left end of the scale, so kScaleLeft is added before comparing with the
  // right end. A pointer scrolled out of view is left out, not drawn at the edge.
  auto inside = [&](int x) { return x >= 0 && x + TimeLine::kScaleLeft < scaleRight; };
  if (m_shared) {
    const int x = TimeLine::timeToX(m_view, m_sharedPointer);
    if (m_sharedPointer.isValid() && inside(x)) drawPointer(painter, x + TimeLine::kScaleLeft, 32, h - 2, Qt::white);
    if (m_dragging) drawPointer(painter, m_dragX + TimeLine::kScaleLeft, 30, h, Qt::red);
    // Shared mode ends here, so the pointers of the single windows are not drawn as well.
    return;
  }
  for (int r = 0; r < shownRows(); ++r) {
    const int k = windowOfRow(r);
    if (!validWindow(k) || !m_rows[k].pointerShown || !m_rows[k].pointer.isValid()) continue;
    const int x = TimeLine::timeToX(m_view, m_rows[k].pointer);
    if (inside(x)) drawPointer(painter, x + TimeLine::kScaleLeft, 32 + TimeLine::kRowHeight * r, 21, Qt::black);
  }
  if (m_dragging)
    drawPointer(painter, m_dragX + TimeLine::kScaleLeft, 32 + TimeLine::kRowHeight * m_pressedRow, 21, Qt::red);
}

// ---- Mouse -------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setCursorShape(Qt::CursorShape shape) {
  if (m_cursorShape == shape) return;
  setCursor(shape);
  m_cursorShape = shape;
}

void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->pos();
  if (strictlyInside(headerRect(), p)) m_headerPressed = true;
  if (!strictlyInside(rowsRect(), p)) return;
  m_rowsPressed = true;
  // The shared pointer belongs to no row, hence -1. Otherwise the row is remembered, because the
  // release must land on the same one.
  m_pressedRow = m_shared ? -1 : GetCurSelWnd(p);
  if (!m_shared && m_pressedRow < 0) return;
  m_dragging = true;
  m_dragX = p.x() - TimeLine::kScaleLeft;
  update();
}

void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent* event) {
  m_last = event->pos();
  bool refreshHover = true;
  if (strictlyInside(headerRect(), m_last)) {
    setCursorShape(Qt::OpenHandCursor);
    // At zoom level 0 a drag leaves the scale where it is.
    if (m_headerPressed && m_view.zoomLevel > 0) {
      const int dx = m_last.x() - m_previous.x();
      TimeLine::dragScale(m_view, dx);
      // While the scale moves under the mouse the time there stays.
      refreshHover = dx > 0 ? m_view.firstTick == 0 : m_view.lastTick == m_view.tickCount;
    }
  } else if (strictlyInside(rowsRect(), m_last)) {
    setCursorShape(Qt::PointingHandCursor);
    if (m_rowsPressed) {
      m_dragX = m_last.x() - TimeLine::kScaleLeft;
      // Leaving the pressed row hides the red pointer but keeps the press, so it returns when the
      // mouse does.
      if (!m_shared) m_dragging = GetCurSelWnd(m_last) == m_pressedRow;
    }
  } else {
    setCursorShape(Qt::ArrowCursor);
    // Outside the header and the rows the seek is given up; coming back with the button still down
    // does not revive it. A header drag is not ended here and goes on when the mouse returns.
    m_rowsPressed = false;
    m_dragging = false;
  }
  if (refreshHover) {
    QTime t(0, 0, 0);
    // Takes x in widget coordinates, unlike m_dragX. Off the scale there is no time and the hover
    // text is emptied.
    m_hover = GetCurTimeByPos(m_last.x(), t) ? localClockText(t) : QString();
  }
  // The next move measures its drag distance from here, so this must come after dx has been used.
  m_previous = m_last;
  update();
}

void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent*) {
  // Uses the position of the last move, which tracking keeps up to date even with no button down.
  if (m_rowsPressed && strictlyInside(rowsRect(), m_last)) {
    QTime t(0, 0, 0);
    GetCurTimeByPos(m_last.x(), t);
    const int second = QVLocalDaySpans::secondOf(t);
    if (m_shared) {
      m_lastSeek = t;
      // The latest end over all windows. If two end at 10:00 and 12:00, a click at 11:00 is still
      // sent. With no recordings it stays 0 and no click passes.
      int latest = 0;
      for (int w = 0; w < m_rows.size(); ++w) {
        int first = 0;
        int last = 0;
        if (QVLocalDaySpans::extent(taken(w), first, last)) latest = std::max(latest, last);
      }
      if (second < latest) emit SendChangePos(t, -1);
    } else if (GetCurSelWnd(m_last) == m_pressedRow) {
      m_lastSeek = t;
      // In one-row mode only row 0 stands for a window, the current one. Any other row leaves -1,
      // which beforeLastEnd() turns down.
      int window = -1;
      if (m_rowMode == kFourRows)
        window = m_pressedRow;
      else if (m_pressedRow == 0)
        window = m_curWnd;
      if (beforeLastEnd(window, second)) emit SendChangePos(t, window);
    }
  }
  setCursorShape(Qt::ArrowCursor);
  // Each release ends the gesture, whether or not a seek was sent, so the next move cannot go on
  // with an old press.
  m_headerPressed = false;
  m_rowsPressed = false;
  m_dragging = false;
  update();
}

void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent*) {
  m_hover.clear();
  update();
}
