#!/usr/bin/env python3
"""Checks that imgpeek's JSON listings say what its columns say.

For every image held in the imgpeek fuzz corpus (and its regression inputs),
cut also at a few lengths, this runs the disk list and every disk's track
list twice, as columns and with --json, parses both independently and
compares them field by field. It also checks that each track's "sectors"
list holds as many records as its "records" column.

Usage: json_agreement.py IMGPEEK FUZZ_DIR
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

ENV = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="")

DISK_LINE = re.compile(r"^ *(\d+)  (0x[0-9A-F]+)(?: (\w+))? +(yes|no) +(-?\d+) +(\d+)  ")


def run(imgpeek, *arguments):
    done = subprocess.run([imgpeek, *arguments], capture_output=True, env=ENV)
    return done.returncode, done.stdout.decode("utf-8")


def field_after(line, start, width):
    """A column padded to `width`, and where the next column starts."""
    end = line.find(" ", start)
    end = len(line) if end < 0 else end
    return line[start:end], start + max(width, end - start) + 2


def parse_disk_line(line):
    match = DISK_LINE.match(line)
    assert match, line
    marks = line[45:51].strip()
    layout, at = field_after(line, 53, 15)
    fs, at = field_after(line, at, 11)
    name = line[at:] if at <= len(line) else ""
    media = int(match.group(2), 16)
    return {
        "disk": int(match.group(1)),
        "media": media - (1 << 32) if media >= 1 << 31 else media,
        "mediaName": match.group(3),
        "protect": match.group(4) == "yes",
        "size": int(match.group(5)),
        "tracks": int(match.group(6)),
        "marks": [marks] if marks else [],
        "layout": None if layout == "-" else layout,
        "fs": None if fs == "-" else fs,
        "name": name,
    }


def number_list(text):
    if text == "-":
        return []
    return [int(value) for value in text.split(",") if value != "..."]


def optional_number(text):
    return None if text == "-" else int(text)


def parse_track_line(line):
    words = line.split()
    return {
        "track": int(words[0]),
        "cylinder": int(words[1]),
        "head": int(words[2]),
        "records": optional_number(words[3]),
        "lowR": optional_number(words[4]),
        "highR": optional_number(words[5]),
        "sizeCodes": number_list(words[6]),
        "lengths": number_list(words[7]),
        "density": None if words[8] == "-" else words[8],
        "deleted": optional_number(words[9]),
        "status": optional_number(words[10]),
        "marks": words[11:],
    }


TRACKS_COMPARED = [0]


def check_image(imgpeek, path, failures):
    status, columns = run(imgpeek, path)
    json_status, document = run(imgpeek, "--json", path)
    if status != json_status:
        failures.append(f"{path}: statuses {status} and {json_status}")
        return
    if status != 0:
        return
    listed = json.loads(document)
    lines = columns.splitlines()
    disks = [parse_disk_line(line) for line in lines[1:-1]]
    if disks != listed["disks"]:
        failures.append(f"{path}: disk list\n{disks}\n{listed['disks']}")
    sound = int(re.search(r"(\d+) / \d+", lines[-1]).group(1))
    if sound != listed["soundDisks"]:
        failures.append(f"{path}: sound disks {sound} and {listed['soundDisks']}")
    for disk in disks:
        number = str(disk["disk"])
        _, track_columns = run(imgpeek, path, number)
        _, track_document = run(imgpeek, "--json", path, number)
        tracks = json.loads(track_document)
        track_lines = track_columns.splitlines()
        if parse_disk_line(track_lines[1]) != tracks["disk"]:
            failures.append(f"{path} disk {number}: disk line")
        parsed = [parse_track_line(line) for line in track_lines[3:]]
        for column, member in zip(parsed, tracks["tracks"]):
            TRACKS_COMPARED[0] += 1
            sectors = member.pop("sectors")
            if column != member:
                failures.append(f"{path} disk {number}: track\n{column}\n{member}")
            if len(sectors) != (column["records"] or 0):
                failures.append(f"{path} disk {number} track {column['track']}: {len(sectors)} sectors listed")
        if len(parsed) != len(tracks["tracks"]):
            failures.append(f"{path} disk {number}: {len(parsed)} and {len(tracks['tracks'])} tracks")


def corpus_images(fuzz_dir):
    """The images of the imgpeek fuzz inputs: a flags byte, a 16-bit length,
    a 32-bit image length, then the image."""
    for folder in ("corpus", "regressions"):
        directory = os.path.join(fuzz_dir, folder, "imgpeek_fuzz")
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name), "rb") as file:
                data = file.read()
            if len(data) < 7:
                continue
            (length,) = struct.unpack_from("<I", data, 3)
            yield name, data[7:7 + length]


def main():
    imgpeek, fuzz_dir = sys.argv[1], sys.argv[2]
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "image.d88")
        for name, image in corpus_images(fuzz_dir):
            for cut in sorted({len(image), len(image) * 3 // 4, len(image) // 2, 700}):
                with open(path, "wb") as file:
                    file.write(image[:cut])
                before = len(failures)
                check_image(imgpeek, path, failures)
                for at in range(before, len(failures)):
                    failures[at] = f"{name} cut at {cut}: {failures[at]}"
                checked += 1
    for failure in failures:
        print(failure)
    print(f"{checked} images, {TRACKS_COMPARED[0]} tracks compared, {len(failures)} disagreements")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
