// One tab of the title bar's tab strip: an icon over a state background
// that follows the mouse along the strip when dragged, glides back to its
// resting place, offers a close button while the mouse is over it and shows
// its text as a tooltip. The title bar creates, places and deletes tabs; a
// tab only reports presses, moves and close requests.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPropertyAnimation;
class QvPushButton;

class QVTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlideMs = 200;
  static constexpr int kToolTipMs = 3000;
  enum Status { Normal = 0, Hover = 1, Selected = 2, Disabled = 3 };

  QVTab(QIcon icon, QIcon iconOn, QString text, QWidget* parent, bool closable, bool movable);

  // This tab's own enabled look (not QWidget's): disabled shows no state.
  void setEnabled(bool enabled);
  void setPressed(bool pressed);
  void setClose(bool closable);
  void setMove(bool movable);
  QIcon getIcon() const { return m_icon; }
  QIcon getIcon_hover() const { return m_iconOn; }
  QString getText() const { return m_text; }
  bool moveEnable() const { return m_movable; }
  bool closeEnable() const { return m_closable; }
  bool mousePressed() const { return m_mousePressed; }
  bool dragEnable() const { return m_dragEnable; }
  bool isTabEnabled() const { return m_enabled; }
  bool isPressed() const { return m_selected; }
  void setData(const QVariant& data);
  QVariant data() const { return m_data; }
  void animationMove();
  void changeStatus(int kind);

  int status() const { return m_status; }
  QRect restingRect() const { return m_restRect; }
  void setRestingRect(const QRect& rect) { m_restRect = rect; }
  QvPushButton* closeButton() const { return m_closeBtn; }
  QPropertyAnimation* geometryAnimation() const { return m_animation; }

 signals:
  void moveTab(QVTab* tab, QMouseEvent* event);
  void presseTab(QVTab* tab, QMouseEvent* event);
  void removeTab(QVTab* tab);

 public slots:
  void closeBtnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void createContent();
  void showIcon(const QIcon& icon);

  QRect m_restRect;
  int m_status = Selected;
  bool m_selected = false;
  bool m_closable;
  bool m_movable;
  bool m_mousePressed = false;
  bool m_enabled = true;
  bool m_dragEnable = true;
  QIcon m_icon;
  QIcon m_iconOn;
  QString m_text;
  QFont m_font;
  QPoint m_pressPos;
  QPropertyAnimation* m_animation = nullptr;
  QVariant m_data;
  QvPushButton* m_closeBtn = nullptr;
  QLabel* m_iconLabel = nullptr;
  QLabel* m_textLabel = nullptr;
};
