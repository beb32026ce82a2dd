// What the pages' requests for device work (msgID 41 remote test, 125
// simple command, 3 a link) carry, read into what the page host hands the
// device: the remote test's record, the simple command's numbers, and a
// link that may be opened. Plain functions of their inputs.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

class QVWebRequestEntry {
 public:
  // The page names of the request numbers the page host acts on here.
  static constexpr int kOpenUrl = 3;
  static constexpr int kRemoteUpgrade = 36;
  static constexpr int kRemoteTest = 41;
  static constexpr int kParamFile = 54;
  static constexpr int kExportExcel = 109;
  static constexpr int kJsonAsync = 138;
  static constexpr int kImExportParam = 139;
  static constexpr int kSimpleCmd = 125;

  struct RemoteTest {
    int kind = 0;     // the request's "SubType"
    QByteArray json;  // "Data"."RemoteTestData" as JSON text ({} when absent)
  };
  static RemoteTest remoteTest(const QJsonObject& request);

  struct SimpleCommand {
    int command = 0;  // "CmdMainType" (the worker sends 890 for 0)
    int subCommand = 0;
  };
  // False for numbers that are not whole and within 0 .. 2^31 - 1.
  static bool simpleCommand(const QJsonObject& data, SimpleCommand& out);

  // The link the pages asked to open, when it is an http or https address
  // with a host; an empty URL otherwise. The text is read as UTF-8.
  static QUrl safeLink(const QString& text);
};
