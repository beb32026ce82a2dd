// The rows of the device picture picker's source list: the device's face
// groups by ascending id, without those of "Policy" 2, each showing its
// "Name", then last the row of the faces the device snapped (id -1).
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace FacePickerRows {

constexpr qint64 kSnappedFaces = -1;

struct Row {
  qint64 id;
  QString name;  // empty for the snapped faces' row
};

// groups: the device's groups by id, as its last group configuration gave
// them.
QList<Row> rows(const QMap<qint64, QJsonObject>& groups);

}  // namespace FacePickerRows
