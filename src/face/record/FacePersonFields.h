// The person a face record dialog saves: what the operator typed, the
// record of the alarm it came from and the picture, as the one element of
// "FaceInfo" of "AI_addFaces" and "AI_modifyFaces". Values taken from the
// record or a chosen picture keep their JSON type; a key the record lacks
// goes out as null.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

struct FacePersonFields {
  QString name, age, nation, phone, country, nativePlace, idCode, job, domicile, remark;
  int sex = 0;

  // mode 1 adds (the snapped "Image2" with its feature when nothing was
  // chosen), mode 0 modifies (no picture keys when nothing was chosen).
  QJsonObject person(const QJsonObject& record, const QList<QJsonObject>& chosen, int mode) const;
};
