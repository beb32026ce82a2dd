// The small pop-up with which the operator adjusts the picture of the
// selected live cell: colour, brightness, contrast and saturation, one
// slider each (the sharpness row exists but stays hidden), and a button
// that asks for the values again. A passive view: it shows five byte
// values, reports a slider change by refreshRgbRequest and the default
// button by resetRgbRequest, and never talks to a device itself.
#pragma once

#include <QFrame>
#include <QList>

class PreviewVideoFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
namespace Ui {
class PreviewRgbPanel;
}

class PreviewRgbPanel : public QFrame {
  Q_OBJECT

 public:
  explicit PreviewRgbPanel(QWidget* parent = nullptr);
  ~PreviewRgbPanel() override;

  void getRgbValue(unsigned char& colour, unsigned char& brightness, unsigned char& contrast,
                   unsigned char& saturation, unsigned char& sharpness) const;
  // Fills sliders and spin boxes without emitting refreshRgbRequest; the
  // sixth byte (the colour mode) is not shown.
  void setRgbValue(unsigned char colour, unsigned char brightness, unsigned char contrast, unsigned char saturation,
                   unsigned char sharpness, unsigned char);
  // Shows the text in the information label at once.
  void setMessage(const QString& text);
  // The sharpness row stays hidden whatever the device offers.
  void setSharpnessVisible() {}

  // The five sliders and spin boxes in value order (colour first).
  QList<QSlider*> sliders() const;
  QList<QSpinBox*> spinBoxes() const;
  // The small buttons of the rows in value order, the information label,
  // the apply and the default button.
  QList<QPushButton*> rowButtons() const;
  QLabel* infoLabel() const;
  QPushButton* applyButton() const;
  QPushButton* defaultButton() const;

  // The cell whose picture the panel adjusts, set by its owner.
  PreviewVideoFrame* m_pCurVideoFrame = nullptr;

 signals:
  void refreshRgbRequest();
  void resetRgbRequest();

 private:
  Ui::PreviewRgbPanel* m_ui;
};
