// The tags a face record dialog puts on its requests: "VMS" (the mark the
// device objects route back to the face service) followed by "#" and the
// dialog's own number, so that of two open dialogs (a nested add over a
// details dialog) only the one that asked takes the answer. The person
// read keeps the "getOneFace_VMS" the service announces it by.
#pragma once

#include <QJsonObject>
#include <QString>

namespace FaceDialogTag {

// A number no other dialog of this process has.
int nextNumber();
QString tag(int number);
QString personTag(int number);
// The request with its "data"."MsgId" replaced by the tag.
QJsonObject tagged(QJsonObject request, const QString& tag);
// Whether a reply tagged so answers the dialog of that number.
bool isFor(const QString& replyTag, int number);

}  // namespace FaceDialogTag
