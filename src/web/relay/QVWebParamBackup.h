// The pages' file and folder choice (msgID 54) and the name of a device
// parameter backup (page key 161121) as the page host hands them on. The
// host alone picks paths, in its own dialogs; the pages get and send back
// only the opaque handle of what the operator chose, and a backup is
// written under the plain name the operator gave, in the folder chosen
// with it. Plain functions of their inputs.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

class QVWebParamBackup {
 public:
  // SubTypes of msgID 54: choose a folder, choose an existing file.
  static constexpr int kChooseFolder = 55;
  static constexpr int kChooseFile = 56;
  // The parameter page key of the device's whole parameter set.
  static constexpr quint32 kBackupPage = 161121;

  // {"Code": 0, "Path": handle}, or {"Code": 1} when nothing was chosen
  // (an empty handle).
  static QJsonObject choiceAnswer(const QString& handle);

  // What a backup query's "data" text ({"filePath", "fileName"}) holds;
  // false when it is no JSON object.
  struct Query {
    QString folder;    // "filePath": the folder handle
    QString fileName;  // "fileName": the name the page suggests
  };
  static bool readQuery(const QJsonObject& request, Query& out);

  // The file name of a path the operator chose in the save dialog, or an
  // empty text when that name is empty, "." or "..", or holds a control
  // character.
  static QString plainName(const QString& chosenPath);

  // The request as compact JSON text, its "data" replaced by the compact
  // text of {"filePath": folder, "fileName": name}.
  static QString forwardText(QJsonObject request, const QString& folder, const QString& name);
};
