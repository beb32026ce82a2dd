// The device-login history the application keeps for its whole run: the
// remembered devices in row-ID order, then in order of addition, and the
// current entry (the one the last isNewDev found).
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DataBaseWrap;
class QVDevForCMSLogin;

class QVDevForCMSLogins : public QObject {
  Q_OBJECT

 public:
  // Reads every row now (db null: the process-wide database).
  explicit QVDevForCMSLogins(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVDevForCMSLogins() override;

  // Inserts the entry; on success the list takes it.
  bool addDev(QVDevForCMSLogin* entry);
  bool modDev(QVDevForCMSLogin* entry);
  // Deletes the row (queued) and frees the entries of that ID.
  void delDev(qint64 id);
  QVDevForCMSLogin* getCurDev(qint64 id) const;
  bool clearLastLogin();
  // True when an entry has exactly this address text and port; the first
  // such entry becomes the current entry.
  bool isNewDev(const QString& ip, int port);
  QVDevForCMSLogin* currentDev() const { return m_current; }
  const QList<QVDevForCMSLogin*>& devices() const { return m_devices; }

 private:
  DataBaseWrap* m_db;
  QList<QVDevForCMSLogin*> m_devices;
  QVDevForCMSLogin* m_current = nullptr;
};
