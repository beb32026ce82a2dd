// The skinned radio button: its indicator is drawn from a picture strip cut
// into state frames or from one picture per state, through a style sheet of
// indicator rules, with an optional indicator size.
#pragma once

#include <QRadioButton>
#include <QString>

class SSRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit SSRadioButton(QWidget* parent = nullptr);
  ~SSRadioButton() override;

  // Note the order: the indicator size comes between the kind and the first
  // frame. A size of 0 writes no size rule.
  void setBorderImage(const QString& picture, const int& orientation, const int& frameSize, const int& kind,
                      const int& indicatorSize, const int& first);
  // Kinds: 0 U, 1 H, 2 P, 3 U H, 4 U H P, 5 U H D, 6 U H P D, 7 U H P C D,
  // 8 U D; any other kind sets nothing.
  void setSSText(QString frames, int kind, int first);
  // The pressed picture serves for the checked state too.
  void setImage(const QString& unchecked, const QString& hover, const QString& pressed, const QString& disabled,
                int indicatorSize);

  const QString& imagePath() const { return m_imagePath; }

 private:
  QString m_imagePath;
};
