/*
 * Changes just the HighlightedText role in a copy of the palette, so the other colours stay.
 */
#include "widgets/controls/QVXPComboBox.h"

QVXPComboBox::QVXPComboBox(QWidget* parent) : QComboBox(parent) {
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    colours.setColor(group, QPalette::HighlightedText, Qt::black);
  setPalette(colours);
}
