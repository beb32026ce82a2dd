// The 30-pixel title bar of the dialog frame (and of the pop-up notices): an
// icon, the title centred over the whole bar, an optional "more" button with
// the two video sizes, an optional maximise/restore button and the close
// button. It only asks; the frame closes, moves, resizes and maximises.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class SSToolButton;

class Dialog_TitleBar : public QFrame {
  Q_OBJECT

 public:
  // styleIndex 0 to 3: 0 normal with the info icon, 1 urgent (red, large
  // text) with the alarm icon, 2 normal without icon, 3 red without icon.
  explicit Dialog_TitleBar(int styleIndex, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  int getStyleIndex() const { return m_nStyleIndex; }
  void hideInfo();
  // Shows or hides the close button.
  void setCloseBtnEnabled(bool enabled);
  // True: the maximise button shows and asks maxOrRestoredRequest.
  void setMaxOrMinxBtnEnable(bool enable);
  // Shows or hides the "more" button; "1CIF" becomes checked and disabled.
  void setMoreBtnVisble(bool visible);
  bool isMaximized() const { return m_bMaximized; }
  // The close button is shown and enabled: closing is offered now.
  bool closeOffered() const;
  QSize minimumSizeHint() const override;

 signals:
  void closeRequest();
  void moveWindowRequest(QPoint point);
  void maxOrRestoredRequest(bool maximise);
  // 0: 352x288, 1: 704x576.
  void onChangedDialogSize(int mode);

 public slots:
  // Enables or disables the close button.
  void setCloseStatus(bool status);
  void onBtnMaxMinClicked();
  void onCIFBtnClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void createWidgets();
  void createConnections();
  void createLayout();
  void applyStyle();
  void showMoreMenu();

  int m_nStyleIndex;
  bool m_bMaximized = false;
  bool m_bPressed = false;
  QPoint m_lastPos;
  QLabel* m_pTitleLabel = nullptr;
  QLabel* m_pInfoLabel = nullptr;
  QHBoxLayout* m_pLayout = nullptr;
  QToolButton* m_pCloseBtn = nullptr;
  QToolButton* m_pMoreBtn = nullptr;
  SSToolButton* m_pMaxBtn = nullptr;
  QMenu* m_pCifMenu = nullptr;
  QAction* m_p1CifAction = nullptr;
  QAction* m_p4CifAction = nullptr;
  QAction* m_pRestoreCifAction = nullptr;
};
