#!/usr/bin/python3
"""Writes a large two-line catalogue synthesised from real sets, the same
catalogue the schedule benchmark (bench/schedule) builds in memory.

  synthesize_catalogue.py COUNT OUT.tle [IN.tle]

IN.tle defaults to bench/schedule/varied.tle (the 979 sets Debian's gpredict
ships). Satellite k, named "S<k>", is real set k mod n with its node turned on
by 137.50776 degrees and its mean anomaly by 222.49224 degrees for every full
round through the n sets, and its mean anomaly by a further 0.7 degrees per k,
so that the copies spread over the sky. With it the command line can be timed
on thousands of satellites:

  tarvik-cli --dir D import tle OUT.tle
  tarvik-cli --dir D schedule --multi $(seq -f 'S%g' 0 12999) --from 2018-01-21T00:00 --days 1
"""
import os
import sys


def checksum(line):
    return sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in line[:68]) % 10


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, "..", "..", "bench", "schedule", "varied.tle")
    lines = [l.rstrip("\r\n") for l in open(src, encoding="latin-1")]
    real = [(lines[i + 1], lines[i + 2]) for i in range(0, len(lines) - 2, 3)
            if lines[i + 1].startswith("1 ") and lines[i + 2].startswith("2 ")]
    with open(out, "w", encoding="latin-1", newline="\n") as f:
        for k in range(count):
            l1, l2 = real[k % len(real)]
            turn = k // len(real)
            raan = (float(l2[17:25]) + turn * 137.50776) % 360.0
            mean = (float(l2[43:51]) + turn * 222.49224 + k * 0.7) % 360.0
            l2 = l2[:17] + f"{raan:8.4f}" + l2[25:43] + f"{mean:8.4f}" + l2[51:68]
            l1 = l1[:68]
            f.write(f"S{k}\n{l1}{checksum(l1)}\n{l2}{checksum(l2)}\n")


if __name__ == "__main__":
    main()
