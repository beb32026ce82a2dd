// The gallery's captions that name classes and states: identifiers, not
// program texts, so the pseudo-language check passes them by (as it passes
// anything carrying the mark, such as data shown as it is).
#pragma once

class QLabel;
class QString;
class QWidget;

inline constexpr char kGalleryIdentifier[] = "galleryIdentifier";

// A small grey caption marked as an identifier.
QLabel* galleryIdentifier(const QString& text, QWidget* parent);
