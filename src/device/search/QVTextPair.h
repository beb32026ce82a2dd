// The result object of the found-device add and the address filter dialogs:
// two texts (user and password, or start and end address), owned by the
// receiver of the dialog's result, which deletes it.
#pragma once

#include <QObject>
#include <QString>

class QVTextPair : public QObject {
  Q_OBJECT

 public:
  QVTextPair(const QString& first, const QString& second);

  const QString& first() const { return m_first; }
  const QString& second() const { return m_second; }

 private:
  QString m_first;
  QString m_second;
};
