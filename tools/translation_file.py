#!/usr/bin/env python3
"""Makes an area's translation file from lupdate's draft (run by tools/update-translations).

    translation_file.py DRAFT TARGET absolute|relative

After `uilang::Text(name)`, lupdate files the next text of the statement under the context
"uilang::uilang"; such texts are the program's like any other and join the context "uilang",
keeping the translation they have there. Entries the sources no longer have are dropped, and so
are the contexts of other functions named Text. Locations are written as lupdate writes them:
absolute, or each line relative to the one before it in the same file, with the file named where
it changes; file names are relative to the target's folder.
"""

import os
import re
import sys

CONTEXT = re.compile(r"<context>\s*<name>(.*?)</name>\n(.*?)</context>", re.S)
MESSAGE = re.compile(r"    <message\b.*?</message>\n", re.S)
LOCATION = re.compile(r"        <location [^>]*/>\n")


def Key(message):
    source = re.search(r"<source>(.*?)</source>", message, re.S)
    comment = re.search(r"<comment>(.*?)</comment>", message, re.S)
    return (source.group(1) if source else "", comment.group(1) if comment else "")


def Kind(message):
    m = re.search(r'<translation type="(\w+)"', message)
    return m.group(1) if m else ""


def Merge(text):
    """The messages of the context "uilang", those filed under its alias joined in."""
    ours = []
    index = {}
    moved = []
    for name, body in CONTEXT.findall(text):
        if name == "uilang":
            for message in MESSAGE.findall(body):
                index[Key(message)] = len(ours)
                ours.append(message)
        elif name.split("::")[-1] == "uilang":
            moved.extend(MESSAGE.findall(body))
    for message in moved:
        at = index.get(Key(message))
        if at is None:
            index[Key(message)] = len(ours)
            ours.append(message)
            continue
        kept = ours[at]
        places = LOCATION.findall(kept)
        places += [place for place in LOCATION.findall(message) if place not in places]
        kept = LOCATION.sub("", kept)
        kept = re.sub(r"(    <message\b[^>]*>\n)", lambda m: m.group(1) + "".join(places), kept,
                      count=1)
        # An entry lupdate thought gone is the sources' again: finished if it was before.
        kept = kept.replace('<translation type="vanished">', "<translation>")
        kept = kept.replace('<translation type="obsolete">', '<translation type="unfinished">')
        ours[at] = kept
    return [m for m in ours if Kind(m) not in ("vanished", "obsolete")]


def Relocate(messages, draft_dir, target_dir, relative):
    """The messages with their locations relative to the target's folder; relative lines as
    lupdate counts them: from the line of the file's location before, the file named where it is
    not the one before it in the message, or for a message's first location, not the first
    file of the message before."""
    lines = {}
    first_file = [None]

    def Write(message):
        current = first_file[0]
        out = []
        for index, (path, line) in enumerate(re.findall(
                r'        <location filename="([^"]*)" line="(\d+)"/>\n', message)):
            name = os.path.relpath(os.path.normpath(os.path.join(draft_dir, path)), target_dir)
            if not relative:
                out.append('        <location filename="%s" line="%s"/>\n' % (name, line))
                continue
            delta = int(line) - lines.get(name, 0)
            lines[name] = int(line)
            shown = ""
            if name != current:
                if index == 0:
                    first_file[0] = name
                current = name
                shown = ' filename="%s"' % name
            out.append('        <location%s line="%+d"/>\n' % (shown, delta))
        places = LOCATION.findall(message)
        if not places:
            return message
        at = message.index(places[0])
        return message[:at] + "".join(out) + LOCATION.sub("", message[at:])

    return [Write(message) for message in messages]


def main(argv):
    draft, target, locations = argv[1:4]
    with open(draft, encoding="utf-8") as file:
        text = file.read()
    messages = Relocate(Merge(text), os.path.dirname(os.path.abspath(draft)),
                        os.path.dirname(os.path.abspath(target)), locations == "relative")
    end = text.find("<context>")
    head = text[:end] if end >= 0 else text[:text.index("</TS>")]
    body = "<context>\n    <name>uilang</name>\n" + "".join(messages) + "</context>\n" \
        if messages else ""
    with open(target, "w", encoding="utf-8") as file:
        file.write(head + body + "</TS>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
