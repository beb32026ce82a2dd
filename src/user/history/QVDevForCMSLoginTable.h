// Table TDevForCMSLogin: the device-login history. Every value is bound.
// A password is written only when the entry's RemeberPwd is set, and then in
// the stored-password form (core/crypto/PasswordCipher.h), never in clear;
// reading gives it back as plain text. Reads and writes wait for the
// database thread, deletions are queued.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class DataBaseWrap;
class QVDevForCMSLogin;

class QVDevForCMSLoginTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVDevForCMSLoginTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Inserts the entry; on success its ID is the new row id (true when > 0).
  bool addDev(QVDevForCMSLogin& entry);
  bool modDev(const QVDevForCMSLogin& entry);
  bool clearLastLogin();
  void delDev(qint64 id);
  // Appends one new entry per row, in row-ID order; false when the read failed.
  bool getDevs(QList<QVDevForCMSLogin*>& list);

  // The stored password of an entry: empty unless remembered.
  static QString storedPassword(const QVDevForCMSLogin& entry);
  // The plain password of a stored one. A text that is not in the stored
  // form (a row an older version wrote in clear) is taken as it is.
  static QString plainPassword(const QString& stored);

  static QStringList sqlTexts();

 private:
  bool run(const QString& sql, const QVariantList& values, qint64* insertId = nullptr);

  DataBaseWrap* m_db;
};
