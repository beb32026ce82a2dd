/*
 * Checks one HTTP request head in steps: size bounds first, then the request line, the items by
 * position and last the token. Nothing is written to the caller's request until every check has
 * passed, so any other result leaves it unchanged. The parser keeps no state, so after NeedMore
 * the caller calls again with the same bytes and the new ones behind them.
 */
#include "web/picture/QVWebPictureRequest.h"

#include <QList>

namespace {

// A decimal number of at most five digits, within [0, max].
bool readNumber(const QByteArray& text, int max, int& out) {
  // Five digits keep the value at 99999 or less, so the sum cannot overflow; "00012" reads as 12,
  // while "000012" is refused.
  if (text.isEmpty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  out = value;
  return true;
}

// Compared in time independent of where the texts differ, so the token
// cannot be guessed byte by byte from the answer's timing.
bool sameToken(const QByteArray& a, const QByteArray& b) {
  // An empty token matches nothing, not even another empty one.
  if (a.size() != b.size() || a.isEmpty()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

QVWebPictureRequest::Result QVWebPictureRequest::parse(const QByteArray& buffer, const QByteArray& token,
                                                       QVWebPictureRequest& out) {
  const int lineEnd = buffer.indexOf("\r\n");
  // 1024 bytes without a line end still wait for more; 1025 are refused, which bounds what a
  // caller has to buffer.
  if (lineEnd < 0)
    return buffer.size() > kMaxRequestLineBytes ? TooLarge : NeedMore;
  if (lineEnd > kMaxRequestLineBytes) return TooLarge;
  const int headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return buffer.size() > kMaxHeadBytes ? TooLarge : NeedMore;
  // The 4 counts the closing blank line, so a head of exactly 4096 bytes passes and one of 4097
  // does not.
  if (headEnd + 4 > kMaxHeadBytes) return TooLarge;

  const QByteArray line = buffer.left(lineEnd);
  static const QByteArray kStart("GET /action?");
  if (!line.startsWith(kStart) || line.indexOf('\0') >= 0) return Malformed;
  const int targetEnd = line.indexOf(' ', kStart.size());
  if (targetEnd < 0 || !line.mid(targetEnd + 1).startsWith("HTTP/1.")) return Malformed;
  const QByteArray query = line.mid(kStart.size(), targetEnd - kStart.size());
  if (!query.endsWith(",end")) return Malformed;

  // Cuts the four characters ",end"; "ch=1,streamType=2,w=352,h=288,t=5,token=ab,end" leaves six
  // items.
  const QList<QByteArray> items = query.left(query.size() - 4).split(',');
  if (items.size() < 4) return Malformed;
  static const int kMax[4] = {kMaxChannel, kMaxStreamType, kMaxSide, kMaxSide};
  int values[4] = {0, 0, 0, 0};
  QByteArray given;
  bool haveToken = false;
  for (int i = 0; i < items.size(); ++i) {
    const int eq = items[i].indexOf('=');
    if (eq < 0) return Malformed;
    const QByteArray value = items[i].mid(eq + 1);
    // The names of the first four items are not compared, so their order must hold; later items
    // other than the token are ignored.
    if (i < 4) {
      if (!readNumber(value, kMax[i], values[i])) return Malformed;
    } else if (items[i].left(eq) == "token") {
      if (haveToken) return Malformed;
      haveToken = true;
      given = value;
    }
  }
  // Checked after all items, so a malformed request is reported as Malformed even when its token
  // is wrong too.
  if (!haveToken || !sameToken(given, token)) return Forbidden;
  out.channel = values[0];
  out.streamType = values[1];
  out.width = values[2];
  out.height = values[3];
  out.headBytes = headEnd + 4;
  return Accepted;
}
