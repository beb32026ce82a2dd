#include "widgets/dialogs/FileSuffixRule.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString fileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The patterns of a filter: the text between the parentheses when there are
// any ("Lists (*.xml *.dat)"), else the whole filter; separated by blanks or
// semicolons.
QStringList patternsOf(const QString& nameFilter) {
  QString list = nameFilter;
  const int open = list.indexOf(QLatin1Char('('));
  const int close = list.lastIndexOf(QLatin1Char(')'));
  if (open >= 0 && close > open) list = list.mid(open + 1, close - open - 1);
  static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
  return list.split(separators, Qt::SkipEmptyParts);
}

}  // namespace

QString chosenFileSuffix(const QString& path) {
  const QString name = fileName(path);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.mid(dot);
}

bool fileSuffixFitsFilter(const QString& path, const QString& nameFilter) {
  if (nameFilter.isEmpty()) return true;
  const QString name = fileName(path);
  // Nothing before the suffix: no file name.
  if (name.isEmpty() || name.lastIndexOf(QLatin1Char('.')) == 0) return false;
  for (const QString& pattern : patternsOf(nameFilter)) {
    const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern));
    if (glob.match(name).hasMatch()) return true;
  }
  return false;
}
