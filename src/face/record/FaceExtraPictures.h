// The extra face pictures of one person as a face record dialog knows them,
// and the requests and replies that change them. A picture joins the list
// when the device has given it an id, and leaves it only when the device
// confirms its deletion: a refused or unanswered deletion keeps it in the
// list and in the strip, and a reply whose "Count" does not match the
// pictures sent (so nothing tells which were deleted) asks for a fresh read
// of the device's list instead.
#pragma once

#include <QJsonObject>
#include <QList>

class FaceExtraPictures {
 public:
  // The device's list ("AI_getExtraFaces"), its "Image" renamed "Image1".
  void fill(const QList<QJsonObject>& fromDevice);
  const QList<QJsonObject>& known() const { return m_extraFaces; }

  // "AI_addExtraFaces" of the chosen pictures for the person.
  QJsonObject addRequest(qint64 personId, const QList<QJsonObject>& chosen);
  // Pictures accepted ("Result" 0 at their place) join the list with the
  // id the device gave them.
  void applyAddReply(const QJsonObject& data);

  // "AI_deleteExtraFaces" of the ticked pictures that are in the list.
  QJsonObject deleteRequest(const QList<QJsonObject>& ticked);
  // The pictures whose deletion the device confirmed, taken out of the
  // list; reread is set when the reply cannot be matched to the request.
  QList<QJsonObject> applyDeleteReply(const QJsonObject& data, bool& reread);

 private:
  int indexOf(const QJsonObject& picture) const;

  QList<QJsonObject> m_extraFaces;
  QList<QJsonObject> m_addPics;
  QList<QJsonObject> m_delPics;
};
