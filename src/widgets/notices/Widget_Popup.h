// The toast: a small frameless window above the others with the dialog
// frame's title bar, an icon and a message or a link to a saved file; it
// hides itself after its close time (not while the pointer rests on it).
// Model_MsgHelper makes and places toasts; a hidden toast is never shown
// again (the service lets it go).
#pragma once

#include <QDialog>
#include <QString>

class Dialog_TitleBar;
class Picture_label;
class QLabel;
class QTimer;
class QVBoxLayout;

class Widget_Popup : public QDialog {
  Q_OBJECT

 public:
  // closeMs <= 0: never closes by itself. spare is kept and not used.
  Widget_Popup(QWidget* parent, int closeMs, bool spare, int titleStyle);

  // Fills the toast for the kind (see ToastRules.h); false when the text
  // does not suit the kind. Starts the close timer again on success.
  bool setText(const QString& text, int kind);
  void setCustomstyle(bool success, bool failureText);
  // The notice window's look: kind 2 success, any other failure.
  void setpromptInfo(int kind);
  Dialog_TitleBar* getTitle() const { return m_pTitleBar; }
  void setTitle(const QString& title);

  int kind() const { return m_nKind; }
  const QString& text() const { return m_text; }
  int closeTime() const { return m_nCloseMs; }
  bool isCloseTimerActive() const;
  QLabel* textLabel() const { return m_pTextLabel; }
  QSize sizeHint() const override;

 signals:
  void HideWidget();

 public slots:
  void closeResponse();
  void openFile();
  // A click on the file link: shows the file in the file manager.
  void openFolder(QString url);

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void showMessage(const QString& message);

  int m_nKind = 0;
  int m_nCloseMs;
  bool m_bSpare;
  QString m_text;
  QTimer* m_pCloseTimer = nullptr;
  QLabel* m_pTextLabel = nullptr;
  Picture_label* m_pPictureLabel = nullptr;
  QLabel* m_pIconLabel = nullptr;
  QVBoxLayout* m_pLayout = nullptr;
  Dialog_TitleBar* m_pTitleBar = nullptr;
};
