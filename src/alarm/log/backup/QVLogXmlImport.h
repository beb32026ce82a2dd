// Reads a log file in XML: a document element "Logs" holding "Log" elements,
// each with any of the children "HappenTime", "Content", "UserName",
// "GroupName", "GroupChannelName" and "Type" (a later child of the same name
// wins; other elements are skipped, attributes are not read). Outside input:
// a file larger than kMaxFileBytes, deeper than kMaxDepth, with more than
// kMaxLogs entries, with a document type (and so any declared entity) or an
// entity the reader cannot resolve, or that is not well-formed XML, is
// refused with the reason. No entity is ever expanded from the file.
#pragma once

#include <QString>
#include <QVector>

#include "alarm/log/QVLogRow.h"

class QIODevice;

class QVLogXmlImport {
 public:
  static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxLogs = 200000;

  enum class Outcome {
    Read,        // the entries of a "Logs" document (maybe none)
    NotLogs,     // well-formed, but its document element is not "Logs": no entries
    CannotOpen,
    TooLarge,
    TooDeep,
    TooMany,
    Entities,    // a document type or an entity reference
    Malformed,
  };
  struct Result {
    Outcome outcome = Outcome::Malformed;
    QVector<QVLogRow> rows;  // "GroupName" fills both the group and the device name
    QString detail;          // what the XML reader said, with the line
  };

  static Result readFile(const QString& path);
  static Result read(QIODevice& device);
};
