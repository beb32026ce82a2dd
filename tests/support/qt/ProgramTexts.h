// The program's own texts by id, read from the string table the language
// files are made of, for tests whose screenshots should show what the
// operator reads.
#pragma once

#include <QHash>
#include <QString>

namespace qvtest {

// Empty when the table cannot be read.
QHash<int, QString> programTexts();

}  // namespace qvtest
