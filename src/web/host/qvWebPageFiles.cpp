// The page host's spreadsheet of a page's table (msgID 109), its
// asynchronous JSON exchange (138) and its camera parameter files (139);
// part of qvWebPage, kept apart from its other work. Destinations are the
// folders and files the operator chose in this page's dialogs, named by
// the handles the page was given.
#include <QJsonDocument>

#include "web/WebLog.h"
#include "web/paramfile/QVCamParamFiles.h"
#include "web/paramfile/webWriteFile.h"
#include "web/host/qvWebPage.h"
#include "web/relay/QVWebAsyncReplies.h"
#include "web/relay/QVWebReplies.h"
#include "web/sheet/QVWebSpreadsheet.h"
#include "wrapper/qt/devBase.h"

QJsonObject qvWebPage::OnMsgExportExcel(const QJsonObject& data) {
  const QString folder = m_chosenPaths.value(data.value(QStringLiteral("Path")).toString());
  if (folder.isEmpty() && data.contains(QStringLiteral("Path")))
    qCWarning(lcWeb) << "spreadsheet refused: its folder was not chosen in this page's dialog";
  const bool written = QVWebSpreadsheet::write(data, folder);
  return QJsonObject{{QStringLiteral("Code"), written ? 0 : 1}};
}

void qvWebPage::OnMsgJsonAsync(const QJsonObject& data) {
  m_asyncSince.start();
  closeJsonHandle();
  const QJsonValue param = data.value(QStringLiteral("param"));
  if (!param.isObject() || !m_devObject) {
    qCWarning(lcWeb) << "asynchronous JSON request without a \"param\" object or device; not sent";
    return;
  }
  // Installed before the start: the first answer may come before the call returns.
  installAsyncReplyHandler();
  const QByteArray text = QJsonDocument(param.toObject()).toJson(QJsonDocument::Compact) + '\n';
  async_query_json_param request{};
  request.json = text.constData();
  request.length = static_cast<uint32_t>(text.size());
  request.callback = &QVWebAsyncReplies::ansy_json_callback;
  request.user = asyncReplyUser();
  m_asyncJsonJob = m_devObject->startAsyncQueryJson(&request);
  if (m_asyncJsonJob == 0) qCWarning(lcWeb) << "asynchronous JSON exchange did not start";
}

void qvWebPage::OnMsgImExportParam(const QJsonObject& data, int subType) {
  const QString handle = data.value(QStringLiteral("filePath")).toString();
  const QString path = m_chosenPaths.value(handle);
  if (subType == QVCamParamFiles::kExport) {
    m_paramFiles->webWrite(data, path, handle.isEmpty() || !path.isEmpty(), m_devObject);
  } else if (subType == QVCamParamFiles::kImport) {
    m_paramFiles->webRead(data, path, m_devObject);
  }
}

void qvWebPage::writeFileSlot(int msgID, const QJsonObject& result) {
  sendMsgToWeb(static_cast<quint32>(msgID), QVWebReplies::kImExport, result, 0);
}
