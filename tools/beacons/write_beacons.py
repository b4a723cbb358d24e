#!/usr/bin/python3
"""Writes each shipped satellite's beacon (and, where the record has room, the
modulation as its mode name) into SATELLIT.DAT, from the gr-satellites files
of tools/beacons/satyaml/ (see extract_satyaml.py).

  tools/beacons/write_beacons.py [--dir DATA] [--check]

A satellite's file is found by its catalogue number: from SATELLIT.SGP of the
folder when it names the satellite, else from data/amateur.tle (the name
normalised as the import stores it: "AO-7" is the record "Ao-7"). The beacon
is the first transmitter the file lists, in MHz. The mode name ("FSK 9600":
the modulation and the baud rate, at most 10 characters) goes into mode 1,
switched on for the whole orbit (phases 0 to 255), only when all four modes
of the record are empty and switched off; a record with modes keeps them.

Only those bytes change: the 6-byte real of the beacon (offset 81 of the
record) and the 15 bytes of mode 1 (offset 105); every other byte of the file
stays as it is. The file is replaced through a temporary file in the same
folder, under the lock that every writer of the database takes (flock on
SATELLIT.LCK). No SATELLIT.BAK is written: the shipped data's history is in
git. Running it again changes nothing.

--check writes nothing and exits with 1 when the file is not as this tool
would write it. Run it after tools/elements/make_database.sh, which writes
SATELLIT.DAT anew without beacons. Needs /usr/bin/python3 and python3-yaml.
"""
import argparse
import fcntl
import math
import os
import struct
import sys
import tempfile

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SATYAML = os.path.join(ROOT, "tools", "beacons", "satyaml")
TLE = os.path.join(ROOT, "data", "amateur.tle")

LIST_TAG, RECORD_TAG = 151, 150
RECORD_SIZE = 165           # with its 2-byte tag
NAME_OFFSET, NAME_CAPACITY = 2, 30
BEACON_OFFSET = 81          # the beacon comes before the decay rate on disk
MODE_OFFSET, MODE_SIZE, MODE_NAME_CAPACITY = 105, 15, 10
SUN = b" sun"


def encode_real48(value):
    """The 6-byte real: exponent biased by 129, 39-bit fraction rounded, sign bit."""
    if value == 0:
        return bytes(6)
    mantissa, exp2 = math.frexp(abs(value))  # [0.5, 1)
    exponent = exp2 - 1 + 129
    fraction = int(math.floor((mantissa * 2.0 - 1.0) * 2.0 ** 39 + 0.5))
    if fraction >= 1 << 39:
        fraction, exponent = 0, exponent + 1
    if not 1 <= exponent <= 255:
        raise ValueError("%r cannot be held in a 6-byte real" % value)
    if value < 0:
        fraction |= 1 << 39
    return bytes([exponent]) + fraction.to_bytes(5, "little")


def normalised(name):
    """The import's form of a name: trailing blanks off, the first character in
    upper case, every further A..Z in lower case, cut to 30 characters."""
    name = name.rstrip(" ")
    if not name:
        return name
    rest = "".join(c.lower() if "A" <= c <= "Z" else c for c in name[1:])
    return (name[0].upper() + rest)[:NAME_CAPACITY]


