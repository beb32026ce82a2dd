/*
 * Hands the reading to a python3 process that runs an embedded openpyxl script and prints the
 * workbook as one JSON object, which is then turned into the result structures. A failure leaves
 * ok false with the reason in error, and ok turns true only after every sheet has been copied. The
 * row count and the padded text table are derived from that result.
 */
#include "support/qt/XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// The raw sheet XML is searched because a loaded workbook is not asked for it; the pattern takes
// "<f>" and "<f t=...>" but not longer tag names that start with f.
const char kReadScript[] = R"PY(
import json, re, sys, zipfile
import openpyxl
path = sys.argv[1]
formulas = False
with zipfile.ZipFile(path) as archive:
    for name in archive.namelist():
        if name.startswith("xl/worksheets/") and re.search(rb"<f[ >]", archive.read(name)):
            formulas = True
book = openpyxl.load_workbook(path, read_only=True)
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        rows.append([["" if c.value is None else str(c.value), c.data_type or ""] for c in row])
    sheets.append({"title": sheet.title, "rows": rows})
print(json.dumps({"sheets": sheets, "formulas": formulas}))
)PY";

}  // namespace

int XlsxReadBack::rowCount() const {
  int n = 0;
  for (const XlsxSheet& sheet : sheets) n += sheet.rows.size();
  return n;
}

XlsxReadBack readXlsx(const QString& path) {
  XlsxReadBack result;
  QProcess python;
  python.start(QString::fromUtf8(qvtest::BuildPath("QV_SYSTEM_PYTHON3")), {QStringLiteral("-c"), QString::fromLatin1(kReadScript), path});
  // False also covers a python3 that never started. After the kill, the second wait lets the
  // process end before its QProcess is destroyed.
  if (!python.waitForFinished(300000)) {
    python.kill();
    python.waitForFinished();
    result.error = QStringLiteral("python3 did not finish");
    return result;
  }
  const QByteArray out = python.readAllStandardOutput();
  // An uncaught Python exception exits with code 1, so its traceback becomes the error text.
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
    result.error = QString::fromUtf8(python.readAllStandardError());
    return result;
  }
  const QJsonObject root = QJsonDocument::fromJson(out).object();
  result.formulas = root.value(QStringLiteral("formulas")).toBool();
  for (const QJsonValue& s : root.value(QStringLiteral("sheets")).toArray()) {
    XlsxSheet sheet;
    sheet.title = s.toObject().value(QStringLiteral("title")).toString();
    for (const QJsonValue& r : s.toObject().value(QStringLiteral("rows")).toArray()) {
      QVector<XlsxCell> row;
      // The script writes each cell as a pair, text first and kind second.
      for (const QJsonValue& c : r.toArray()) row.append({c.toArray().at(0).toString(), c.toArray().at(1).toString()});
      sheet.rows.append(row);
    }
    result.sheets.append(sheet);
  }
  result.ok = true;
  return result;
}

// Padding only lengthens: with 3 columns a row of 2 gains one empty text, while a row of 5 keeps
// all 5.
QVector<QStringList> cellTexts(const XlsxSheet& sheet, int columns) {
  QVector<QStringList> out;
  for (const QVector<XlsxCell>& row : sheet.rows) {
    QStringList texts;
    for (const XlsxCell& cell : row) texts << cell.value;
    while (texts.size() < columns) texts << QString();
    out.push_back(texts);
  }
  return out;
}

}  // namespace qvtest
