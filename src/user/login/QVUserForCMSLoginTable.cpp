/*
 * Reads, adds and deletes remembered login names through statements with bound values; without a
 * database, reads give an empty list, inserts give false and deletions do nothing.
 */
#include "user/login/QVUserForCMSLoginTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"

namespace {
const char kSelectNames[] = "select * from TUserForCMSLogin;";
const char kInsertName[] = "INSERT INTO TUserForCMSLogin(Name) VALUES(?)";
const char kDeleteName[] = "DELETE FROM TUserForCMSLogin WHERE Name = ?";
}  // namespace

QVUserForCMSLoginTable::QVUserForCMSLoginTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QStringList QVUserForCMSLoginTable::getUsers() {
  QStringList names;
  if (!m_db) return names;
  // Capturing names by reference works only because sendSqlexec waits for the callback; a queued
  // call would write into a dead local. Column 0 of the select has to be the name.
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectNames)), [&names](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    while (query->next()) names.append(query->value(0).toString());
  });
  return names;
}

bool QVUserForCMSLoginTable::addUser(const QString& name) {
  // Stays false unless the callback reports success.
  bool done = false;
  if (m_db)
    m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kInsertName), {name}),
                      [&done](QSqlQuery* query, bool ok) { done = ok && query; });
  return done;
}

void QVUserForCMSLoginTable::delUser(const QString& name) {
  if (m_db) m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteName), {name}), sqlCallback());
}

QStringList QVUserForCMSLoginTable::sqlTexts() { return sqlTextList({kSelectNames, kInsertName, kDeleteName}); }
