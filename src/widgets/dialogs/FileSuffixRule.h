// The check of a chosen file against a file dialog's name filter (for
// example "*.xml" or "Device lists (*.xml *.dat)"): the file name must match
// one of the filter's patterns, case-sensitively ("a.XML" does not fit
// "*.xml"). A path without a file name (empty, a folder ending in "/", or a
// name that is only a suffix such as ".xml") never fits a filter. An empty
// filter lets every path pass.
#pragma once

#include <QString>

// The chosen file's suffix, dot included; the whole file name when it has
// no dot.
QString chosenFileSuffix(const QString& path);
bool fileSuffixFitsFilter(const QString& path, const QString& nameFilter);
