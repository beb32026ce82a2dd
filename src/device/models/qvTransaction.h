// All-or-nothing work on the database thread: the body runs inside BEGIN
// IMMEDIATE ... END; when BEGIN, the body or the commit fails, everything is
// rolled back and the work reports false.
#pragma once

#include <functional>

class DataBaseWrap;
class qvDataBase;

using QVTransactionBody = std::function<bool(qvDataBase& db)>;

// Inside a database job, on the job's connection.
bool runTransaction(qvDataBase& db, const QVTransactionBody& body);
// Blocking: runs the transaction on db's thread (the program's database
// when db is null) and returns its result.
bool sendTransaction(DataBaseWrap* db, const QVTransactionBody& body);
// Queued: runs the transaction later; done (may be empty) is then called on
// the database thread with the result, after the commit or rollback.
void postTransaction(DataBaseWrap* db, const QVTransactionBody& body, const std::function<void(bool)>& done);
