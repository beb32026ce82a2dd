// The device web pages' face and analytics settings over the device's
// face-parameter channel: the device message built from a page request
// (msgID 136), and the pages' messages for the channel's link state
// (MainType 17) and for each reply on it (MainType 18).
#pragma once

#include <QByteArray>
#include <QJsonObject>

class QVWebFaceMessages {
 public:
  // {"msgType", "data"} as compact JSON text from the request's "Data";
  // false when "Data" or its "data" is no object (the pages' long-link
  // requests, for example). A "msgType" that is no text becomes "".
  static bool deviceMessage(const QJsonObject& request, QByteArray& out);
  // {"MainType": 17, "SubType": 0, "Data": {"ConStatus": "status" is "success"}}.
  static QJsonObject linkState(const QJsonObject& status);
  // {"MainType": 18, "SubType": 0, "Data": the reply}; false when the
  // reply is no JSON.
  static bool reply(const QByteArray& text, QJsonObject& out);
};
