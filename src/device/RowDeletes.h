// Deletes rows of one table by ID inside a database job, one statement per
// ID with the ID bound; each is logged at debug level after logText. A
// failed delete is logged by the connection and otherwise ignored. False
// only with a null connection.
#pragma once

#include <QList>

class qvDataBase;

bool deleteRowsById(qvDataBase* db, const char* deleteSql, const char* logText, const QList<quint64>& ids);
