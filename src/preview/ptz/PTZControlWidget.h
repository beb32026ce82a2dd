// The PTZ control panel: the direction disc, the speed slider, the zoom,
// focus and iris buttons, and the preset and cruise tabs. It talks to no
// device: it emits requests with the speed of the moment, and its owner
// (the live-view page, a fisheye window) turns them into commands.
#pragma once

#include <QWidget>

class PTZPushButton;
class QSlider;
class QTableWidget;
namespace Ui {
class PTZControlWidget;
}

class PTZControlWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPresetRows = 255;
  static constexpr int kDiscFrameSize = 144;

  explicit PTZControlWidget(QWidget* parent = nullptr);
  ~PTZControlWidget() override;

  // The owner calls these right after sending a set or clear request of the
  // current row: they put or remove the row's mark.
  void presetEditSuccess();
  void presetDeleteSuccess();
  // Hides the preset and cruise tabs (the fisheye window).
  void hideTabWiget();

  PTZPushButton* disc() const;
  QSlider* speedSlider() const;
  QTableWidget* presetTable() const;

 signals:
  void ptzNormalCtrl(int Type, bool flag, int Speed);
  void ptzPresetCtrlReq(int Row, int Type);
  void ptzCruiseCtrl(int Intervals, bool flag, int Speed);

 public slots:
  void presetSite();
  void presetCall();
  void presetClear();
  void CurisePlay();
  void CuriseStop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Init();
  void InintText();
  void CreatConnect();
  // The slider value, or -1 when it lies outside 0..100 (nothing is sent).
  int speed() const;
  void emitNormal(int type, bool start);
  // Moves the slider to a left press at x, before the slider takes the press.
  void jumpSlider(double x);

  Ui::PTZControlWidget* ui;
};
