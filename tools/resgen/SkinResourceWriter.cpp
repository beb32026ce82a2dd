/*
 * Runs through the picture table, has SkinPainter draw each row and stores the result as PNG, or
 * through GifWriter for spins. The relative path of each file written is collected in a list, and
 * the style sheet's path follows. That list then becomes the resource collection, so its entries
 * match what this run produced. Faults in pictures or the style sheet are gathered and stop the
 * run only after all of them have been tried.
 */
#include "SkinResourceWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "GifWriter.h"
#include "SkinPainter.h"
#include "SkinTable.h"

namespace {

// One turn of a spin takes about a second.
constexpr int kSpinDelayCs = 8;

// The copy replaces an existing target only at commit, so a failed read or write leaves the old
// one in place. error is set only on failure.
bool copyWhole(const QString& from, const QString& to, QString& error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(from, source.errorString());
    return false;
  }
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly) || target.write(source.readAll()) < 0 || !target.commit()) {
    error = QStringLiteral("%1: %2").arg(to, target.errorString());
    return false;
  }
  return true;
}

}  // namespace

bool SkinResourceWriter::write(const SkinTable& table, const QString& styleSheet, const QString& outDir,
                               const QString& qrcPath) {
  m_errors.clear();
  const QString pngFolder = QStringLiteral("png/res/%1/png").arg(m_theme);
  const QString qssFolder = QStringLiteral("qss/res/%1").arg(m_theme);
  // Pictures of rows removed since the last run must not linger.
  QDir(outDir + QLatin1Char('/') + pngFolder).removeRecursively();

  QStringList files;
  SkinPainter painter(m_iconRoot);
  for (const SkinPicture& picture : table.pictures()) {
    // GIF pictures lie beside the PNG ones.
    const QString relative = pngFolder + QLatin1Char('/') + picture.name + picture.extension();
    const QString path = outDir + QLatin1Char('/') + relative;
    // A picture name may contain folders, and the picture folder itself was removed above, so the
    // parent folder is made for each file.
    QDir().mkpath(QFileInfo(path).path());
    if (picture.style == SkinStyle::Spin) {
      const QList<QImage> frames = painter.paintSpin(picture);
      if (frames.isEmpty()) {
        m_errors.append(QStringLiteral("line %1: %2").arg(picture.line).arg(painter.error()));
        continue;
      }
      QSaveFile file(path);
      GifWriter gif;
      // The plate colour serves as the matte that half-transparent edges are blended with;
      // SkinTable refuses a spin without one. If the GIF fails, commit is not reached and the
      // unfinished file is dropped.
      if (!file.open(QIODevice::WriteOnly) || !gif.write(frames, kSpinDelayCs, picture.frames.first().plate, &file) ||
          !file.commit()) {
        m_errors.append(QStringLiteral("%1: cannot be written (%2)").arg(path, gif.error() + file.errorString()));
        continue;
      }
      files.append(relative);
      continue;
    }
    const QImage image = painter.paint(picture);
    // A failed picture does not end the loop, so one run reports the faults of all rows.
    if (image.isNull()) {
      m_errors.append(QStringLiteral("line %1: %2").arg(picture.line).arg(painter.error()));
      continue;
    }
    if (!image.save(path, "PNG")) {
      m_errors.append(QStringLiteral("%1: cannot be written").arg(path));
      continue;
    }
    files.append(relative);
  }

  const QString sheetRelative = qssFolder + QLatin1Char('/') + QFileInfo(styleSheet).fileName();
  QDir().mkpath(outDir + QLatin1Char('/') + qssFolder);
  QString error;
  if (copyWhole(styleSheet, outDir + QLatin1Char('/') + sheetRelative, error)) {
    files.append(sheetRelative);
  } else {
    m_errors.append(error);
  }
  // Leaving here keeps an earlier collection file untouched, although pictures of this run are
  // already on disk.
  if (!m_errors.isEmpty()) return false;

  // Paths in the collection are relative to its own folder.
  const QDir qrcDir = QFileInfo(qrcPath).absoluteDir();
  QSaveFile qrc(qrcPath);
  if (!qrc.open(QIODevice::WriteOnly)) {
    m_errors.append(QStringLiteral("%1: %2").arg(qrcPath, qrc.errorString()));
    return false;
  }
  QXmlStreamWriter xml(&qrc);
  xml.setAutoFormatting(true);
  xml.writeStartElement(QStringLiteral("RCC"));
  xml.writeStartElement(QStringLiteral("qresource"));
  xml.writeAttribute(QStringLiteral("prefix"), QStringLiteral("/"));
  for (const QString& relative : files) {
    xml.writeStartElement(QStringLiteral("file"));
    // The alias fixes the name the program uses, whatever the build folder: png/res/x/png/a.png is
    // opened as :/png/res/x/png/a.png. The element's text only tells the resource compiler where
    // the file lies.
    xml.writeAttribute(QStringLiteral("alias"), relative);
    xml.writeCharacters(qrcDir.relativeFilePath(outDir + QLatin1Char('/') + relative));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  if (xml.hasError() || !qrc.commit()) {
    m_errors.append(QStringLiteral("%1: %2").arg(qrcPath, qrc.errorString()));
    return false;
  }
  return true;
}
