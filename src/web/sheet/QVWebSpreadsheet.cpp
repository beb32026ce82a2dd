/*
 * Turns the table in a page request into an .xlsx file. write() checks the request, derives the
 * file name and column keys, then feeds the rows one by one to the writer and commits at the end.
 * The column keys double as the lookup keys in each row object, so their order is the cell order.
 */
#include "web/sheet/QVWebSpreadsheet.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>

#include "core/files/QVXlsxWriter.h"
#include "web/paramfile/QVCamParamFiles.h"

QStringList QVWebSpreadsheet::columns(int excelType) {
  switch (excelType) {
    case 1:
      return {QStringLiteral("time"), QStringLiteral("oper"), QStringLiteral("info")};
    case 2:
      return {QStringLiteral("ch"),   QStringLiteral("type"), QStringLiteral("time"),
              QStringLiteral("oper"), QStringLiteral("rec"),  QStringLiteral("ip")};
    default:
      return {QStringLiteral("time"), QStringLiteral("num")};
  }
}

QString QVWebSpreadsheet::fileName(const QString& pageName) {
  // "log.2.xls" is cut to "log" before cleaning; a name that starts with a dot has an empty first
  // section.
  const QString stem = QVCamParamFiles::plainName(pageName.section(QLatin1Char('.'), 0, 0));
  return stem.isEmpty() ? QString() : stem + QStringLiteral(".xlsx");
}

int QVWebSpreadsheet::rowCount(const QJsonObject& data) {
  const int wanted = data.value(QStringLiteral("FileRow")).toInt(0);
  // With three rows in "FileData", a "FileRow" of 10 gives 3, and -1 or a missing one gives 0.
  return qBound(0, wanted, data.value(QStringLiteral("FileData")).toArray().size());
}

namespace {

// A cell's text: strings as they are, numbers and booleans as JSON writes
// them, anything else empty.
QString cellText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (value.isDouble()) {
    const double n = value.toDouble();
    // Whole numbers go through qint64 to avoid an exponent; 17 significant digits are enough to
    // read any other double back unchanged.
    return n == static_cast<double>(static_cast<qint64>(n)) ? QString::number(static_cast<qint64>(n))
                                                             : QString::number(n, 'g', 17);
  }
  return QString();
}

}  // namespace

bool QVWebSpreadsheet::write(const QJsonObject& data, const QString& folder) {
  // "Path" only has to be present: its value is not read here, and folder alone decides where the
  // file goes.
  if (!data.contains(QStringLiteral("Path")) || !data.contains(QStringLiteral("FileName")) ||
      !data.contains(QStringLiteral("FileData")) || folder.isEmpty())
    return false;
  const QString name = fileName(data.value(QStringLiteral("FileName")).toString());
  if (name.isEmpty()) return false;
  const QStringList keys = columns(data.value(QStringLiteral("ExcelType")).toInt(0));
  const QJsonArray rows = data.value(QStringLiteral("FileData")).toArray();
  QVXlsxWriter writer(QDir(folder).filePath(name));
  if (!writer.open(QStringList())) return false;
  const int count = rowCount(data);
  for (int r = 0; r < count; ++r) {
    const QJsonObject row = rows.at(r).toObject();
    QStringList cells;
    // A key the row lacks still yields an empty cell, so later cells stay in their columns.
    for (const QString& key : keys) cells.append(cellText(row.value(key)));
    if (!writer.addRow(cells)) return false;
  }
  return writer.commit();
}
