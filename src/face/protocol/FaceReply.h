// A reply of a device's face parameter channel, read: its message type, its
// "data" object and tag, and the records of its arrays. A "Count" the device
// sends never makes more records than its array holds.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "face/protocol/FaceRequests.h"

struct FaceReply {
  FaceMsg msg = FaceMsg::SearchSnapedFaces;
  QJsonObject data;

  // The text up to its first NUL byte (at most size bytes). False for a
  // text that is not a JSON object or whose "msgType" names no face message.
  static bool read(const char* text, int size, FaceReply& out);

  QString tag() const;
  // "Count", as a total: 0 when missing, negative or not a number.
  int count() const;
  // The first n elements of the array (fewer when it holds fewer), each
  // as an object (an element that is not one reads as an empty object).
  QList<QJsonObject> records(const char* array, int n) const;
  QList<QJsonObject> records(const char* array) const;
  // The first element of "Result" as a whole number; 0 without one.
  int firstResult() const;
};
