#!/usr/bin/env python3
"""Checks that a Windows executable asks for every hardening its linker can give: ASLR with
64-bit entropy, no execution of data, CET shadow stacks (an extended characteristic, in the
debug directory), and Terminal Server awareness. Control Flow Guard is listed, not required:
MinGW-w64's GCC cannot build for it. Usage: pe-flags.py EXE"""
import struct
import sys

DLL_CHARACTERISTICS = {
    "HIGH_ENTROPY_VA": 0x0020,
    "DYNAMIC_BASE": 0x0040,
    "NX_COMPAT": 0x0100,
    "TERMINAL_SERVER_AWARE": 0x8000,
}
GUARD_CF = 0x4000
DEBUG_DIRECTORY = 6
DEBUG_TYPE_EX_DLLCHARACTERISTICS = 20
EX_CETCOMPAT = 0x0001


def read_image(data):
    """The DLL characteristics and the extended ones (0 without their debug entry)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe : pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit image")
    characteristics = struct.unpack_from("<H", data, optional + 70)[0]
    debug_rva, debug_size = struct.unpack_from("<II", data, optional + 112 + 8 * DEBUG_DIRECTORY)
    table = optional + optional_size

    def offset_of(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    extended = 0
    if debug_size:
        start = offset_of(debug_rva)
        for entry in range(start, start + debug_size, 28):
            kind, size, _, raw = struct.unpack_from("<IIII", data, entry + 12)
            if kind == DEBUG_TYPE_EX_DLLCHARACTERISTICS and size >= 4:
                extended = struct.unpack_from("<I", data, raw)[0]
    return characteristics, extended


def main():
    with open(sys.argv[1], "rb") as exe:
        characteristics, extended = read_image(exe.read())
    flags = {name: bool(characteristics & bit) for name, bit in DLL_CHARACTERISTICS.items()}
    flags["CETCOMPAT"] = bool(extended & EX_CETCOMPAT)
    for name, present in flags.items():
        print(f"{'ok' if present else 'FAIL'}: {sys.argv[1]} is {name}")
    print(f"info: Control Flow Guard {'on' if characteristics & GUARD_CF else 'off'}")
    return 0 if all(flags.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
