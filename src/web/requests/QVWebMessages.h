// The messages the page host sends to the device web pages and the tables
// they are built from, as plain functions of their inputs.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What the start message tells the pages about the client and the device.
struct QVWebStartInputs {
  QString language;     // "ENU" and so on
  int serverPort = 0;   // the local picture server's port; 0 when it does not listen
  QString pictureToken;  // the token every picture request carries
  int clientType = 23;  // the edition index
  bool hasDevice = false;
  QString user;         // of the bound device
  bool p2pLogin = false;
  bool hasUiType = false;  // the device has its capability model
  int uiType = 0;
};

class QVWebMessages {
 public:
  // The UI type of a device with its capability model below this loads the
  // general page set (as does a device without the model).
  static constexpr int kFirstUiType = 4;
  static constexpr int kDefaultUiType = 40;
  static constexpr int kLoginAnswerSubType = 101;

  // The UI type the entry page is loaded with.
  static int entryUiType(bool hasModel, int uiType);
  static QString entryUrl(int uiType);

  // The start data ({"defaultLg", "ip", "port", "token", "version", "logo", and with
  // a device "user", "logintype" and, with its model, "UiType"}). The
  // device's password is not among them: page script never holds it.
  static QJsonObject startData(const QVWebStartInputs& inputs);
  // {"msgID": 0, "data": the start data as indented JSON text}.
  static QJsonObject startMessage(const QVWebStartInputs& inputs);

  // {"MainType": mainType, "SubType": subType, "Data": data}; no "Data" for
  // a null or undefined value.
  static QJsonObject message(int subType, int mainType, const QJsonValue& data);
  // The login answer as the pages receive it (SubType 101).
  static QJsonObject loginAnswer(const QJsonObject& loginRsp);

  // The SubType the pages know a device link state by; -1 for a state they
  // are not told (0, 1, 4, 13, 14 and unknown numbers; 1 sends the login
  // answer instead).
  static int linkSubType(int state);
};
