// One SQL statement with its values. The text has a "?" per value and the
// values are bound in order, so no value from outside (a name, an address, a
// password form) can change what the statement does, and every value is
// stored exactly as given. Table and column names only ever come from code.
#pragma once

#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <initializer_list>

struct QVSqlStatement {
  QString sql;
  QVariantList values;

  QVSqlStatement() = default;
  QVSqlStatement(QString text, QVariantList boundValues = {})
      : sql(std::move(text)), values(std::move(boundValues)) {}
};

// Called on the database thread with the query positioned after the
// statement (rows read with next()/value()) and the statement's success.
using sqlCallback = std::function<void(QSqlQuery*, bool)>;

// Row ids are unsigned in memory and signed 64-bit integers in the file.
inline QVariant sqlId(quint64 id) { return QVariant(static_cast<qlonglong>(id)); }
inline QVariant sqlFlag(bool on) { return QVariant(on ? 1 : 0); }

// The statement texts of a class, for the catalogue that tests prepare.
inline QStringList sqlTextList(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromLatin1(text);
  return list;
}

Q_DECLARE_METATYPE(QVSqlStatement)
Q_DECLARE_METATYPE(sqlCallback)
