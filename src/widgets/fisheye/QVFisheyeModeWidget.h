// The fisheye mount and display-mode panel: four mount buttons (ceiling,
// wall, desktop, tilt) over a stack of four pages of display buttons. Every
// click of a display button, directly or through its mount button, emits
// the combined mount and layout value 0..40; the panel never emits 41 (no
// dewarping) and knows nothing of what plays: its window forwards the value.
#pragma once

#include <QList>
#include <QWidget>

#include "widgets/fisheye/FisheyeModeTable.h"

class QAbstractButton;
namespace Ui {
class QVFisheyeModeWidget;
}

class QVFisheyeModeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QVFisheyeModeWidget(QWidget* parent = nullptr);
  ~QVFisheyeModeWidget() override;

  // Back to the default selection (ceiling mount, first button of every
  // page), showing the ceiling page; emits 0 once.
  void resetFishBtn();
  // Back to the default checked states without emitting anything; the page
  // shown stays as it was.
  void restoreFishMode();

  // The buttons in list order: the mounts (ceiling, wall, desktop, tilt), and
  // the display buttons of a mount's page in button-number order. Windows
  // that keep a selection between openings read and set their checked states.
  const QList<QAbstractButton*>& mountButtons() const { return m_mountBtns; }
  const QList<QAbstractButton*>& pageButtons(int mount) const;

 signals:
  void setFisheyeModeReq(FISHEYE_COMB_TYPE_E mode);

 private:
  void Init();
  void createConncet();
  void skinButtons();
  // The mount and the first display buttons, in the order they are clicked
  // to make the default selection.
  QList<QAbstractButton*> defaultSelection() const;
  void mountClicked(int mount);

  QList<QAbstractButton*> m_mountBtns;
  QList<QAbstractButton*> m_ceilBtns;
  QList<QAbstractButton*> m_wallBtns;
  QList<QAbstractButton*> m_desktopBtns;
  QList<QAbstractButton*> m_tiltBtns;
  Ui::QVFisheyeModeWidget* ui;
};
