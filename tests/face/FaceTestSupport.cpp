/*
 * Stands in for the sending side of the face service: a request meant for a device is parsed back
 * to JSON and kept in a list beside its device pointer. Replies travel the other way as text built
 * by replyText() and go through the service's own ParseJsonData(), so tests run the real parser on
 * real text. The remaining helpers build devices, answer the two dialogs of a local picture and
 * read ids out of JSON.
 */
#include "face/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include "core/device/DeviceIteminfo.h"
#include "face/page/AddOptionDialog.h"
#include "support/qt/ModalAnswers.h"

namespace facetest {

void RecordingFaceService::sendRequest(DeviceIteminfo* dev, const QByteArray& text) {
  // Text that is no JSON object still adds an entry, with an empty request and so an empty type().
  sent.append({dev, QJsonDocument::fromJson(text).object()});
}

QList<SentRequest> RecordingFaceService::sentOf(const QString& type) const {
  QList<SentRequest> out;
  for (const SentRequest& r : sent)
    if (r.type() == type) out << r;
  return out;
}

void RecordingFaceService::reply(const char* type, const QJsonObject& data, DeviceIteminfo* dev) {
  const QByteArray text = replyText(type, data);
  ParseJsonData(text.constData(), text.size(), dev);
  QCoreApplication::sendPostedEvents();
#include <gtest/gtest.h>

#include <QFileDialog>
}

std::unique_ptr<DeviceIteminfo> makeDevice(quint64 id, const QString& name, bool groupsLoaded) {
  auto dev = std::make_unique<DeviceIteminfo>();
  dev->m_ID = id;
  dev->m_name = name;
  dev->m_faceGroupsLoaded = groupsLoaded;
  return dev;
}

QByteArray replyText(const char* type, const QJsonObject& data) {
  return QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QLatin1String(type)}, {QStringLiteral("data"), data}})
      .toJson(QJsonDocument::Compact);
}

void answerLocalPicture(qvtest::ModalAnswers& answers, const QString& path) {
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    auto* options = frame->findChild<AddOptionDialog*>();
    ASSERT_TRUE(options);
    options->localButton()->click();
  });
  answers.answer(QStringLiteral("QFileDialog"), [path](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
    files->selectFile(path);
    // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
  });
}

QList<qint64> idsOf(const QJsonValue& array) {
  QList<qint64> ids;
  // Read through QVariant because toInt() gives 0 for an id outside the int range.
  for (const QJsonValue& v : array.toArray()) ids.append(v.toVariant().toLongLong());
  return ids;
}

}  // namespace facetest
