/*
 * Checks typed addresses and ports against whole-text patterns, and converts to numbers only what
 * has matched.
 */
#include "device/search/SearchAddressRules.h"

#include <QRegularExpression>
#include <QStringList>

bool parseStrictIpv4(const QString& text, quint32& address) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
      "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])")));
  if (!pattern.match(text).hasMatch()) return false;
  quint32 value = 0;
  for (const QString& part : text.split(QLatin1Char('.'))) value = (value << 8) | part.toUInt();
  address = value;
  return true;
}

SearchRangeCheck checkSearchRange(const QString& start, const QString& end) {
  quint32 first = 0;
  quint32 last = 0;
  if (!parseStrictIpv4(start, first)) return SearchRangeCheck::StartIncomplete;
  if (!parseStrictIpv4(end, last)) return SearchRangeCheck::EndIncomplete;
  if (first > last) return SearchRangeCheck::StartAboveEnd;
  if (quint64(last) - first + 1 > kMaxSearchSpan) return SearchRangeCheck::TooWide;
  return SearchRangeCheck::Accepted;
}

bool isDottedIpv4(const QString& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b")));
  return pattern.match(text).hasMatch();
}

bool isPortText(const QString& text) {
  static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
  if (!digits.match(text).hasMatch()) return false;
  // Five digits at most cannot overflow; 00080 reads as 80.
  const uint port = text.toUInt();
  return port >= 1 && port <= 65535;
}
