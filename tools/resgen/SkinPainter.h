// Draws one skin picture of the table from its icon of the icon theme
// (an SVG file, rendered through QtSvg and recoloured).
#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QSvgRenderer;
struct SkinPicture;

class SkinPainter {
 public:
  // iconRoot: the theme folder (for example /usr/share/icons/breeze).
  explicit SkinPainter(QString iconRoot) : m_iconRoot(std::move(iconRoot)) {}

  // The picture, or a null image with error() set when its icon is missing
  // or cannot be rendered.
  QImage paint(const SkinPicture& picture);
  // The frames of a spin: the icon turned by 360 / kSpinFrames degrees from
  // one frame to the next, on a transparent ground; empty with error() set
  // when the icon is missing or cannot be rendered.
  QList<QImage> paintSpin(const SkinPicture& picture);
  const QString& error() const { return m_error; }

 private:
  // The icon's renderer, or null with m_error set.
  std::unique_ptr<QSvgRenderer> loadIcon(const SkinPicture& picture);

  QString m_iconRoot;
  QString m_error;
};
