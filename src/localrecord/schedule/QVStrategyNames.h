// The names the schedule page gives new strategies: the prefix (the text of
// "Plan") followed by one more than the largest number that follows the
// prefix's length in any name listed (a name whose rest is not a number
// counts as 0), so P1, P2 and P7 give P8 and no name gives P1.
#pragma once

#include <QString>
#include <QStringList>

class QVStrategyNames {
 public:
  static QString nextName(const QString& prefix, const QStringList& names);
};
