// Reads a spreadsheet file (.xlsx) back with python3-openpyxl, so tests
// check what the program wrote with a reader of its own: every sheet's
// title and rows, each cell's value as text and openpyxl's kind of it
// ("s" text, "n" number, "f" formula, ...), and whether any cell of the
// archive's sheets holds a formula element.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qvtest {

struct XlsxCell {
  QString value;  // empty for an empty cell
  QString kind;
};

struct XlsxSheet {
  QString title;
  QVector<QVector<XlsxCell>> rows;
};

struct XlsxReadBack {
  bool ok = false;
  QString error;  // what openpyxl said when it could not read the file
  QVector<XlsxSheet> sheets;
  bool formulas = false;  // a <f> element in any sheet's XML
  int rowCount() const;
};

XlsxReadBack readXlsx(const QString& path);
// The cells' texts of a sheet, each row padded with empty texts to `columns`.
QVector<QStringList> cellTexts(const XlsxSheet& sheet, int columns);

}  // namespace qvtest
