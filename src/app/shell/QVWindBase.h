// Every top-level window of the client: the main window (which derives from
// it) and the sub-windows that come into being when the operator drags a tab
// out of a window. A window shows a title bar with the tab strip above a
// stack of pages, one page per tab. The shell keeps tabs and pages in step,
// lets tabs be dragged between windows or out into a new window, refuses a
// fifth live-view page, hands sound and live pictures over when the visible
// page changes, locks all windows together and offers three window sizes.
// Main thread only.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QDrag;
class QMimeData;
class QStackedWidget;
class QVBoxLayout;
class QvScrollArea;
class TitleBar;
class Widget_Account_Lock;

class QVWindBase : public QFrame {
  Q_OBJECT

 public:
  // The tab a window is dragging out. The drag carries `id`, which the
  // receiving window resolves through dragRecord(); never the address.
  struct QVTabDragData {
    QWidget* page = nullptr;
    QIcon icon;
    QIcon iconOn;
    QString text;
    quint64 id = 0;
  };

  static constexpr int kMaxLiveViewPages = 4;
  static constexpr int kLiveViewLimitTextId = 295;
  static constexpr int kDragPictureHeight = 400;
  static constexpr int kAlarmBarBottom = 29;

  // The main window; set by the first main window constructed.
  static QVWindBase* s_mainwindow;
  // Every open page of every window.
  static QList<QWidget*> m_pPages;
  // The main window's alarm dialog (made and used by the main window).
  static QWidget* Alarmdialog;

  // subWindow: false for the main window, true for a sub-window.
  QVWindBase(QWidget* parent, bool subWindow);
  ~QVWindBase() override;

  void addTab(QWidget* page, const QString& text);
  void addTab(QWidget* page, const QIcon& icon, const QIcon& iconOn, const QString& text);
  // Adds the page with its tab, or brings an existing page of the same name
  // forward. True when the page was added to this window; false when it was
  // refused (fifth live-view page) or an existing page was brought forward
  // (the caller then still owns the page it passed).
  bool insertTab(int index, QWidget* page, const QIcon& icon, const QIcon& iconOn, const QString& text,
                 bool checkLimit);
  // True when four or more live-view pages exist (account login only).
  bool isBeyondPreViewNum();
  void removeTab(int index, bool release);
  void removeDragTab(int index, bool release);
  void closePage(QWidget* page);
  void removeAllSubTab();
  void removeAllTab();
  void setSubWindowFlag();
  QWidget* getCurrentWidget();
  void getAllWidgets(QList<QWidget*>& list);
  QString getWidgetText(QWidget* page);
  void SetWindowTitle(const QString& title, const QString& subTitle);
  void SetTitlePixmap(const QString& path);
  void ShieldSig(bool block);

  // The main window's own close path (without question); the main window
  // overrides it, the title bar's logout calls it.
  virtual void closeWindowRespone() {}

  // State the derived window and the tests read.
  bool isSubWindow() const { return m_bSubWindow; }
  bool isShellMaximised() const { return m_bMaximised; }
  QRect shellNormalGeometry() const { return m_normalRect; }
  bool isLocked() const;
  TitleBar* titleBar() const { return m_pTitleBar; }
  Widget_Account_Lock* lockWidget() const { return m_pLockWidget; }
  QStackedWidget* titleStack() const { return m_pTitleStack; }
  QStackedWidget* pageStack() const { return m_pStackWidget; }
  QList<QVWindBase*>& subWindows() { return m_subWindows; }
  QVBoxLayout* outerLayout() const { return m_pOuterLayout; }
  QFrame* centralFrame() const { return m_pCentralFrame; }
  QvScrollArea* scrollArea() const { return m_pScrollArea; }
  const QVTabDragData& dragData() const { return m_dragData; }
  // The windows to scan once: the main window's sub-windows in order, then
  // the main window; empty before there is a main window.
  static QList<QVWindBase*> allWindows();
  // The drag record of a running tab drag of this program, or null.
  static const QVTabDragData* dragRecord(quint64 id);
  // Runs a tab drag; by default QDrag::exec(Qt::MoveAction). Tests put in a
  // runner that delivers the drag's events to a title bar themselves.
  using DragRunner = std::function<Qt::DropAction(QDrag*)>;
  static void setDragRunner(DragRunner runner);

 signals:
  void widgetRemoved(QWidget* widget);
  void closeWindowRequest();
  void moveAlarmBar();
  void mApplock();
  void mAppUnlock();
  void maxWindowRequest();
  void moveWindowRequest(QPoint point);

 public slots:
  virtual void selPage(QWidget* page, int index);
  virtual bool isCtrBarShow(int, int);
  virtual void InitWindows();
  virtual void CreateWidget();
  virtual void CreateConnection();
  virtual void CreateLayout();
  virtual void SetStyle();
  virtual void translateLanguage(bool);

  void setWidget(int index);
  void removeTab(int index);
  void tabClosed(QWidget* widget);
  void dragWidget(int index);
  void dragInWindow(int index, const QMimeData* dragDate);
  void MoveWindow(QPoint delta);
  void DoubleClickedTitle();
  void showWndMaximize();
  void CheckCuruserRights();
  void closeWindBase();
  void minWindBase();
  void showMinResponse();
  void showMaxResponse();
  void maxWindowRespone();
  void LockResponseBase();
  void UnlockResponseBase();
  void show1024768Response();
  void show1280800Response();
  void show19201280Response();

 protected:
  void closeEvent(QCloseEvent* event) override;

  QVTabDragData m_dragData;
  bool m_bMaximised = false;
  bool m_bSubWindow;
  QRect m_normalRect;
  QStackedWidget* m_pTitleStack = nullptr;
  TitleBar* m_pTitleBar = nullptr;
  Widget_Account_Lock* m_pLockWidget = nullptr;
  QStackedWidget* m_pStackWidget = nullptr;
  QList<QVWindBase*> m_subWindows;
  QVBoxLayout* m_pOuterLayout = nullptr;
  QFrame* m_pCentralFrame = nullptr;
  QvScrollArea* m_pScrollArea = nullptr;
  bool m_closing = false;

 private:
  static QWidget* pageOfTab(TitleBar* bar, int index);
  // Takes page and tab away; with release the page is disposed of.
  void takeTab(int index, bool release, bool animate);
  void openOrCloseSound(QWidget* page, bool leaving);
  void openOrClosePreview(QWidget* page, bool leaving);
  void dockAlarmPanel(QWidget* panel);
  void disposeOfPage(QWidget* page);
  void leaveMainWindowList();
  void applyPreset(const QSize& size, qint64 threshold, int action);
  // Brings the page forward in its window; raise: the window is another one.
  void bringForward(QVWindBase* window, QWidget* page);

  static QMap<quint64, QPointer<QVWindBase>> s_drags;
  static quint64 s_nextDragId;
  static DragRunner s_dragRunner;
};
