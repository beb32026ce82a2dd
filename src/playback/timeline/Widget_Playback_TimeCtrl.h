// The 24-hour time line under the playback windows. It keeps each window's
// found record files and play pointer, draws the recorded spans as bars
// coloured by record type on a scale of twelve visible ticks with six zoom
// levels, scrolls and zooms the scale, turns a click on a recorded span into
// a seek request, and in clip mode lets the operator mark a span on up to
// four rows. Four rows (windows 0 to 3) or one row for the current window;
// in synchronous playback one common pointer. Main thread only.
//
// Each window's list stays sorted by begin. The lists are shared by pointer
// with the clip, download and fisheye code, which change the download state
// and progress of records in place; times and colours change only through
// AddWndRecTime and ClearWndRecFile, which keep the drawn spans in step.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QVector>
#include <QWidget>
#include <memory>
#include <vector>

#include "playback/timeline/_WndInfo.h"
#include "playback/timeline/TimeLineSegments.h"
#include "playbackparts/TimeLineView.h"

class QCheckBox;
class QPainter;
class QvToolButton;
class SSToolButton;
class Widget_Playback_TimeCtrl_Popup_Menu;

class Widget_Playback_TimeCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_Playback_TimeCtrl(QWidget* parent = nullptr);
  ~Widget_Playback_TimeCtrl() override;

  void InitWindows();
  void CreateConnection();

  // 4: four rows, windows 0 to 3 (the current window goes back to 0); any
  // other value: one row for the current window.
  void setSearchChlNum(int n);
  void setCurSelWnd(int w) { m_iCurSelWnd = w; }
  int GetCurSelWnd_() const { return m_iCurSelWnd; }
  // The row whose rectangle holds p (edges included), else -1.
  int GetCurSelWnd(const QPoint& p) const;
  bool isSingleRow() const { return m_bSingleRow; }

  // Inserts a copy of rec in window w's list after the records that begin
  // no later; schedules one repaint for any number of additions.
  void AddWndRecTime(int w, const _recfile_info_t& rec);
  void ClearWndRecFile(int w);
  int GetWndRecFileNum(int w) const;
  int getAllRecFilesCount(int w) const;
  // Window w's list (null for an invalid index); it stays owned here.
  QList<_recfile_info_t>* getAllRecFiles(int w);
  // Entry w (null outside 0 to count - 1), remembered for the fisheye feed.
  _WndInfo* getWndRecTime(int w);
  // The fisheye window's line: copies the entry of the remembered window.
  void AddWndRecTimeFish(const _WndInfo* src);

  void SetPointerPos(int w, int h, int m, int s, bool sync);
  void ShowPointer(int w, bool show, bool sync);
  // Whether the playback window may seek to t: inside the window's recorded
  // span, from its first record's begin to its latest end, both included.
  bool IsValidTime(int w, const QTime& t) const;
  void SetFaceModeState(bool on) { m_bFaceMode = on; }
  Widget_Playback_TimeCtrl_Popup_Menu* getPopupMenu() const { return m_pPopupMenu; }

  int GetStartSecondTime() const;
  int ChangeTimeToPos(int h, int m, int s) const;
  bool GetCurTimeByPos(int x, QTime& t) const;
  static int compareTime(const DateTime& a, const DateTime& b);

  void DrawPointerImage(QPainter* painter, int x, int y, int len, const QColor& colour);
  void DrawPointer(QPainter* painter, int x, int y, int len, const QColor& colour, bool arrow);

  void ZoomChange();
  void AutoGoToMovPos();

  // ---- Clip selection -------------------------------------------------------
  void setVideoClipModel(bool on);
  // Ends clip mode and clears the selection (the start point stays).
  void setVideoClipArgument();
  quint8 GetCutCheckCount() const;
  QTime getCutStartTime() const;
  QTime getCutEndTime() const;
  void displayCheckBox(int r, const QPoint& = QPoint(), const QPoint& = QPoint());
  void setVideoClipFillRect(QPainter& painter);
  void setVideoClipValidPoint(QPoint& p) const;
  void getVideoClipFillRectCount(int y);

  // ---- State read by the page and by tests ----------------------------------
  const TimeLineView& view() const { return m_view; }
  int windowCount() const { return m_iWndCount; }
  int recordType(int w) const;
  QString hoverText() const { return m_strHover; }
  bool isClipMode() const { return m_bClipMode; }
  bool hasClipSelection() const { return m_bClipSel; }
  QPoint clipStart() const { return m_ptClipStart; }
  QPoint clipEnd() const { return m_ptClipEnd; }
  quint8 selectedRows() const { return m_ucSelRows; }
  quint8 rowsWithRecords() const { return m_ucRecRows; }
  bool isPressPointerShown() const { return m_bShowPressPointer; }
  int pressRow() const { return m_iPressRow; }
  int cursorShape() const { return m_iCursorShape; }
  SSToolButton* scaleButton(int i) const;  // left, right, zoom+, zoom-
  // How many record spans the last paint looked at, over all rows.
  int lastPaintVisited() const { return m_lastPaintVisited; }

  static int m_iFishWndIndex;

 signals:
  void SendChangePos(QTime tm, int wndIndex);
  void ResetVideoClipRequest();
  void RecfileOutOfBounds(int wndIndex);

 public slots:
  void btnZoomIn();   // coarser
  void btnZoomOut();  // finer
  void btnNext();     // one tick earlier
  void btnForward();  // one tick later
  void setRectType(int index, int type);
  void popupMenuResponse(QvToolButton* btn);
  void checkFillRectCount(bool checked);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct SpanCache {
    TimeLine::RowSpans row;
    int size = -1;  // records the spans were taken from; -1 stale
  };

  bool validWindow(int w) const { return w >= 0 && w < m_iWndCount; }
  int W() const { return width() - 1; }
  int H() const { return height() - 1; }
  QRect headerRect() const;
  QRect rowsRect() const;
  QRect rowRect(int i) const;
  static bool strictlyInside(const QRect& r, const QPoint& p);
  const TimeLine::RowSpans& spansOf(int w);
  void setCursorShape(Qt::CursorShape shape);
  void paintRows(QPainter& painter);
  void paintSegments(QPainter& painter);
  void paintPointers(QPainter& painter);
  void insertRecord(int w, const _recfile_info_t& rec);
  void clipPress(const QPoint& p);
  void clipRelease();

  SSToolButton* m_btnLeft = nullptr;
  SSToolButton* m_btnRight = nullptr;
  SSToolButton* m_btnZoomPlus = nullptr;
  SSToolButton* m_btnZoomMinus = nullptr;
  QList<QvToolButton*> m_lstMenuBtn;
  Widget_Playback_TimeCtrl_Popup_Menu* m_pPopupMenu = nullptr;
  int m_iWndCount = 0;
  TimeLineView m_view;  // zoom level, ticks, start, offset, tick width
  int m_iRightMargin = 15;
  int m_iPressX = 0;
  int m_iPressRow = -1;
  int m_iCursorShape = 2;
  QVector<int> m_pRecType;
  int m_iRowMode = 4;
  int m_iCurSelWnd = 0;
  int m_iClipWidth = 0;
  int m_iClipY = 0;
  quint8 m_ucRecRows = 0;
  quint8 m_ucSelRows = 0;
  bool m_bSingleRow = false;
  bool m_bScalePressed = false;
  bool m_bRowsPressed = false;
  bool m_bShowPressPointer = false;
  bool m_bSync = false;
  bool m_bFishMode = false;
  bool m_bFaceMode = false;
  QColor m_clrScale{245, 247, 248};
  QColor m_clrRows{245, 247, 248};
  QColor m_clrRowText{0, 43, 54};
  QColor m_clrLabel{175, 188, 195};
  QPoint m_ptCur;
  QPoint m_ptLast;
  QTime m_tmSync;
  QTime m_tmClicked{0, 0, 0};
  QString m_strHover;
  QFont m_pRowFont;
  std::unique_ptr<_WndInfo[]> m_pWndInfo;
  std::vector<std::unique_ptr<QList<_recfile_info_t>>> m_recLists;
  std::vector<SpanCache> m_spans;
  bool m_bClipMode = false;
  QString m_strClipStart;
  QString m_strClipEnd;
  QList<QCheckBox*> m_lstCheckBox;
  bool m_bClipSel = false;
  bool m_bClipMove = false;
  bool m_bClipDown = false;
  QRect m_rcClipHandle;
  QPoint m_ptClipEnd;
  QPoint m_ptClipStart;
  QPixmap m_pointerPicture;  // "playback/Pointer"
  int m_lastPaintVisited = 0;
};
