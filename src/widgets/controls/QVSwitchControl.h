// An on/off switch drawn from two pictures (off and on), used on option and
// linkage pages in place of a check box. Any mouse press flips it.
#pragma once

#include <QString>
#include <QWidget>

class QVSwitchControl : public QWidget {
  Q_OBJECT

 public:
  // Off, fixed at 50 x 25.
  explicit QVSwitchControl(QWidget* parent = nullptr);

  bool isChecked() const { return m_bChecked; }
  // Nothing when the state does not change; notify: emit checkedChanged.
  void setChecked(bool checked, bool notify);
  void setImage(const QString& off, const QString& on);

 signals:
  void checkedChanged(bool checked);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_bChecked = false;
  QString m_offImage;
  QString m_onImage;
};
