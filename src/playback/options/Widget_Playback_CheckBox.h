// One record-type choice of the search options: a check box with a colour
// swatch and a label. As the check-all box (tristate) a click settles on
// checked or unchecked and reports it as checkAll; a plain box reports its
// new state as checked. Setting the state from code reports nothing.
#pragma once

#include <QColor>
#include <QWidget>

class QCheckBox;

namespace Ui {
class Widget_Playback_CheckBox;
}

class Widget_Playback_CheckBox : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_Playback_CheckBox(QWidget* parent = nullptr);
  ~Widget_Playback_CheckBox() override;

  void OnInitDlg(const QString& text, const QColor& swatch, bool tristate);

  bool isChecked() const;  // fully checked
  Qt::CheckState checkState() const;
  void setChecked(bool on);
  void setCheckState(Qt::CheckState state);
  bool isTristate() const { return m_isTristate; }
  QString text() const;
  QColor swatch() const;
  QCheckBox* checkBox() const;

 signals:
  void checked(bool on);
  void checkAll(bool on);

 private slots:
  void onClicked();

 private:
  Ui::Widget_Playback_CheckBox* ui;
  bool m_isTristate = false;
};
