/*
 * Makes a label with small fixed-width text and sets the identifier mark on it as a property,
 * readable by name.
 */
#include "GalleryMarks.h"

#include <QLabel>
#include <QVariant>

QLabel* galleryIdentifier(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setProperty(kGalleryIdentifier, true);
  QFont font = label->font();
  font.setFamily(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(11);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: #8a98a3;"));
  return label;
}
