/*
 * Builds the answer to a file or folder choice and rewrites a backup query, whose "data" member is
 * itself JSON text inside the JSON request.
 */
#include "web/relay/QVWebParamBackup.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {
const QString kData = QStringLiteral("data");
const QString kFilePath = QStringLiteral("filePath");
const QString kFileName = QStringLiteral("fileName");
}  // namespace

QJsonObject QVWebParamBackup::choiceAnswer(const QString& handle) {
  if (handle.isEmpty()) return {{QStringLiteral("Code"), 1}};
  return {{QStringLiteral("Code"), 0}, {QStringLiteral("Path"), handle}};
}

bool QVWebParamBackup::readQuery(const QJsonObject& request, Query& out) {
  // A missing or non-text "data" becomes empty text, which does not parse as an object, so the
  // query is refused and out stays untouched.
  const QJsonDocument doc = QJsonDocument::fromJson(request.value(kData).toString().toUtf8());
  if (!doc.isObject()) return false;
  const QJsonObject data = doc.object();
  out.folder = data.value(kFilePath).toString();
  out.fileName = data.value(kFileName).toString();
  return true;
}

QString QVWebParamBackup::plainName(const QString& chosenPath) {
  // "/a/b.bin" gives "b.bin", while a path that ends in a slash gives an empty name and is
  // refused.
  const QString name = QFileInfo(chosenPath).fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control || c == QLatin1Char('\\')) return {};
  return name;
}

QString QVWebParamBackup::forwardText(QJsonObject request, const QString& folder, const QString& name) {
  const QJsonObject data{{kFilePath, folder}, {kFileName, name}};
  // The request is a by-value copy, so the caller's object keeps its "data"; the other members
  // pass through unchanged.
  request.insert(kData, QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
  return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}
