/*
 * Maps a language's bit to its text and file code, and fills and reads the list box that offers
 * the languages of a mask. The box keeps the bit as item data, because an entry's position depends
 * on which languages the mask holds.
 */
#include "settingspages/QVLanguageList.h"

#include <QComboBox>
#include <QVariant>

#include "core/services/QVTextSource.h"

namespace {
constexpr int kLanguageBits = 32;
}  // namespace

int QVLanguageList::textId(int bitIndex) {
  switch (bitIndex) {
    case 0: return 330;
    case 1: return 326;
    case 2: return 351;
    case 3: return 333;
    case 4: return 353;
    case 5: return 354;
    case 6: return 334;
    case 7: return 339;
    case 8: return 332;
    case 9: return 341;
    // Bit 10 shows the text of bit 7 and has no file of its own.
    case 10: return 339;
    case 11: return 355;
    case 12: return 350;
    case 13: return 356;
    case 14: return 340;
    case 15: return 349;
    case 16: return 327;
    case 17: return 338;
    case 18: return 345;
    case 19: return 336;
    default: return 0;
  }
}

QString QVLanguageList::text(int bitIndex) {
  const int id = textId(bitIndex);
  return id ? coreText(id) : QString();
}

QString QVLanguageList::code(unsigned bit) {
  static const char* const kCodes[] = {"ENU", "CHS", "RUS", "DEU", "UKA", "ITA", "ELL", "PLK", "FRA", "ESN",
                                       nullptr, "KOR", "TUR", "PTB", "PTG", "HOL", "CHT", "JPN", "BRG", "HUN"};
  // Bit 10 has a null entry, so 1024 gives "ENU", as do 0 and a value with several bits set.
  for (int index = 0; index < int(sizeof kCodes / sizeof kCodes[0]); ++index)
    if (bit == (1u << index) && kCodes[index]) return QString::fromLatin1(kCodes[index]);
  return QStringLiteral("ENU");
}

void QVLanguageList::fill(QComboBox* box, unsigned mask, unsigned current) {
  box->clear();
  int selected = 0;
  for (int index = 0; index < kLanguageBits; ++index) {
    const unsigned bit = 1u << index;
    if (!(mask & bit)) continue;
    // The count before the entry is added is the index it will get: mask 19 (bits 0, 1 and 4) with
    // current 16 selects entry 2.
    if (bit == current) selected = box->count();
    box->addItem(text(index), QVariant(bit));
  }
  box->setCurrentIndex(box->count() ? selected : -1);
}

// Must walk the bits as fill() does, or the position would name another entry.
int QVLanguageList::position(unsigned mask, unsigned bit) {
  int at = 0;
  for (int index = 0; index < kLanguageBits; ++index) {
    const unsigned each = 1u << index;
    if (!(mask & each)) continue;
    if (each == bit) return at;
    ++at;
  }
  return 0;
}

unsigned QVLanguageList::language(const QComboBox* box, QString& code) {
  // With nothing selected the bit is 0, for which code() gives "ENU".
  const unsigned bit = box->currentIndex() < 0 ? 0u : box->currentData(Qt::UserRole).toUInt();
  code = QVLanguageList::code(bit);
  return bit;
}
