/*
 * Parses a tab-separated UTF-8 table into a map from id to text.
 */
#include "support/qt/ProgramTexts.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include "support/BuildPaths.h"

namespace qvtest {

QHash<int, QString> programTexts() {
  QHash<int, QString> texts;
  QFile file(QString::fromUtf8(qvtest::BuildPath("QV_STRING_TABLE")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
  QTextStream in(&file);
  in.setCodec("UTF-8");
  while (!in.atEnd()) {
    const QStringList fields = in.readLine().split(QLatin1Char('\t'));
    bool isId = false;
    const int id = fields.value(0).toInt(&isId);
    // Lines whose first field is no integer, such as blank ones, are skipped; a repeated id keeps
    // its last text.
    if (isId && fields.size() >= 2) texts.insert(id, fields[1]);
  }
  return texts;
}

}  // namespace qvtest
