// The thin strip of small skinned buttons over a video window (snapshot,
// recording, talk, zoom ...). The owner makes the buttons, hands them over
// as one ordered list (null entries allowed), connects their clicks and
// keeps their state; on every show the bar places as many as its width
// holds, in order and centred, and moves the rest into a pop-up that opens
// from a small menu button at the end of the row. Closing the pop-up hides
// the bar.
#pragma once

#include <QFrame>
#include <QList>
#include <QRect>

class QHBoxLayout;
class QToolButton;
class SSToolButton;
class Widget_Video_Controlbar_Menu;

class Widget_Video_Controlbar : public QFrame {
  Q_OBJECT

 public:
  // The bar does not own the buttons but becomes their parent. flag is kept
  // and not used.
  Widget_Video_Controlbar(QWidget* parent, const QList<SSToolButton*>& buttons, bool flag = true);
  // A button of a video control bar: no parent, 24 x 24 icon, object name
  // "previewCtrBtn", the tool tip, and skinned from the picture's strip of
  // 32-pixel frames, left to right, with the state kind of SSToolButton.
  static SSToolButton* makeButton(const QString& tip, const QString& picture, int kind, bool checkable);
  // Skins the button anew from another strip of the same form.
  static void setButtonStrip(SSToolButton* button, const QString& picture, int kind);
  // Skins the record button with the idle or the recording strip, unless
  // `shown` (the strip it shows now) is that one already; keeps `shown`.
  static void setRecordStrip(SSToolButton* button, bool recording, QString& shown);

  // The state kinds of the strips (SSToolButton::setSSText): a push button
  // and a checkable one.
  static constexpr int kStripKind = 6;
  static constexpr int kCheckableStripKind = 7;
  // The strips the bars of live and played windows share.
  static const char* const kSnapPicture;
  static const char* const kZoomPicture;
  static const char* const kRecordPicture;
  static const char* const kRecordingPicture;

  void setMenuHide();
  bool isShowMenu() const;
  // The pop-up's geometry (its own window: screen coordinates).
  QRect menuRect() const;
  QSize sizeHint() const override;

  QToolButton* menuButton() const { return m_pMenuBtn; }
  Widget_Video_Controlbar_Menu* menu() const { return m_pMenu; }

 signals:
  // The bar hid itself because its pop-up closed.
  void controlBarWasHiden();
  // In each layout pass, after the row is placed and before the overflow is
  // counted: the owner updates its buttons (an overflow button hidden when
  // this returns does not count).
  void updateBtnStatus();

 public slots:
  void showMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void layoutButtons();

  QList<SSToolButton*> m_buttons;
  bool m_bFlag;
  QHBoxLayout* m_pLayout = nullptr;
  QToolButton* m_pMenuBtn = nullptr;
  Widget_Video_Controlbar_Menu* m_pMenu = nullptr;
};
