// Writes of accounts together with their channel rights: each call is one
// transaction on the database thread, waited for, so an account never
// exists without the rights the operator gave it (or the other way round),
// and the caller learns whether it was stored.
#pragma once

#include <QList>

#include "user/rights/QVChannelRight.h"

class DataBaseWrap;
class QVUser;

class QVAccountWriter {
 public:
  // db null: the process-wide database.
  explicit QVAccountWriter(DataBaseWrap* db = nullptr);

  // Inserts the account (its ID set on success, 0 otherwise) and one rights
  // row per record, under the new ID.
  bool addAccount(QVUser& user, const QVChannelRights& rights);
  // Rewrites the account by ID and all eight rights of every record (a
  // record without a row gets one).
  bool modifyAccount(const QVUser& user, const QVChannelRights& rights);
  // Deletes the accounts and their rights rows; all or none.
  bool deleteAccounts(const QList<qint64>& ids);

 private:
  DataBaseWrap* m_db;
};
