#!/usr/bin/env python3
"""Enciphers a community tile with python3-cryptography, independently of the program's code.

usage: encipher_tile.py <enc 64 hex> <tile key decimal> <stamp decimal> <out file> [count=N] lat,lon,depth ...
count=N writes N as the count whatever the number of soundings (a tile that lies about its size).
"""
import struct
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF


def main():
    enc, key, stamp, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    name = "%04X%04X" % (key >> 16, key & 0xFFFF)
    aes_key = HKDF(algorithm=hashes.SHA256(), length=32, salt=None,
                   info=name.encode()).derive(bytes.fromhex(enc))
    args = sys.argv[5:]
    count = None
    if args and args[0].startswith("count="):
        count = int(args.pop(0)[6:])
    points = [tuple(float(v) for v in p.split(",")) for p in args]
    plain = struct.pack("<I", len(points) if count is None else count) + b"".join(struct.pack("<ddf", *p) for p in points)
    iv = struct.pack("<II", key, stamp) + b"\0" * 4
    sealed = AESGCM(aes_key).encrypt(iv, plain, None)  # ciphertext followed by the 16-byte tag
    with open(out, "wb") as f:
        f.write(struct.pack("<II", 0, stamp) + sealed)


if __name__ == "__main__":
    main()
