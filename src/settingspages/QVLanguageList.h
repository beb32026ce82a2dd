// The interface languages of the settings pages: one bit per language in the
// edition's language mask, its text and its three-letter language-file code,
// and the list box that offers the mask's languages with their bits as item
// data. Shared by the general page (account mode) and the file page
// (device-login mode).
#pragma once

#include <QString>

class QComboBox;

class QVLanguageList {
 public:
  // Text id of the language of a bit index (0 to 31); 0 (no text) above 19.
  static int textId(int bitIndex);
  // The text of the language of a bit index; empty above 19.
  static QString text(int bitIndex);
  // The language-file code of a bit value; "ENU" for a bit without one.
  static QString code(unsigned bit);

  // Fills the box with the mask's languages in ascending bit order (text,
  // bit in Qt::UserRole) and selects the entry of current, the first entry
  // when current is not in the mask.
  static void fill(QComboBox* box, unsigned mask, unsigned current);
  // Position of the bit's entry in a box filled from mask; 0 when the mask
  // lacks it.
  static int position(unsigned mask, unsigned bit);
  // Bit of the current entry (0 when there is none); its code into code.
  static unsigned language(const QComboBox* box, QString& code);
};
