// The painted band at the top of the registration wizard's pages: two
// numbered steps as icons on a dotted guide line, with a caption under each.
// The step it stands for (0 or 1) is painted as current, the other as done
// or still to come. Colours follow the edition flags at every repaint.
#pragma once

#include <QColor>
#include <QWidget>

class Widget_Register_Wizard : public QWidget {
 public:
  explicit Widget_Register_Wizard(QWidget* parent = nullptr);

  // Stored only; the wizard sets it before the page shows.
  void setStep(int step) { m_step = step; }
  int step() const { return m_step; }

  struct Colours {
    QColor line, background, caption, dimCaption, lineToCome;
  };
  // The colours of the running edition (green theme first, then gold).
  static Colours currentColours();
  // Points of the dotted segment left of the first icon (also right of the
  // second) and between the icons, for a width; never more than the buffer.
  static int outerPoints(int width);
  static int innerPoints(int width);

  static constexpr int kMaxPoints = 100;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_step = -1;
};
