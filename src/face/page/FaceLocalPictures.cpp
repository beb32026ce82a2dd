/*
 * Lets the user choose picture files and returns each as encoded bytes, decoding and saving it
 * again in memory so that only readable pictures pass.
 */
#include "face/page/FaceLocalPictures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "face/FaceLog.h"
#include "face/page/FacePageTexts.h"
#include "widgets/dialogs/QVFileDialog.h"

namespace FaceLocalPictures {

QList<QByteArray> choose(const QString& tooManyText) {
  QList<QByteArray> out;
  QVFileDialog files;
  files.m_fileMode = 1;
  files.m_nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
  files.m_directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  files.showDialog();
  const QStringList chosen = files.m_selectedFiles;
  // No file and more than 30 files get the same notice: 30 are accepted, 31 give an empty result.
  if (chosen.isEmpty() || chosen.size() > kMaxFiles) {
    QVNotice::show(QVNoticeType::Information, tooManyText);
    return out;
  }
  for (const QString& path : chosen) {
    const QImage image(path);
    QByteArray encoded;
    if (!image.isNull()) {
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      // The file's suffix selects the format to write, such as "png". A failed save may leave
      // partial bytes behind, so they are cleared and the file counts as unreadable.
      if (!image.save(&buffer, QFileInfo(path).suffix().toLatin1().constData())) encoded.clear();
    }
    if (encoded.isEmpty()) {
      qCInfo(lcFace) << "face pictures: a chosen file is not a picture; left out";
      QVNotice::show(QVNoticeType::Failure, coreText(FacePageTexts::kNotAPicture).arg(QFileInfo(path).fileName()));
      continue;
    }
    out.append(encoded);
  }
  return out;
}

}  // namespace FaceLocalPictures
