// The two Base64 codecs of the program, both over the standard alphabet of
// RFC 4648: the plain C pair used by the stored-password format, and the
// Base64 class used by the configuration web client's bridge. Their decoders
// keep their own tolerance rules (see each function).
#pragma once

#include <string>

// Encodes length bytes; out must hold 4 * ceil(length / 3) + 1 bytes and ends
// with a zero byte.
void base64_bits_to_64(char* out, const unsigned char* in, int length);

// Decodes into out; returns the bytes written, or -1 at the first character
// outside the alphabet where one is required (earlier bytes stay written).
// A leading "+ " is skipped; a text starting with a carriage return gives 0;
// decoding ends at a zero byte or carriage return after a group, or after a
// group ending in "=". out must hold 3 bytes per 4 characters of in.
// outCapacity bounds the bytes written (a longer text gives -1).
int base64_64_to_bits(char* out, const char* in, int outCapacity);

class Base64 {
 public:
  static std::string Encode(const unsigned char* data, int length);
  // Reads at most length characters (stopping at a zero byte); characters
  // outside the alphabet are skipped, an "=" right after the first character
  // of a group makes the whole result empty, any other "=" is skipped; an
  // incomplete last group adds nothing more.
  static std::string Decode(const char* data, int length);

  static const std::string _base64_table;
};
