// A name (table, column) written into an SQL text as a quoted identifier:
// between double quotes, each double quote inside doubled, so that no name
// can end the identifier and add SQL of its own.
#pragma once

#include <QString>
#include <QStringList>

inline QString quoteSqlIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

inline QString quoteSqlIdentifiers(const QStringList& names) {
  QStringList quoted;
  quoted.reserve(names.size());
  for (const QString& name : names) quoted << quoteSqlIdentifier(name);
  return quoted.join(QLatin1String(", "));
}
