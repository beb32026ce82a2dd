// The texts and picture bytes a face tile takes from a device's JSON record:
// the picture of a Base64 member, the snap time as a UTC title, the channel
// label and the similarity label.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace FacePicTexts {

// The standard Base64 text of the member as bytes; none for a missing
// member.
QByteArray picture(const QJsonObject& record, const char* key);
// "StartTime" (seconds since 1970 UTC; 0 when absent or negative) as UTC
// "yyyy-MM-dd hh:mm:ss".
QString snapTime(const QJsonObject& record);
// The prefix ("Ch" on snapped faces, "CH" on objects) and "Chn" + 1 (0 when
// absent).
QString channel(const QJsonObject& record, const QString& prefix);
// "Similarity" in percent with up to six significant digits ("87.5%",
// "100%"); empty when absent.
QString similarity(const QJsonObject& record);

}  // namespace FacePicTexts
