#!/usr/bin/env python3
"""Recomputes the SRP-6 values of RFC 5054 appendix B (1024-bit group, SHA-1,
I = "alice", P = "password123", the appendix's salt and fixed a and b) with
Python's integers and hashlib only, and the two proofs of the login handshake
(same formulas as m1_m2_vector.sh). Prints the lines of the vector files; the
values typed from the RFC (rfc5054_vectors.txt) must match it digit for digit.
"""
import hashlib

N = int("EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF74"
        "96EA81D3383B4813D692C6E0E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6"
        "CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC68EDBC3C05726CC02FD4CBF4"
        "976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3", 16)
g = 2
I, P = b"alice", b"password123"
s = bytes.fromhex("BEB25379D1A8581EB5A727673A2441EE")
a = int("60975527035CF2AD1989806F0407210BC81EDC04E2762A56AFD529DDDA2D4393", 16)
b = int("E487CB59D31AC550471E81F00F6928E01DDA08E974A004F49E61F5D105284D20", 16)


def H(*parts):
    return hashlib.sha1(b"".join(parts)).digest()


def pad(x):
    return x.to_bytes(128, "big")


def num(d):
    return int.from_bytes(d, "big")


k = num(H(pad(N), pad(g)))
x = num(H(s, H(I + b":" + P)))
v = pow(g, x, N)
A = pow(g, a, N)
B = (k * v + pow(g, b, N)) % N
u = num(H(pad(A), pad(B)))
S = pow((B - k * pow(g, x, N)) % N, a + u * x, N)
assert S == pow(A * pow(v, u, N) % N, b, N)

hx = bytes(p ^ q for p, q in zip(H(N.to_bytes(128, "big")), H(bytes([g]))))
M1 = num(H(hx, H(I), pad(num(s)), pad(A), pad(B), pad(S)))
M2 = num(H(pad(A), pad(M1), pad(S)))

for name, value in [("k", k), ("x", x), ("v", v), ("A", A), ("B", B), ("u", u), ("S", S), ("M1", M1), ("M2", M2)]:
    print(f"{name} = {value:X}")
