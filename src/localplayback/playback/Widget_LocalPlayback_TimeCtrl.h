// The 24-hour time line under the local playback windows: one row per
// window (windows 0 to 3, or one row for the current window), the recorded
// spans of each window's files of the searched day as bars, a pointer at
// each window's play time (or one shared pointer for all), the time under
// the mouse, twelve visible ticks on six zoom levels. A click or drag on a
// row asks for a seek (SendChangePos); it never touches a player. Main
// thread only.
#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QVector>
#include <QWidget>

#include "localplayback/playback/QVLocalTimeSpan.h"
#include "playbackparts/TimeLineSegments.h"
#include "playbackparts/TimeLineView.h"

class QPainter;
class SSToolButton;

class Widget_LocalPlayback_TimeCtrl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFourRows = 4;

  // windowCount: the number of playback windows (16 on the page).
  explicit Widget_LocalPlayback_TimeCtrl(QWidget* parent = nullptr, int windowCount = 16);
  ~Widget_LocalPlayback_TimeCtrl() override;

  // 4: four rows for windows 0 to 3 (fixed height 130); any other value one
  // row for the current window (fixed height 55).
  void setSearchChlNum(int n);
  void setCurSelWnd(int w) { m_curWnd = w; }
  int curSelWnd() const { return m_curWnd; }
  int windowCount() const { return m_rows.size(); }
  // The searched day: spans are cut at its ends.
  void setSearchDay(const QDate& day);
  QDate searchDay() const { return m_day; }

  // Window w's spans (an index outside 0 to count - 1 is ignored).
  void AddWndRecTime(int w, const QVLocalTimeSpan& span);
  void ClearWndRecFile(int w);
  int GetWndRecFileNum(int w) const;

  void SetPointerPos(int w, int h, int m, int s, bool shared);
  void ShowPointer(int w, bool show, bool shared);
  // Whether window w may seek to t: from its first recorded second to its
  // latest, both included; false without spans.
  bool IsValidTime(int w, const QTime& t) const;

  int GetStartSecondTime() const;
  int ChangeTimeToPos(int h, int m, int s) const;
  bool GetCurTimeByPos(int x, QTime& t) const;
  // The row whose rectangle holds p (edges included), else -1.
  int GetCurSelWnd(const QPoint& p) const;
  const TimeLineView& view() const { return m_view; }
  int rightMargin() const { return m_rightMargin; }
  QString hoverText() const { return m_hover; }

 public slots:
  void btnZoomOut();  // finer
  void btnZoomIn();   // coarser
  void btnNext();     // one tick earlier
  void btnForward();  // one tick later

 signals:
  // tm: the time of day chosen; wndIndex the window, or -1 for all windows
  // in the shared pointer mode.
  void SendChangePos(QTime tm, int wndIndex);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Row {
    QList<QVLocalTimeSpan> spans;  // sorted by begin
    // The spans on the day, made again at the first use after a change, so
    // that a search adding thousands of files takes them once.
    mutable TimeLine::RowSpans taken;
    mutable bool stale = false;
    bool pointerShown = false;
    QTime pointer;
  };

  bool validWindow(int w) const { return w >= 0 && w < m_rows.size(); }
  int W() const { return width() - 1; }
  int H() const { return height() - 1; }
  int shownRows() const { return m_rowMode == kFourRows ? kFourRows : 1; }
  int windowOfRow(int r) const { return m_rowMode == kFourRows ? r : m_curWnd; }
  QRect headerRect() const;
  QRect rowsRect() const;
  QRect rowRect(int i) const;
  static bool strictlyInside(const QRect& r, const QPoint& p);
  void retake(int w) { m_rows[w].stale = true; }
  const TimeLine::RowSpans& taken(int w) const;
  // Whether a seek to second t of window w lies before its latest end.
  bool beforeLastEnd(int w, int t) const;
  void setCursorShape(Qt::CursorShape shape);
  void drawPointer(QPainter& painter, int x, int y, int length, const QColor& colour) const;
  void followSeek();

  QVector<Row> m_rows;
  TimeLineView m_view;
  QDate m_day;
  int m_rightMargin = 15;
  int m_rowMode = kFourRows;
  int m_curWnd = 0;
  bool m_shared = false;
  QTime m_sharedPointer;
  QTime m_lastSeek{0, 0, 0};

  QPoint m_last;
  QPoint m_previous;
  QString m_hover;
  bool m_headerPressed = false;
  bool m_rowsPressed = false;
  bool m_dragging = false;
  int m_pressedRow = -1;
  int m_dragX = 0;
  int m_cursorShape = -1;

  QFont m_labelFont;
  QPixmap m_pointerPicture;
  SSToolButton* m_btnLeft = nullptr;
  SSToolButton* m_btnRight = nullptr;
  SSToolButton* m_btnZoomPlus = nullptr;
  SSToolButton* m_btnZoomMinus = nullptr;
};
