#!/usr/bin/env python3
"""Compares HTML before and after a rewrite as Python's html.parser sees it.

Each line of the case file is: hex(input) hex(output) names, where names is a
comma-separated list of the attribute names the rewrite may change ("-" for
none). Both documents must give the same events (start tags with their
attributes, end tags, text, comments, declarations, processing instructions),
except that the listed attributes may differ, appear or disappear. A
self-closed tag counts as a start tag, attribute values without "=" as empty,
and adjacent text runs as one. Prints one line per mismatch; exits 1 when
there is any.
"""
import sys
from html.parser import HTMLParser


class Events(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.events = []

    def add(self, event):
        if event[0] == "data" and self.events and self.events[-1][0] == "data":
            self.events[-1] = ("data", self.events[-1][1] + event[1])
        else:
            self.events.append(event)

    def handle_starttag(self, tag, attrs):
        self.add(("start", tag, {k: v or "" for k, v in attrs}))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        self.add(("end", tag))

    def handle_data(self, data):
        self.add(("data", data))

    def handle_comment(self, data):
        self.add(("comment", data))

    def handle_decl(self, decl):
        self.add(("decl", decl))

    def handle_pi(self, data):
        self.add(("pi", data))

    def unknown_decl(self, data):
        self.add(("unknown", data))


def events_of(html):
    parser = Events()
    parser.feed(html)
    parser.close()
    return parser.events


def without(event, names):
    if event[0] != "start":
        return event
    return (event[0], event[1], {k: v for k, v in event[2].items() if k not in names})


def compare(before, after, names):
    a, b = events_of(before), events_of(after)
    if len(a) != len(b):
        return "%d events before, %d after:\n  %r\n  %r" % (len(a), len(b), a, b)
    for x, y in zip(a, b):
        if without(x, names) != without(y, names):
            return "%r\n  became %r" % (x, y)
    return None


def main():
    failures = 0
    with open(sys.argv[1], encoding="ascii") as cases:
        for number, line in enumerate(cases, 1):
            hex_in, hex_out, names = line.split()
            before = bytes.fromhex(hex_in).decode("utf-8")
            after = bytes.fromhex(hex_out).decode("utf-8")
            allowed = set() if names == "-" else set(names.split(","))
            problem = compare(before, after, allowed)
            if problem:
                failures += 1
                print("case %d: %r -> %r: %s" % (number, before, after, problem))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
