// The strip at the top of every window: the title picture with a title and
// subtitle, the tab strip (one QVTab per page, laid out by hand), the
// drop-down button for tabs that do not fit, and the buttons (view sizes,
// device upgrade, user menu, minimise, restore, maximise, close) with the
// CPU-load indicator below them. It moves the selected tab into sight,
// reorders tabs dragged along it, announces a tab pulled out of it, takes
// tabs dropped on it, moves its window when dragged and carries the user
// menu (lock, switch user, about, help, logout).
#pragma once

#include <QFrame>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "widgets/QVBusyDialog.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QMouseEvent;
class QTimer;
class QVBoxLayout;
class QVTab;
class QvPushButton;
class SSToolButton;
class Widget_Cpu;

class TitleBar : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kTabWidth = 56;
  static constexpr int kBivorTabWidth = 120;
  static constexpr int kTabSpacing = 3;
  static constexpr int kHeight = 56;
  static constexpr int kWaitDialogMs = 30000;

  explicit TitleBar(QWidget* parent);
  ~TitleBar() override;

  void addTab(QIcon icon, QIcon iconOn, QString text, QVariant& data);
  void insertTab(int index, QIcon icon, QIcon iconOn, QString text, QVariant& data);
  void removeTab(int index, bool animate);
  void removeTab(QVariant& data, bool animate);
  void setCurrentIndex(int index);
  void setCurrentByData(QVariant data);
  bool moveTab(int from, int to);
  void fixFirstTab(bool fix);
  void setCloseEnable(bool closable);
  void setMoveEnable(bool movable);
  void setData(int index, QVariant& data);
  QVariant getData(int index) const;
  QIcon getIcon(int index) const;
  QIcon getIcon_hover(int index) const;
  QString getText(int index) const;
  QString getText(QVariant& data) const;
  int count() const { return m_tabs.size(); }
  QRect tabRect(int index) const;
  int tabIndexAtPoint(QPoint point) const;
  void setMimeType(QString format);
  void setTitle(const QString& title, const QString& subTitle);
  void SetTitlePixmap(const QString& path);
  void loadBkPixmap(QString left, QString middle, QString right);
  void setCloseBtnEnabled(bool enabled);
  void showCloseBtn(bool show);
  void showHelpBtn(bool show);
  void showMaxBtn();
  void showMinBtn();
  void hideUserToolMenu();
  void updateVisibleTabNum();
  bool checkCurIndexIsInMenu();
  void resizeTabsPositon(bool animate);

  // The strip's free space: from the title column's right edge to the
  // button column's left edge, less 3 pixels.
  int stripLeft() const;
  int stripAvailable() const;

  // The page pointer a tab's data holds (a void pointer variant, or one
  // that converts to it); null when it holds none.
  static QWidget* pageOf(const QVariant& data);

  // State the window and the tests read.
  int currentIndex() const { return m_currentIndex; }
  int visibleCount() const { return m_visibleCount; }
  int dropIndex() const { return m_dropIndex; }
  int tabWidth() const { return m_tabWidth; }
  int tabSpacing() const { return m_tabSpacing; }
  bool isFirstTabFixed() const { return m_firstTabFixed; }
  bool isMaximised() const { return m_maximised; }
  QString mimeType() const { return m_mimeType; }
  QVTab* tab(int index) const;
  QvPushButton* dropDownButton() const { return m_dropDownBtn; }
  QMenu* overflowMenu() const { return m_overflowMenu; }
  QMenu* userMenu() const { return m_userMenu; }
  QMenu* viewMenu_() const { return m_viewMenu; }
  QWidget* dropIndicator() const { return m_dropIndicator; }
  SSToolButton* upgradeButton() const { return m_btnUpgrade; }
  SSToolButton* userButton() const { return m_btnUser; }
  SSToolButton* closeButton() const { return m_btnClose; }
  QAction* lockAction() const { return m_actLock; }
  QAction* switchUserAction() const { return m_actSwitchUser; }
  QAction* aboutAction() const { return m_actAbout; }
  QAction* helpAction() const { return m_actHelp; }
  QAction* logoutAction() const { return m_actLogout; }
  QAction* viewAction(int k) const;  // 0 1024x768, 1 1280x800, 2 1920x1080
  Widget_Cpu* cpuIndicator() const { return m_cpu; }
  QLabel* titleLabel() const { return m_titleLabel; }
  QLabel* subTitleLabel() const { return m_subTitleLabel; }
  WaitingDialog* waitDialog() const { return m_busy.dialog(); }
  QString upgradePicture() const { return m_upgradePicture; }

 signals:
  void minRequest();
  void closeRequest();
  void showMinRequest();
  void showMaxRequest();
  void moveWindowRequest(QPoint point);
  void currentChanged(int index);
  void tabCloseRequested(int index);
  void tabLeave(int index);
  void dragIn(int index, const QMimeData* data);
  void pressWindowRequest();
  void lockApp();
  void show1024768();
  void show1280800();
  void show19201080();
  void tabMoved(int from, int to);

 public slots:
  void popupMenu();
  void menuClicked();
  void moveTabRespose(QVTab* tab, QMouseEvent* event);
  void presseTabRespose(QVTab* tab, QMouseEvent* event);
  void removeTabRespose(QVTab* tab);
  void switchUserMenu();
  void openlock();
  void openHelp();
  void openAbout();
  void switchUser();
  void RestoreAlarm();
  void logout();
  void viewMenu();
  void updateDevice();
  void recvUpdateInfo(QJsonObject answer);
  void recvFtpUpdateInfo(QJsonObject answer);
  void startWaitForDialg(QWidget* pParent);
  void stopWaitForDialg();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateWidget();
  void CreateConnection();
  void CreateLayout();
  void SetStyle();
  SSToolButton* makeButton(const QString& picture, const QString& toolTip);
  QAction* makeAction(const QString& picture, const QString& text);
  void setUpgradePicture(const QString& picture);
  bool acceptsDrag(const QMimeData* data) const;

  // Tab strip.
  QList<QVTab*> m_tabs;
  int m_tabWidth = kTabWidth;
  int m_tabSpacing = kTabSpacing;
  int m_visibleCount = 0;
  int m_currentIndex = -1;
  int m_dropIndex = 0;
  bool m_firstTabFixed = true;
  bool m_tabsMovable = true;
  bool m_tabsClosable = true;
  QString m_mimeType;
  QPoint m_lastTabDragPos;
  QWidget* m_dropIndicator = nullptr;
  QMenu* m_overflowMenu = nullptr;
  QvPushButton* m_dropDownBtn = nullptr;

  // Window and decoration.
  bool m_maximised = false;
  bool m_windowDrag = false;
  QPoint m_pressPos;
  bool m_bkLoaded = false;
  QPixmap m_bkLeft;
  QPixmap m_bkMiddle;
  QPixmap m_bkRight;
  QPixmap m_titlePixmap;
  QLabel* m_titleLabel = nullptr;
  QLabel* m_subTitleLabel = nullptr;
  Widget_Cpu* m_cpu = nullptr;
  QVBusyDialog m_busy;
  QTimer* m_waitTimer = nullptr;
  QString m_upgradePicture;

  // Layout pieces the strip is measured against.
  QVBoxLayout* m_titleColumn = nullptr;
  QVBoxLayout* m_buttonColumn = nullptr;

  // Buttons, actions and menus.
  SSToolButton* m_btnMin = nullptr;
  SSToolButton* m_btnMax = nullptr;
  SSToolButton* m_btnRestore = nullptr;
  SSToolButton* m_btnClose = nullptr;
  SSToolButton* m_btnUser = nullptr;
  SSToolButton* m_btnUpgrade = nullptr;
  SSToolButton* m_btnView = nullptr;
  QAction* m_actLock = nullptr;
  QAction* m_actHelp = nullptr;
  QAction* m_actAbout = nullptr;
  QAction* m_actSwitchUser = nullptr;
  QAction* m_actLogout = nullptr;
  QAction* m_actView[3] = {nullptr, nullptr, nullptr};
  QMenu* m_userMenu = nullptr;
  QMenu* m_viewMenu = nullptr;
};
