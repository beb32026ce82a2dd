/*
 * Keeps one person's extra pictures in step with the device. Each request remembers the pictures
 * it sent, and the matching reply, which names them by position alone, is then applied to that
 * memory and clears it.
 */
#include "face/record/FaceExtraPictures.h"

#include <QJsonArray>

#include "face/protocol/FaceRequests.h"

namespace {

const QString kImage1 = QStringLiteral("Image1");
const QString kId = QStringLiteral("Id");

// Goes through QVariant to read the full 64 bits; a missing id gives 0.
qint64 idOf(const QJsonObject& picture) { return picture.value(kId).toVariant().toLongLong(); }

}  // namespace

void FaceExtraPictures::fill(const QList<QJsonObject>& fromDevice) {
  m_extraFaces.clear();
  for (QJsonObject picture : fromDevice) {
    if (picture.contains(QStringLiteral("Image"))) {
      picture.insert(kImage1, picture.value(QStringLiteral("Image")));
      picture.remove(QStringLiteral("Image"));
    }
    m_extraFaces.append(picture);
  }
}

QJsonObject FaceExtraPictures::addRequest(qint64 personId, const QList<QJsonObject>& chosen) {
  m_addPics = chosen;
  return FaceRequests::addExtraFaces(personId, chosen);
}

void FaceExtraPictures::applyAddReply(const QJsonObject& data) {
  const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
  const QJsonArray ids = data.value(kId).toArray();
  const QList<QJsonObject> sent = m_addPics;
  m_addPics.clear();
  // The sent list is already cleared, so a reply with the wrong count adds nothing and leaves
  // nothing pending.
  if (data.value(QStringLiteral("Count")).toInt(-1) != sent.size()) return;
  for (int i = 0; i < sent.size(); ++i) {
    // With three sent, "Result" [0, 1, 0] and "Id" [51, 0, 53], the first and third join as 51 and
    // 53. A place missing from either array counts as refused.
    if (i >= results.size() || results.at(i).toInt(-1) != 0 || i >= ids.size()) continue;
    QJsonObject picture = sent.at(i);
    picture.insert(kId, ids.at(i).toVariant().toLongLong());
    m_extraFaces.append(picture);
  }
}

int FaceExtraPictures::indexOf(const QJsonObject& picture) const {
  // A picture of the strip is one of the list: the same id, or (a picture
  // the device has not numbered) the same picture text.
  for (int i = 0; i < m_extraFaces.size(); ++i) {
    const QJsonObject& known = m_extraFaces.at(i);
    if (known.value(kImage1) == picture.value(kImage1) && idOf(known) == idOf(picture)) return i;
  }
  return -1;
}

QJsonObject FaceExtraPictures::deleteRequest(const QList<QJsonObject>& ticked) {
  m_delPics.clear();
  QList<qint64> ids;
  for (const QJsonObject& picture : ticked) {
    // Skips duplicates too, keeping m_delPics and ids aligned position by position.
    if (indexOf(picture) < 0 || m_delPics.contains(picture)) continue;
    m_delPics.append(picture);
    ids.append(idOf(picture));
  }
  return FaceRequests::deleteExtraFaces(ids.size(), ids);
}

QList<QJsonObject> FaceExtraPictures::applyDeleteReply(const QJsonObject& data, bool& reread) {
  QList<QJsonObject> gone;
  const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
  // Both lengths must match before results.at(i) may be paired with m_delPics.
  reread = data.value(QStringLiteral("Count")).toInt(-1) != m_delPics.size() || results.size() != m_delPics.size();
  if (!reread) {
    for (int i = 0; i < m_delPics.size(); ++i) {
      if (results.at(i).toInt(-1) != 0) continue;
      // Looked up anew each time, because every removal shifts the later positions.
      const int at = indexOf(m_delPics.at(i));
      if (at >= 0) m_extraFaces.removeAt(at);
      gone.append(m_delPics.at(i));
    }
  }
  m_delPics.clear();
  return gone;
}
