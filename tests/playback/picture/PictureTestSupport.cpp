/*
 * Builds the inputs of the picture tests and isolates their output. A picture is painted with
 * testImage, encoded to file bytes in memory by pictureFile and put as Base64 into a reply object
 * by pictureObject. ScopedCaptureFolder writes a fresh path and a format number into the
 * application settings, which the whole process shares, and its destructor puts the former values
 * back. What a download leaves there is read through downloads().
 */
#include "playback/picture/PictureTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "settings/QVAppSettings.h"

namespace pictest {

QImage testImage(const QColor& colour, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  // With the default 64 x 48 the white patch is 16 x 12, so it keeps the picture's proportions.
  painter.fillRect(QRect(0, 0, width / 4, height / 4), Qt::white);
  return image;
}

QByteArray pictureFile(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QJsonObject pictureObject(const QByteArray& bytes, int channel, const QJsonArray& time) {
  return QJsonObject{{QStringLiteral("Image"), QString::fromLatin1(bytes.toBase64())},
                     {QStringLiteral("Channel"), channel},
                     {QStringLiteral("Time"), time}};
}

namespace {
// Temporary folders live until the program ends, so that a failing test
// can still be looked at while it runs.
QString newFolder() {
  // QTemporaryDir cannot be copied, so the growing vector holds pointers.
  static std::vector<std::unique_ptr<QTemporaryDir>> folders;
  folders.push_back(std::make_unique<QTemporaryDir>());
  return folders.back()->path();
}
}  // namespace

ScopedCaptureFolder::ScopedCaptureFolder(int captureType) : m_path(newFolder() + QStringLiteral("/pictures")) {
  QVAppSettings* settings = QVAppSettings::instance();
  // The former values must be read before the writes below replace them.
  m_formerPath = settings->picturePath.value();
  m_formerType = settings->captureType.value();
  QVAppSettingItemBase::settings()->setValue(settings->picturePath.key(), m_path);
  QVAppSettingItemBase::settings()->setValue(settings->captureType.key(), captureType);
}

ScopedCaptureFolder::~ScopedCaptureFolder() {
  QVAppSettings* settings = QVAppSettings::instance();
  QVAppSettingItemBase::settings()->setValue(settings->picturePath.key(), m_formerPath);
  QVAppSettingItemBase::settings()->setValue(settings->captureType.key(), m_formerType);
}

QStringList ScopedCaptureFolder::downloads() const {
  QStringList files;
  // Hidden files count too, so a leftover temporary file shows up; a missing folder gives an empty
  // list.
  QDirIterator it(m_path + QStringLiteral("/Download Capture"), QDir::Files | QDir::Hidden);
  while (it.hasNext()) files << it.next();
  // QDirIterator promises no order.
  files.sort();
  return files;
}

}  // namespace pictest
