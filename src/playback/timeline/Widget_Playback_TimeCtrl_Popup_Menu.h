// The small pop-up of the time line that chooses a window's record type:
// all types, alarm records (type 2), the other records (type 1).
#pragma once

#include <QFrame>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QvCheckBox;

class Widget_Playback_TimeCtrl_Popup_Menu : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_Playback_TimeCtrl_Popup_Menu(QWidget* parent = nullptr);

  // The window it is for and that window's type (-1 all, 2, any other: 1).
  void setIndex(int index, int type);
  // As setIndex, but a type of 2 also clears the other box: the state the
  // pop-up opens in from a window's menu button.
  void openFor(int index, int type);
  int index() const { return m_iIndex; }
  void SetStyle();

  QvCheckBox* m_pChkAll = nullptr;
  QvCheckBox* m_pChkType2 = nullptr;
  QvCheckBox* m_pChkType1 = nullptr;
  QPushButton* m_pBtnOk = nullptr;
  QPushButton* m_pBtnCancel = nullptr;

 signals:
  void RecTypeChanged(int index, int type);

 public slots:
  void stateChangedResponse(QvCheckBox* sender, int state);
  void confirm();
  void cancel();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void Init();
  void connectBoxes(bool on);
  void showType(int type, bool clearOtherOnAlarm);

  QVBoxLayout* m_pVLayout = nullptr;
  QHBoxLayout* m_pHLayout = nullptr;
  int m_iIndex = 0;
};
