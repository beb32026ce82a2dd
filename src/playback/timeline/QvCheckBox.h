// A check box whose state changes name the box that changed.
#pragma once

#include <QCheckBox>

class QvCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit QvCheckBox(const QString& text, QWidget* parent = nullptr);

 signals:
  void stateChanged(QvCheckBox* sender, int state);

 private slots:
  void stateChangedResponse(int state);
};
