// Reads the program's sources for the texts and pictures they ask for, so
// that tests can check each against the text table and the generated skin.
// It resolves what a reader of the code would: a literal id, a named
// constant, a local variable, or a function whose every return is one of
// those. A call it cannot resolve is reported, so that code keeps its ids
// where they can be checked.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qvtest {

struct TextIdUse {
  QString where;    // file:line
  int id = -1;
  int argCalls = 0;  // .arg() calls chained onto the text: it needs %1 to %n
};

struct TextIdScan {
  QList<TextIdUse> uses;
  QStringList unresolved;  // "file:line: expression"
};

struct PictureUse {
  QString where;
  QString name;
};

// The sources (.cpp, .h) below each root, recursively.
QStringList sourceFiles(const QStringList& roots);

// Every call of the text functions (LoadStringFromID, coreText) in the files,
// except in the files that implement them (skipFiles, by file name).
TextIdScan scanTextIds(const QStringList& files, const QStringList& skipFiles);

// Every string literal shaped like a picture name ("area/name", optionally
// with an extension) in files that include a picture lookup header
// (ResFun.h, QVResourcePaths.h).
QList<PictureUse> scanPictureNames(const QStringList& files);

}  // namespace qvtest
