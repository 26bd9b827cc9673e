#!/usr/bin/env python3
"""The peer of bench_clipboard: the same two steps on the same clipboard bytes
with Python's re and the same patterns. Prints the median milliseconds of the
header step and of the link step over ROUNDS rounds: "HEADER_MS LINK_MS".

Header step: the "Name:value" lines read one by one with a pattern up to the
start of the HTML, then the fragment cut out by its offsets. Link step: the
fragment decoded as UTF-8, the first link element searched for, its content's
tags removed, or else the own-page pattern on the source address."""
import re
import statistics
import sys
import time

HEADER_LINE = re.compile(rb"([A-Za-z0-9]+):([^\r\n]*)\r\n")
LINK = re.compile(r'<a +.*?href="(.+?)".*?>(.+?)</ *a *>', re.S | re.I)
TAG = re.compile(r"<.+?>", re.S)
OWN = re.compile(r"http://localhost:\d+/doc/\d+/\d+/(.+)", re.S)


def header(data):
    offsets = {}
    source = b""
    pos = 0
    while pos < len(data) and (pos < offsets.get(b"StartHTML", 0) or not offsets.get(b"StartHTML")):
        m = HEADER_LINE.match(data, pos)
        if not m:
            break
        name, value = m.group(1), m.group(2)
        if name == b"SourceURL":
            source = value
        elif name in (b"StartHTML", b"EndHTML", b"StartFragment", b"EndFragment"):
            digits = re.match(rb"[ \t]*(\d*)", value).group(1)
            offsets[name] = int(digits) if digits else 0
        pos = m.end()
    start = min(offsets.get(b"StartFragment", 0), len(data))
    end = min(offsets.get(b"EndFragment", 0), len(data))
    return source, data[start:end] if start < end else b""


def link(source, fragment):
    text = fragment.decode("utf-8")
    m = LINK.search(text)
    if m:
        return m.group(1), TAG.sub("", m.group(2))
    o = OWN.search(source.decode("utf-8"))
    return (o.group(1) if o else source.decode("utf-8")), None


def main(path, rounds):
    data = open(path, "rb").read()
    header_ms, link_ms = [], []
    for _ in range(rounds):
        t0 = time.perf_counter()
        source, fragment = header(data)
        t1 = time.perf_counter()
        link(source, fragment)
        t2 = time.perf_counter()
        header_ms.append((t1 - t0) * 1e3)
        link_ms.append((t2 - t1) * 1e3)
    print("%.3f %.3f" % (statistics.median(header_ms), statistics.median(link_ms)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5)
