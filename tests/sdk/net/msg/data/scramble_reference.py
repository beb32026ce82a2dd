#!/usr/bin/env python3
"""Scrambles the two golden spans of scramble_test.cpp by the mapping as the
comment of MsgScramble.h describes it, written again here from that text:
byte 0 kept and used as the first carry; groups of three bytes from the
front (a final group of one or two on its own); each group, little-endian,
rotated left by 1 + carry mod (bits - 1); the carry into the next group is
the group's last plain byte."""


def scramble(span):
    out = bytearray(span)
    carry = out[0] if out else 0
    pos = 1
    while pos < len(out):
        n = min(3, len(out) - pos)
        bits = 8 * n
        value = int.from_bytes(out[pos:pos + n], "little")
        places = 1 + carry % (bits - 1)
        carry = out[pos + n - 1]
        value = ((value << places) | (value >> (bits - places))) & ((1 << bits) - 1)
        out[pos:pos + n] = value.to_bytes(n, "little")
        pos += n
    return bytes(out)


print(scramble(bytes(0x10 * i + 1 for i in range(14))).hex().upper())
print(scramble(bytes([0xA5, 0x00, 0xFF, 0x3C, 0x81])).hex().upper())
