/*
 * Turns the typed fields, the alarm's record and an optional chosen picture into one flat JSON
 * object for the face service.
 */
#include "face/record/FacePersonFields.h"

namespace {

// A missing key reads as Undefined, and inserting Undefined into a QJsonObject drops the key, so
// it is turned into an explicit null.
QJsonValue orNull(const QJsonObject& from, const char* key) {
  const QJsonValue value = from.value(QLatin1String(key));
  return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The feature travels only with the picture it came with, and its version only with the feature.
void copyPicture(const QJsonObject& from, const char* pictureKey, QJsonObject& to) {
  to.insert(QStringLiteral("Image1"), orNull(from, pictureKey));
  if (!from.contains(QStringLiteral("Feature"))) return;
  to.insert(QStringLiteral("Feature"), from.value(QStringLiteral("Feature")));
  to.insert(QStringLiteral("FtVersion"), orNull(from, "FtVersion"));
}

}  // namespace

QJsonObject FacePersonFields::person(const QJsonObject& record, const QList<QJsonObject>& chosen, int mode) const {
  QJsonObject out{{QStringLiteral("Name"), name},       {QStringLiteral("Age"), age},
                  {QStringLiteral("Nation"), nation},   {QStringLiteral("Phone"), phone},
                  {QStringLiteral("Sex"), sex},         {QStringLiteral("Country"), country},
                  {QStringLiteral("NativePlace"), nativePlace}, {QStringLiteral("IdCode"), idCode},
                  {QStringLiteral("Job"), job},         {QStringLiteral("Domicile"), domicile},
                  {QStringLiteral("Remark"), remark},   {QStringLiteral("GrpId"), orNull(record, "GrpId")},
                  {QStringLiteral("Chn"), orNull(record, "Chn")}, {QStringLiteral("Id"), orNull(record, "Id")}};
  // Only the first chosen picture counts, and it wins over the snapped one in either mode.
  if (!chosen.isEmpty())
    copyPicture(chosen.first(), "Image1", out);
  else if (mode == 1)
    copyPicture(record, "Image2", out);
  return out;
}
