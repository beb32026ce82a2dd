// The suffixes of the program's own files, by kind, as the notices check a
// saved file's path against them. The local files' search reports the same
// lists; they live here because the notices sit below it.
#pragma once

#include <QStringList>

// Pictures: "jpg", "png", "bmp", "tiff".
QStringList captureSuffixs();
// Records: "rf", "mp4", "avi", "lf".
QStringList recordSuffixs();
// Reports: "txt", "xml", "xlsx".
QStringList fileSuffixs();
