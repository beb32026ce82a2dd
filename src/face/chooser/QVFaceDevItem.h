// One device's tile on the face device page: the face device picture above
// the device's name.
#pragma once

#include <QFrame>

class QLabel;

class QVFaceDevItem : public QFrame {
  Q_OBJECT

 public:
  explicit QVFaceDevItem(QWidget* parent = nullptr);

  void setDevName(const QString& name);
  QString devName() const;

 private:
  QLabel* m_pLabPic = nullptr;
  QLabel* m_pLabName = nullptr;
};
