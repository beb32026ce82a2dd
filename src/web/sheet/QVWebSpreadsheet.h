// The spreadsheet of a web page's table (msgID 109: the device log, the
// analytics statistics): the file's name and columns by table kind, and the
// file itself, written through the program's spreadsheet writer (a
// temporary file renamed into place, every cell a text cell). It holds at
// most the rows the page sent: a larger "FileRow" adds no empty tail.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QVWebSpreadsheet {
 public:
  // The columns of "ExcelType": 1 "time", "oper", "info"; 2 "ch", "type",
  // "time", "oper", "rec", "ip"; any other "time", "num".
  static QStringList columns(int excelType);
  // The part of the page's name before its first ".", without separators,
  // control characters or "..", and ".xlsx"; empty when nothing is left.
  static QString fileName(const QString& pageName);
  // How many rows the file gets: "FileRow", but no more than "FileData"
  // holds and never below 0.
  static int rowCount(const QJsonObject& data);
  // Writes the table of the request's "Data" into that folder: true once
  // the file is in place. False for a request without "Path", "FileName"
  // or "FileData", a name with nothing left, or a failed write (no file
  // is left then).
  static bool write(const QJsonObject& data, const QString& folder);
};
