#!/usr/bin/python3
"""Builds the TARVIK distribution: disk folders DISK1, DISK2, ... with the
programs, the data files, the voice files and the help, compressed with
mscompress (SZDD), and a version 4 INSTALL.INF for QUELLOR on the first disk.

Stands in for the authoring tool of the installation script. It takes
whatever data/ holds when it runs; only the files the script must name (the
program, its group item) are named here.

  make_distribution.py --out DIR --data DATA_DIR --program build/app/tarvik
                       [--program ...] [--installer build/installer/quellor]
                       [--resources DIR] [--disk-size BYTES] [--time-stamp N]

--disk-size 0 puts everything on one disk.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

FLOPPY = 1457664  # a 1.44 MB disk

# Base codes: offset + base kind (0 target, 1 Windows directory, 4 none).
DEST_TARGET = 310
PROGRAM_TARGET = 210
ARG_NONE = 254
WORKDIR_TARGET = 310
ICON_TARGET = 410
INI_WINDOWS = 111
VALUE_TARGET = 410
EXEC_TARGET = 117
EXEC_ARG_NONE = 126
TARGET_UNCHANGED = 200
FINAL_ASK_RUN = 113

MAIN_PROGRAM = "tarvik"
MAIN_ICON = "tarvik.svg"  # the menu entry's icon, installed beside the program


def text(value):
    data = value.encode("cp1252")
    return struct.pack("<H", len(data)) + data


def word(value):
    return struct.pack("<H", value)


def sword(value):
    return struct.pack("<h", value)


def long(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def byte(value):
    return struct.pack("<B", value)


def entry_list(entries, list_type=103):
    out = word(list_type) + word(len(entries)) + word(max(len(entries), 1)) + word(5)
    for entry in entries:
        out += entry
    return out + byte(0)


def disk_entry(disk_id, label):
    return word(101) + text(disk_id) + text(label) + long(0)


def file_entry(f):
    return (word(102) + text(f["stored"]) + text(f["description"]) + text(f["disk"]) + text(f["subdir"])
            + long(f["size"]) + long(0) + word(f["group"]) + word(DEST_TARGET) + text(f["subdir"])
            + word(0) + word(f["overwrite"]))


def program_item(name, title, program, icon, group_code=710):
    return (word(109) + text(name) + text(title) + text(program) + text("") + text(icon)
            + sword(0) + sword(0) + byte(0) + word(0) + byte(0)
            + word(PROGRAM_TARGET) + word(ARG_NONE) + text("")
            + word(WORKDIR_TARGET) + word(ICON_TARGET) + word(group_code))


def group_entry(name, group_file, items):
    return word(108) + text(name) + text(group_file) + word(201) + word(210) + entry_list(items, 104)


def ini_entry(ini_file, section, key, value, group_code=210):
    return (word(110) + text(ini_file) + text(section) + text(key) + text(value)
            + word(INI_WINDOWS) + word(VALUE_TARGET) + word(group_code))


def banner_font(height, face, weight, italic, colour, shadow):
    face_bytes = face.encode("cp1252")[:31]
    logfont = struct.pack("<hhhhhBBBBBBBB", height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 1, 16)
    logfont += face_bytes + bytes(32 - len(face_bytes))
    return logfont + long(colour) + long(shadow)


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


def compress(source, folder, stored_name):
    """SZDD-compresses source into folder/stored_name with the missing
    character in the header; keeps the plain file when that is not smaller."""
    target = os.path.join(folder, stored_name)
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "f")
        shutil.copyfile(source, plain)
        subprocess.run(["mscompress", plain], check=True, stdout=subprocess.DEVNULL)
        packed = plain + "_"
        if os.path.getsize(packed) >= os.path.getsize(source):
            return False
        with open(packed, "r+b") as f:
            f.seek(9)
            f.write(os.path.basename(source)[-1].encode("cp1252"))
        shutil.move(packed, target)
    return True


def collect(args):
    """The files to ship: (local path, name, destination subfolder, group, description, overwrite)."""
    files = []
    for program in args.program:
        name = os.path.basename(program)
        group = 212 if name != MAIN_PROGRAM else 210
        files.append((program, name, "", group, "Program " + name, 1))
    for root, dirs, names in os.walk(args.data):
        dirs.sort()
        rel = os.path.relpath(root, args.data)
        subdir = "" if rel == "." else rel.replace(os.sep, "\\")
        voice = subdir.upper().split("\\")[0] == "VOICE"
        for name in sorted(names):
            kind = "Voice file " if voice else "Data file "
            files.append((os.path.join(root, name), name, subdir, 211 if voice else 210, kind + name, 0))
    help_dir = os.path.join(args.resources or "", "help")
    if args.resources and os.path.isdir(help_dir):
        for root, dirs, names in os.walk(help_dir):
            dirs.sort()
            rel = os.path.relpath(root, help_dir)
            subdir = "HELP" if rel == "." else "HELP\\" + rel.replace(os.sep, "\\")
            for name in sorted(names):
                files.append((os.path.join(root, name), name, subdir, 210, "Help " + name, 1))
    icon = os.path.join(args.resources or "", "icons", MAIN_ICON)
    if args.resources and os.path.isfile(icon):
        files.append((icon, MAIN_ICON, "", 210, "Icon " + MAIN_ICON, 1))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--program", action="append", default=[])
    parser.add_argument("--installer")
    parser.add_argument("--resources")
    parser.add_argument("--disk-size", type=int, default=FLOPPY)
    parser.add_argument("--time-stamp", type=int, default=0x5A210000)
    args = parser.parse_args()

    if shutil.which("mscompress") is None:
        sys.exit("make_distribution: mscompress is missing (Debian package mscompress)")
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)

    # Disks are filled in order; a file larger than a disk gets one of its own.
    disks = [[]]
    used = [0]
    reserved = 256 * 1024  # INSTALL.INF and room on the first disk
    if args.installer:
        reserved += os.path.getsize(args.installer)
    used[0] = reserved
    entries = []
    staging = tempfile.mkdtemp(prefix="tarvik-dist-")
    try:
        for local, name, subdir, group, description, overwrite in collect(args):
            stored = name[:-1] + "_"
            packed_path = os.path.join(staging, str(len(entries)))
            os.makedirs(packed_path)
            if not compress(local, packed_path, stored):
                stored = name
                shutil.copyfile(local, os.path.join(packed_path, stored))
            shipped = os.path.join(packed_path, stored)
            os.chmod(shipped, 0o755 if os.access(local, os.X_OK) else 0o644)
            size = os.path.getsize(shipped)
            if args.disk_size > 0 and used[-1] + size > args.disk_size and disks[-1]:
                disks.append([])
                used.append(0)
            disks[-1].append((shipped, subdir))
            used[-1] += size
            entries.append({"stored": stored, "description": description, "disk": str(len(disks)),
                            "size": os.path.getsize(local), "group": group, "subdir": subdir,
                            "overwrite": overwrite, "shipped": shipped})

        for number, shipped_files in enumerate(disks, start=1):
            folder = os.path.join(args.out, "DISK%d" % number)
            os.makedirs(folder)
            for shipped, subdir in shipped_files:
                place = os.path.join(folder, *subdir.split("\\")) if subdir else folder
                os.makedirs(place, exist_ok=True)
                target = os.path.join(place, os.path.basename(shipped))
                if os.path.exists(target):
                    sys.exit("make_distribution: two files are stored as %s on disk %d" % (target, number))
                shutil.copy2(shipped, target)
    finally:
        shutil.rmtree(staging)

    if args.installer:
        shutil.copy2(args.installer, os.path.join(args.out, "DISK1", "quellor"))

    def space(group):
        return sum(e["size"] for e in entries if e["group"] == group)

    voice = space(211) > 0
    cli = space(212) > 0
    names = []
    spaces = []
    if voice:
        names.append("Voice announcement files")
        spaces.append(space(211))
    if cli:
        names.append("Command-line program tarvik-cli")
        spaces.append(space(212))
    if cli and not voice:  # the groups are numbered by position
        for e in entries:
            if e["group"] == 212:
                e["group"] = 211

    readme = ("TARVIK - satellite tracking for radio amateurs\r\n\r\n"
              "This installs TARVIK: the program, the world map, the city and prefix data, "
              "element files and, if you choose, the voice announcement files.\r\n\r\n"
              "TARVIK opens its data files in the folder it is installed to; the menu entry "
              "starts it there. Keep your TARVIK.INI, SATELLIT.DAT and logbooks in that folder: "
              "installing again keeps data files that are newer than the ones on the disks.\r\n")
    shipped_icon = any(e["description"] == "Icon " + MAIN_ICON for e in entries)
    items = [program_item("TARVIK", "TARVIK Satellite Tracker", MAIN_PROGRAM,
                          MAIN_ICON if shipped_icon else MAIN_PROGRAM)]
    inis = [ini_entry("WIN.INI", "TARVIK", "Directory", ""),
            ini_entry("WIN.INI", "TARVIK", "Program", MAIN_PROGRAM)]
    if voice:
        inis.append(ini_entry("WIN.INI", "TARVIK", "VoiceDirectory", "VOICE", 211))

    script = word(100) + word(4) + long(args.time_stamp) + byte(0)
    script += entry_list([disk_entry(str(n), "TARVIK Disk %d" % n) for n in range(1, len(disks) + 1)], 103)
    script += entry_list([file_entry(e) for e in entries], 105)
    script += entry_list([group_entry("TARVIK", "TARVIK.GRP", items)], 106)
    script += entry_list(inis, 111)
    script += text("TARVIK") + text("") + text("TARVIK") + text("Satellite tracking for radio amateurs")
    script += text(readme)
    script += word(FINAL_ASK_RUN) + text(MAIN_PROGRAM) + text("") + word(EXEC_TARGET) + word(EXEC_ARG_NONE)
    script += byte(1) + text("C:\\TARVIK") + text("")
    script += long(space(210)) + word(len(names))
    for i in range(3):
        script += long(spaces[i] if i < len(spaces) else 0)
    for i in range(3):
        script += text(names[i] if i < len(names) else "")
    script += word(113) + word(0) + word(0) + word(5) + byte(0) + word(0)  # empty AuxList, its word
    script += word(TARGET_UNCHANGED) + byte(0) + text("enu")
    script += long(rgb(0, 0, 160)) + long(rgb(0, 0, 0))
    script += banner_font(-64, "Times New Roman", 700, 1, rgb(255, 255, 255), rgb(0, 0, 0))
    script += banner_font(-24, "Arial", 700, 0, rgb(255, 255, 0), rgb(255, 255, 255))
    script += byte(1)
    with open(os.path.join(args.out, "DISK1", "INSTALL.INF"), "wb") as f:
        f.write(script)
    print("make_distribution: %d files on %d disks in %s" % (len(entries), len(disks), args.out))


if __name__ == "__main__":
    main()
