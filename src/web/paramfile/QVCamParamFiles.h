// The camera parameter files of the web pages (msgID 139) as plain
// functions of their inputs: what an export or import request holds, the
// device messages ("getIpcParam" of one channel, "setIpcParam" of several)
// and the bytes of a file from a reply. A file holds at most kFileBytes:
// a longer reply or file fails its channel instead of overflowing. File
// names come from the pages and keep only a plain name.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

class QVCamParamFiles {
 public:
  static constexpr int kMsgImExport = 139;
  static constexpr int kExport = 140;
  static constexpr int kImport = 141;
  static constexpr int kJsonPage = 429;
  static constexpr int kFileBytes = 393216;
  static constexpr int kReplyBytes = 2 * 1024 * 1024;

  struct ExportRequest {
    QVector<qint64> channels;  // "Channel"
    QString folder;            // "filePath": the folder's handle
    QVector<QString> names;    // "fileName", one per channel (may be fewer)
  };
  struct ImportRequest {
    QString file;              // "filePath": the file's handle
    QString name;              // "fileName"
    QVector<qint64> channels;  // "ChArr"
  };
  // Entries that are not whole numbers are dropped from the channel lists.
  static ExportRequest exportRequest(const QJsonObject& data);
  static ImportRequest importRequest(const QJsonObject& data);

  // The name a page gave, with separators, control characters and ".."
  // taken out; empty when nothing of a name is left (or only ".").
  static QString plainName(const QString& name);

  // The page call's envelope of one channel's query: {"message": 429,
  // "type": 900, "data": the compact text of {"data": {"Channel": [c]},
  // "msgType": "getIpcParam", "Async": first}}.
  static QByteArray queryEnvelope(qint64 channel, bool first);

  enum class Reply { Ok, NotSuccess, TooLong };
  // The file's bytes of a query reply: the low 8 bits of each "Info" value,
  // or with "InfoType" "base64" the Latin-1 bytes of the "Info" text (not
  // decoded). NotSuccess unless the reply is JSON with "data"."result"
  // "success" and an "Info" of the form it names.
  static Reply fileBytes(const QByteArray& reply, QByteArray& out);

  // The write message {"data": {"Channel": channels, "Info": the bytes as
  // -128..127}, "msgType": "setIpcParam", "Async": true} as compact text.
  // With text, "InfoType" "base64" and "Info" the bytes up to a first zero.
  static QByteArray importMessage(const QByteArray& bytes, const QVector<qint64>& channels, bool text);

  // {"Status": [-1 for each channel]}.
  static QJsonObject failedImport(int channels);
  // The import's result from the device's answer: the answer's "data" when
  // its "result" is not "failed" and "data"."result" is "success", else
  // failedImport.
  static QJsonObject importResult(const QByteArray& answer, int channels);
};
