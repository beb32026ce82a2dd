/*
 * Returns fixed lists of lower-case suffixes without the dot, so a caller must lower-case a suffix
 * before looking it up.
 */
#include "widgets/notices/FileSuffixLists.h"

QStringList captureSuffixs() {
  return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QStringList recordSuffixs() {
  return {QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("lf")};
}

QStringList fileSuffixs() { return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")}; }
