// The address checks of the LAN search's dialogs: the range of a unicast
// search, and the addresses typed for a network change.
#pragma once

#include <QString>
#include <QtGlobal>

// The most addresses a range search covers: a /16.
constexpr quint32 kMaxSearchSpan = 65536;

enum class SearchRangeCheck {
  Accepted,
  StartIncomplete,  // start is no complete dotted IPv4 address
  EndIncomplete,
  StartAboveEnd,
  TooWide,  // more than kMaxSearchSpan addresses
};

// Four decimal octets of 0 to 255 without leading zeros, nothing else.
bool parseStrictIpv4(const QString& text, quint32& address);

SearchRangeCheck checkSearchRange(const QString& start, const QString& end);

// The form a network change takes for its addresses: four octets of 0 to 255
// with at most three digits each, leading zeros allowed.
bool isDottedIpv4(const QString& text);

// A port typed as decimal digits of 1 to 65535.
bool isPortText(const QString& text);
