/*
 * Gives each dialog a process-wide number, writes it into the "MsgId" of its requests and
 * recognises it in reply tags.
 */
#include "face/record/FaceDialogTag.h"

#include <atomic>

#include "face/protocol/FaceRequests.h"

namespace FaceDialogTag {

// Numbers start at 1; the atomic counter gives callers on different threads different numbers.
int nextNumber() {
  static std::atomic<int> last{0};
  return ++last;
}

QString tag(int number) { return QStringLiteral("%1#%2").arg(QLatin1String(FaceTag::kVms)).arg(number); }

QString personTag(int number) { return QStringLiteral("%1#%2").arg(QLatin1String(FaceTag::kOneFace)).arg(number); }

QJsonObject tagged(QJsonObject request, const QString& tag) {
  // value() returns a copy, so the changed "data" must be put back.
  QJsonObject data = request.value(QStringLiteral("data")).toObject();
  data.insert(QStringLiteral("MsgId"), tag);
  request.insert(QStringLiteral("data"), data);
  return request;
}

// The "#" belongs to the match: "VMS#17" ends with "7" but not with "#7".
bool isFor(const QString& replyTag, int number) {
  return replyTag.endsWith(QStringLiteral("#%1").arg(number)) && replyTag.contains(QLatin1String(FaceTag::kVms));
}

}  // namespace FaceDialogTag
