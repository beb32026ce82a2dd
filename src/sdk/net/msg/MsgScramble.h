// Scrambling of a byte span (coding bits 2): a keyless, length-preserving
// transposition of bits that hides header fields and payloads from casual
// reading. It is not a secret; anyone holding these functions can undo it.
//
// The mapping:
//  - the span's first byte is left as it is and seeds the carry;
//  - the rest is cut from the front into groups of three bytes; a final group
//    of one or two bytes is handled on its own the same way;
//  - a group is read as a little-endian value of 24 bits (16 or 8 for a short
//    final group) and rotated left by 1 + (carry mod (bits - 1)) places, so a
//    group never stays in place;
//  - the carry into the next group is the last plain byte of this group.
// Each group depends only on itself and on plain bytes before it, so the
// mapping works front to back: descrambling the first 1 + 3k bytes of a
// scrambled span gives the first 1 + 3k plain bytes, whatever follows. That
// is what lets a receiver descramble header bytes 2-15 on their own to learn
// MsgSize (span bytes 6-9) before the extension has arrived.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvnet {

void Scramble(uint8_t* span, size_t length);
void Descramble(uint8_t* span, size_t length);

}  // namespace qvnet
