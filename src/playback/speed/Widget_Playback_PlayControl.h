// The pop-up row of nine speed buttons, from a sixteenth of normal speed to
// sixteen times: exactly one is checked, the speed in force. A click
// reports the chosen speed code; the panel itself changes no playback.
#pragma once

#include <QFrame>

class QButtonGroup;
class SSToolButton;

namespace Ui {
class Widget_Playback_PlayControl;
}

class Widget_Playback_PlayControl : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_Playback_PlayControl(QWidget* parent = nullptr);
  ~Widget_Playback_PlayControl() override;

  // Checks the button of the code (1 to 4, 6 to 9); any other code, 5
  // included, the normal-speed button. Emits nothing.
  void SetCurPlaySpeed(unsigned char code);
  // The button of a code as SetCurPlaySpeed chooses it, and the code a
  // button stands for (5 for any button not one of the other eight).
  SSToolButton* buttonOf(unsigned char code) const;
  unsigned char codeOf(const QObject* button) const;

 signals:
  void updatePlaySpeed(unsigned char code);

 public slots:
  void onBtnClicked();

 private:
  void InitWindow();
  void CreateConnection();

  Ui::Widget_Playback_PlayControl* ui;
  QButtonGroup* m_pBtnGroup = nullptr;
};
