/*
 * Builds the entry address of the pages and the messages the client sends them, and maps link
 * states to the subtypes the pages know. startMessage wraps what startData collects, and
 * loginAnswer goes through message. The functions depend only on their arguments.
 */
#include "web/requests/QVWebMessages.h"

#include <QJsonDocument>

int QVWebMessages::entryUiType(bool hasModel, int uiType) {
  // Without a model, or with a type below kFirstUiType, the default page type is used.
  return hasModel && uiType >= kFirstUiType ? uiType : kDefaultUiType;
}

QString QVWebMessages::entryUrl(int uiType) {
  return QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(uiType);
}

QJsonObject QVWebMessages::startData(const QVWebStartInputs& inputs) {
  QJsonObject data{{QStringLiteral("defaultLg"), inputs.language},
                   {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                   {QStringLiteral("port"), inputs.serverPort},
                   {QStringLiteral("token"), inputs.pictureToken},
                   {QStringLiteral("version"), inputs.clientType},
                   {QStringLiteral("logo"), inputs.clientType}};
  // The login details are sent only when there is a device, and "UiType" needs hasUiType as well,
  // so that flag alone has no effect.
  if (inputs.hasDevice) {
    data.insert(QStringLiteral("user"), inputs.user);
    data.insert(QStringLiteral("logintype"), inputs.p2pLogin ? 1 : 0);
    if (inputs.hasUiType) data.insert(QStringLiteral("UiType"), inputs.uiType);
  }
  return data;
}

QJsonObject QVWebMessages::startMessage(const QVWebStartInputs& inputs) {
  // The data travels as JSON text inside the message, not as a nested object, so the receiver has
  // to parse it a second time.
  const QByteArray text = QJsonDocument(startData(inputs)).toJson(QJsonDocument::Indented);
  return {{QStringLiteral("msgID"), 0}, {QStringLiteral("data"), QString::fromUtf8(text)}};
}

QJsonObject QVWebMessages::message(int subType, int mainType, const QJsonValue& data) {
  QJsonObject out{{QStringLiteral("MainType"), mainType}, {QStringLiteral("SubType"), subType}};
  // A null or undefined value leaves "Data" out entirely, whereas QVWebReplies::build sends an
  // explicit null for its status types.
  if (!data.isNull() && !data.isUndefined()) out.insert(QStringLiteral("Data"), data);
  return out;
}

QJsonObject QVWebMessages::loginAnswer(const QJsonObject& loginRsp) {
  const QJsonObject data{{QStringLiteral("LoginRsp"), loginRsp},
                         {QStringLiteral("EncodePWD"), QStringLiteral("EncodePassword")}};
  return message(kLoginAnswerSubType, 0, data);
}

int QVWebMessages::linkSubType(int state) {
  // The subtypes do not follow from the state by a fixed offset: 8 gives 108 but 9 gives 110, so a
  // new state needs its own line. States not listed, such as 4, give -1, which callers must treat
  // as no subtype.
  switch (state) {
    case 2: return 2;     // "close": QVNetMsgConnectFail
    case 3: return 3;     // "unknown error": Reconnecting
    case 5: return 104;   // "user or password error"
    case 6: return 106;   // "user no right"
    case 7: return 107;   // "ip filter"
    case 8: return 108;   // "max user"
    case 9: return 110;   // "user disabled"
    case 10: return 111;  // "force change password"
    case 11: return 112;  // "force close brower"
    case 12: return 113;  // "forbidden ip"
    default: return -1;
  }
}