def catalogue_numbers(folder):
    """Stored name (bytes) -> catalogue number."""
    numbers = {}
    with open(TLE, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    for i in range(0, len(lines) - 2, 3):
        numbers[normalised(lines[i]).encode("cp1252")] = int(lines[i + 1][2:7])
    companion = os.path.join(folder, "SATELLIT.SGP")
    if os.path.exists(companion):
        with open(companion, "rb") as f:
            rows = f.read().split(b"\r\n")
        for row in rows[1:]:
            fields = row.split(b"\t")
            if len(fields) == 6 and fields[0].isdigit():
                numbers[fields[5]] = int(fields[0])
    return numbers


def mode_name(transmitter):
    modulation = str(transmitter.get("modulation", "")).strip()
    baud = transmitter.get("baudrate")
    if isinstance(baud, float) and baud.is_integer():
        baud = int(baud)
    for text in ("%s %s" % (modulation, baud) if baud else None, modulation):
        if text and len(text) <= MODE_NAME_CAPACITY and text.isascii():
            return text
    return None


def beacons():
    """Catalogue number -> (frequency Hz, mode name or None, file name)."""
    found = {}
    for name in sorted(os.listdir(SATYAML)):
        if not name.endswith(".yml"):
            continue
        with open(os.path.join(SATYAML, name), encoding="utf-8") as f:
            satellite = yaml.safe_load(f)
        transmitters = satellite.get("transmitters") or {}
        if not transmitters:
            continue
        first = next(iter(transmitters.values()))
        frequency = float(first["frequency"])
        if not 1e6 <= frequency <= 1e12:
            raise SystemExit("%s: frequency %r Hz is no radio frequency" % (name, first["frequency"]))
        number = int(satellite["norad"])
        if number in found:
            raise SystemExit("%s: catalogue number %d is also in %s" % (name, number, found[number][2]))
        found[number] = (frequency, mode_name(first), name)
    return found


def mode_entry(text):
    """Mode 1 as this tool writes it: the name, on from phase 0 to 255."""
    name = text.encode("ascii")
    return bytes([len(name)]) + name.ljust(MODE_NAME_CAPACITY, b"\0") + struct.pack("<hh", 0, 255)


def has_room(record, text):
    """All four modes empty and off, or mode 1 already this one and the others empty and off."""
    for k in range(4):
        entry = record[MODE_OFFSET + k * MODE_SIZE:MODE_OFFSET + (k + 1) * MODE_SIZE]
        if k == 0 and entry == mode_entry(text):
            continue
        phase_from, phase_to = struct.unpack_from("<hh", entry, 1 + MODE_NAME_CAPACITY)
        if entry[0] != 0 or phase_from != 0 or phase_to != 0:
            return False
    return True


def rewrite(data, numbers, found):
    """The new bytes of the file, and (satellites, with a beacon, with a mode name, unmatched files)."""
    tag, count = struct.unpack_from("<Hh", data, 0)
    if tag != LIST_TAG or count < 0:
        raise SystemExit("not a satellite database (tag %d, count %d)" % (tag, count))
    out = bytearray(data)
    offset, satellites, with_beacon, with_mode = 8, 0, 0, 0
    used = set()
    for _ in range(count):
        (record_tag,) = struct.unpack_from("<H", data, offset)
        if record_tag == 0:      # an empty slot: the tag alone
            offset += 2
            continue
        if record_tag != RECORD_TAG or offset + RECORD_SIZE > len(data):
            raise SystemExit("damaged record at offset %d" % offset)
        record = data[offset:offset + RECORD_SIZE]
        length = record[NAME_OFFSET]
        name = bytes(record[NAME_OFFSET + 1:NAME_OFFSET + 1 + length])
        if name != SUN:
            satellites += 1
        number = numbers.get(name)
        if number in found:
            frequency, mode, _ = found[number]
            used.add(number)
            with_beacon += 1
            out[offset + BEACON_OFFSET:offset + BEACON_OFFSET + 6] = encode_real48(frequency / 1e6)
            if mode and has_room(record, mode):
                start = offset + MODE_OFFSET
                out[start:start + MODE_SIZE] = mode_entry(mode)
                with_mode += 1
        offset += RECORD_SIZE
    unmatched = sorted(found[n][2] for n in found if n not in used)
    return bytes(out), (satellites, with_beacon, with_mode, unmatched)


def write_atomically(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".SATELLIT.", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temporary, os.stat(path).st_mode & 0o777)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description="Writes the shipped satellites' beacons into SATELLIT.DAT.")
    parser.add_argument("--dir", default=os.path.join(ROOT, "data"), help="folder of SATELLIT.DAT (data/)")
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 when the file would change")
    args = parser.parse_args()
    path = os.path.join(args.dir, "SATELLIT.DAT")
    if args.check:
        # Only reads: the file is always replaced whole, never written in place.
        return run(args, path)
    lock_path = os.path.join(args.dir, "SATELLIT.LCK")
    made_lock = not os.path.exists(lock_path)
    with open(lock_path, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            return run(args, path)
        finally:
            # A lock file this run made is not left among the shipped files.
            if made_lock:
                os.unlink(lock_path)


def run(args, path):
    with open(path, "rb") as f:
        data = f.read()
    new, (satellites, with_beacon, with_mode, unmatched) = rewrite(data, catalogue_numbers(args.dir), beacons())
    print("%d of %d satellites have a beacon from gr-satellites (%d with a mode name)"
          % (with_beacon, satellites, with_mode))
    for name in unmatched:
        print("  %s: no satellite of that catalogue number in %s" % (name, path))
    if args.check:
        if new != data:
            print("%s is not as this tool writes it" % path)
            return 1
        return 0
    if new != data:
        write_atomically(path, new)
    else:
        print("%s is already as this tool writes it" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
