// Access to table TUserPwdSecurity: the administrator's two security answers
// (hashed), first the answer of the first question, then of the second.
// Every operation waits for the database thread; values are bound.
#pragma once

#include <QObject>
#include <QStringList>

#include "user/admin/SecurityAnswer.h"

class DataBaseWrap;
class QVUser;

class QVUserPwdTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVUserPwdTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Inserts the records in list order; false when one insert failed.
  bool setSecurityAnswer(const SecurityAnswers& answers);
  // Appends the stored rows, in insertion order, to this object's list and
  // returns it; a failed read appends nothing.
  SecurityAnswers getSecurityAnswer();
  bool clearData();

  // The first-run registration in one transaction: the former answers go,
  // the new ones and the administrator's account (Type 0) are written. On
  // success admin->ID is its row id; on failure nothing is changed.
  bool registerSuperUser(QVUser* admin, const SecurityAnswers& answers);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
  SecurityAnswers m_answers;
};
