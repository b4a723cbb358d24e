#!/usr/bin/python3
"""Converts a three-line element file into the AMSAT bulletin format.

  tle_to_amsat.py IN.tle OUT.txt

Every set becomes the "Satellite:" line and the eleven lines the bulletins
print (catalog number, epoch, element set, inclination, RA of node,
eccentricity, argument of perigee, mean anomaly, mean motion, decay rate,
epoch revolution) and a checksum line, the sum of the digits of those values
as the bulletins count it. The values are those of the two-line set: the
epoch and mean motion as printed, the eccentricity with its implied decimal
point, the decay rate the first derivative of the mean motion, the epoch
revolution without its check digit. Lines end in CR LF as in the bulletins.
"""
import sys


def sets(lines):
    lines = [l.rstrip("\r\n") for l in lines]
    i = 0
    while i + 2 < len(lines):
        name, l1, l2 = lines[i], lines[i + 1], lines[i + 2]
        if l1.startswith("1 ") and l2.startswith("2 "):
            yield name.rstrip(), l1, l2
            i += 3
        else:
            i += 1


def decay_text(field):
    # " .00002078" / "-.00000036" -> a plain decimal with a leading zero
    value = float(field.replace(" ", "") or "0")
    return f"{value:.8f}"


def main():
    src, out = sys.argv[1], sys.argv[2]
    with open(src, encoding="latin-1") as f:
        all_sets = list(sets(f))
    blocks = ["HR AMSAT ORBITAL ELEMENTS FOR AMATEUR SATELLITES IN NASA FORMAT",
              "converted from the two-line sets of " + src.split("/")[-1],
              ""]
    for name, l1, l2 in all_sets:
        values = [
            ("Catalog number:", l1[2:7].strip()),
            ("Epoch time:", l1[18:32].strip()),
            ("Element set:", l1[64:68].strip()),
            ("Inclination:", l2[8:16].strip() + " deg"),
            ("RA of node:", l2[17:25].strip() + " deg"),
            ("Eccentricity:", "0." + l2[26:33].strip()),
            ("Arg of perigee:", l2[34:42].strip() + " deg"),
            ("Mean anomaly:", l2[43:51].strip() + " deg"),
            ("Mean motion:", l2[52:63].strip() + " rev/day"),
            ("Decay rate:", decay_text(l1[33:43]) + " rev/day^2"),
            ("Epoch rev:", l2[63:68].strip()),
        ]
        checksum = sum(int(c) for _, v in values for c in v.split(" ")[0] if c.isdigit())
        blocks.append(f"Satellite: {name}")
        for label, value in values:
            blocks.append(f"{label:<16}{value}")
        blocks.append(f"{'Checksum:':<16}{checksum}")
        blocks.append("")
    with open(out, "w", encoding="latin-1", newline="") as f:
        f.write("\r\n".join(blocks) + "\r\n")


if __name__ == "__main__":
    main()
