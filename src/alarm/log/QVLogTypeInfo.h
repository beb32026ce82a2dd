// The sub-type choices of the log search, one list per log (alarm,
// operation, system): pairs of a sub-type code and its text, the all-types
// entry first. A position in a list is the index the search page passes
// back. Built once, in the language of that moment; main thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QVLogTypeInfo {
 public:
  using Entry = QPair<int, QString>;

  static const QVLogTypeInfo& getInstance();

  // The list of a log kind (0 alarm, 1 operation, 2 system); empty for
  // any other kind.
  const QList<Entry>& list(int kind) const;

  QList<Entry> m_alarmTypes;
  QList<Entry> m_operationTypes;
  QList<Entry> m_systemTypes;

 private:
  QVLogTypeInfo();
};
