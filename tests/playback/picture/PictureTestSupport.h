// What the picture tests share: picture files made in memory, the picture
// objects of a device reply, and a capture folder of their own.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace pictest {

// A width x height picture filled with the colour and a white square at
// its top left, as a file of the format ("PNG", "JPG", "BMP").
QImage testImage(const QColor& colour, int width = 64, int height = 48);
QByteArray pictureFile(const QImage& image, const char* format = "PNG");
// {"Image": Base64 of bytes, "Channel", "Time"}.
QJsonObject pictureObject(const QByteArray& bytes, int channel, const QJsonArray& time);

// Points the capture folder of the settings at a new temporary folder for
// the scope, with the capture format (0 JPG, 1 BMP, 2 PNG); restores both.
class ScopedCaptureFolder {
 public:
  explicit ScopedCaptureFolder(int captureType = 2);
  ~ScopedCaptureFolder();
  QString path() const { return m_path; }
  // Every file below "Download Capture".
  QStringList downloads() const;

 private:
  QString m_path;
  QString m_formerPath;
  int m_formerType = 0;
};

}  // namespace pictest
