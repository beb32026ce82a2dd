/*
 * Converts between bytes and Base64 text. Both encoders go through encodeInto; both decoders look
 * characters up with sextet but run their own loops. base64_64_to_bits takes whole groups of four
 * and fails at a bad character, while Base64::Decode goes character by character, carries the
 * leftover bits along and skips what it does not know. No call leaves state behind for the next.
 */
#include "core/crypto/Base64Codec.h"

#include <cstdint>

const std::string Base64::_base64_table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1 (bytes with the high bit
// set are never alphabet characters).
int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" is 0x4D616E, giving
// 19, 22, 5, 46 and so "TWFu". The closing zero is written even for length 0, so out needs at
// least one byte.
void encodeInto(char* out, const unsigned char* in, int length) {
  int o = 0;
  int i = 0;
  for (; i + 2 < length; i += 3) {
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  if (length - i == 2) {
    // Two bytes fill 16 of the 18 bits of three characters; the low two bits are zero. "Ma"
    // becomes "TWE=".
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = '=';
  } else if (length - i == 1) {
    // One byte fills 8 of the 12 bits of two characters: "M" becomes "TQ==".
    const uint32_t v = uint32_t(in[i]) << 16;
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = '=';
    out[o++] = '=';
  }
  out[o] = 0;
}

}  // namespace

void base64_bits_to_64(char* out, const unsigned char* in, int length) {
  // A negative length is treated as 0 and gives an empty text.
  encodeInto(out, in, length < 0 ? 0 : length);
}

int base64_64_to_bits(char* out, const char* in, int outCapacity) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  if (p[0] == '+' && p[1] == ' ') p += 2;
  // Only a carriage return gives 0 here; an empty text goes on into the loop, where its zero byte
  // gives -1.
  if (*p == '\r') return 0;
  int written = 0;
  for (;;) {
    // Each check stops at the first bad character, so a zero byte ends the
    // text before anything past it is read.
    const int w = sextet(p[0]);
    if (w < 0) return -1;
    const int x = sextet(p[1]);
    if (x < 0) return -1;
    // Padding is tested before the lookup because sextet rejects "="; a padded place counts as
    // value 0.
    const bool thirdPad = p[2] == '=';
    const int y = thirdPad ? 0 : sextet(p[2]);
    if (y < 0) return -1;
    const bool fourthPad = p[3] == '=';
    const int z = fourthPad ? 0 : sextet(p[3]);
    if (z < 0) return -1;

    const int groupBytes = thirdPad ? 1 : (fourthPad ? 2 : 3);
    // Checked before the group's first write, so a group is written whole or not at all.
    if (written + groupBytes > outCapacity) return -1;
    out[written++] = static_cast<char>(((w << 2) | (x >> 4)) & 0xff);
    if (!thirdPad) {
      out[written++] = static_cast<char>(((x << 4) | (y >> 2)) & 0xff);
      if (!fourthPad) out[written++] = static_cast<char>(((y << 6) | z) & 0xff);
    }
    if (fourthPad) break;
    p += 4;
    if (*p == 0 || *p == '\r') break;
  }
  return written;
}

std::string Base64::Encode(const unsigned char* data, int length) {
  if (length <= 0) return std::string();
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters. The extra byte takes
  // encodeInto's closing zero and is cut off again below.
  std::string out(static_cast<size_t>((length + 2) / 3 * 4 + 1), '\0');
  encodeInto(&out[0], data, length);
  out.resize(out.size() - 1);
  return out;
}

std::string Base64::Decode(const char* data, int length) {
  std::string out;
  // Skipped characters do not advance it, so a line break inside a group does not shift the bits.
  int count = 0;  // alphabet characters met
  int carry = 0;
  for (; length > 0 && *data; --length, ++data) {
    const unsigned char c = static_cast<unsigned char>(*data);
    if (c == '=') {
      if (count % 4 == 1) return std::string();
      continue;
    }
    const int v = sextet(c);
    if (v < 0) continue;
    switch (count % 4) {
      case 0:
        // carry holds the bits still waiting for their byte, already shifted into place. For
        // "TWFu": T (19) leaves 76, W (22) adds 1 to give 77 "M" and leaves 96, F (5) adds 1 to
        // give 97 "a" and leaves 64, u (46) gives 110 "n".
        carry = v << 2;
        break;
      case 1:
        out.push_back(static_cast<char>((carry + (v >> 4)) & 0xff));
        carry = (v & 15) << 4;
        break;
      case 2:
        out.push_back(static_cast<char>((carry + (v >> 2)) & 0xff));
        carry = (v & 3) << 6;
        break;
      default:
        out.push_back(static_cast<char>((carry + v) & 0xff));
        break;
    }
    ++count;
  }
  return out;
}
