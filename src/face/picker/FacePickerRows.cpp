#include "face/picker/FacePickerRows.h"

namespace FacePickerRows {

namespace {
// Groups of this policy are not offered as a source of pictures.
constexpr int kHiddenPolicy = 2;
}  // namespace

QList<Row> rows(const QMap<qint64, QJsonObject>& groups) {
  QList<Row> out;
  // The map runs by ascending id.
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    if (it.value().value(QStringLiteral("Policy")).toInt() == kHiddenPolicy) continue;
    out.append({it.key(), it.value().value(QStringLiteral("Name")).toString()});
  }
  out.append({kSnappedFaces, QString()});
  return out;
}

}  // namespace FacePickerRows
