/*
 * Sorts a page request by its number and emits the matching signals; an unknown number is dropped.
 * Where the receiver needs further fields it gets the whole request object.
 */
#include "web/requests/QVWebRequestDispatch.h"

#include <QJsonValue>

QVWebRequestDispatch::QVWebRequestDispatch(QObject* parent) : QObject(parent) {}

void QVWebRequestDispatch::getMsgFromWeb(const QJsonObject& val) {
  switch (val.value(QStringLiteral("msgID")).toInt(0)) {
    case kWebInit:
      m_pageReady = true;
      // A ready report that comes before setLoadStarted() is only kept in m_pageReady and emits
      // nothing.
      if (m_loadStarted) emit pageLoadFinished(true);
      return;
    case kWebLogin:
      emit sendLoginRsp(true);
      return;
    case kWebVideoClose:
      emit closeVideo();
      return;
    case kWebOpenUrl: {
      const QJsonValue url = val.value(QStringLiteral("Url"));
      // Only a JSON null holds this signal back; a missing "Url" is undefined and goes out as an
      // empty string.
      if (!url.isNull()) emit openNewUrl(url.toString());
      emit remoteTestSig(val);
      return;
    }
    case kRemoteUpgrade:
    case kRemoteTest:
    case kRemoteParamBackup:
    case kExportExcel:
    case kSimpleCmd:
    case kJsonAsync:
    case kImExportParam:
      emit remoteTestSig(val);
      return;
    case kAutoUpgrade:
      emit upgradeWebReq();
      return;
    case kAlarmParam:
      emit faceWebSig(val);
      return;
    case kCheckPassword:
      emit passwordCheckSig(val);
      return;
    default:
      return;
  }
}
