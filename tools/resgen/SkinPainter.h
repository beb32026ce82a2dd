// Draws one skin picture of the table from its icon of the icon theme
// (an SVG file, rendered through QtSvg and recoloured).
#pragma once

#include <QImage>
#include <QString>

struct SkinPicture;

class SkinPainter {
 public:
  // iconRoot: the theme folder (for example /usr/share/icons/breeze).
  explicit SkinPainter(QString iconRoot) : m_iconRoot(std::move(iconRoot)) {}

  // The picture, or a null image with error() set when its icon is missing
  // or cannot be rendered.
  QImage paint(const SkinPicture& picture);
  const QString& error() const { return m_error; }

 private:
  QString m_iconRoot;
  QString m_error;
};
