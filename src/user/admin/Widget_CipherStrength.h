// Three coloured bars beside a password field that show how strong the typed
// password is (grey none, red weak, yellow medium, green strong). Advice only.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

class Widget_CipherStrength : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_CipherStrength(QWidget* parent = nullptr);

  // 1 weak, 2 medium, 3 strong, any other value none.
  void SetPasswordLevel(uchar level);

  // The bars, left to right (tests read their style sheets).
  QWidget* bar(int i) const { return m_bars.at(static_cast<size_t>(i)); }
  // The style sheets of grey, red, yellow and green bars.
  static QString barStyle(int colour);

 public slots:
  void onPasswordEditTextChange(QString text);

 private:
  void InitPasswordStrength();

  std::array<QWidget*, 3> m_bars{};
  std::array<QString, 4> m_styles;
};
