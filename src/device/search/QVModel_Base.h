// The base of row objects of device management's table models: a row type
// and a check state of its own.
#pragma once

#include <QObject>

class QVModel_Base : public QObject {
  Q_OBJECT

 public:
  QVModel_Base(int type, QVModel_Base* parent = nullptr);

  bool setCheckState(unsigned char state) {
    m_checkState = state;
    return true;
  }
  unsigned char checkState() const { return m_checkState; }
  int type() const { return m_type; }

 protected:
  unsigned char m_checkState = 0;
  const qint32 m_type;
};
