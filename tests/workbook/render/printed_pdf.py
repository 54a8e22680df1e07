"""Checks the PDF page that `ostrevia-xls pdf` draws of a request workbook.

printed_pdf.py texts OSTREVIA_XLS [FILE.xls | --refused FILE]...
    For each workbook (and for samples of 0, 3 and 30 persons written by ostrevia-xls, and the
    three-person one saved again by Gnumeric's ssconvert when it is installed): one page,
    US Letter portrait, the form centred across it, and every text of the sheet (as
    `ostrevia-xls dump` lists it) among the page's texts. Each file after --refused, and a text
    file, is not a request: exit status 2, a message naming the file, and no PDF.

printed_pdf.py libreoffice OSTREVIA_XLS [ARTIFACTS_DIR]
    Samples of 0, 3 and 30 persons drawn by ostrevia-xls and by LibreOffice: the same words on the
    page, and the form (the box around every dark pixel) at the same place and of the same size,
    within TOLERANCE_POINTS. ARTIFACTS_DIR keeps both PDFs and page pictures.

Exit 0 when every check passes; every failed check is printed.
"""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

LETTER = (612.0, 792.0)  # points
# How far the form may lie from LibreOffice's, on each side, in points (1/72 inch): about 2.5 %
# of the page width. Both programs fit the same column widths and row heights on the page, but
# each has its own text metrics and line widths.
TOLERANCE_POINTS = 15.0
# How far the form may be from centred across the page, in points.
CENTRING_POINTS = 2.0
# How far the form's width may be from LibreOffice's, in per cent.
SCALE_PERCENT = 3.0
# How far a word may lie from the same word on LibreOffice's page (its left side and its
# baseline's box bottom), in points.
WORD_POINTS = 3.0

failures = []


def expect(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
    return ok


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=kwargs.pop("timeout", 120), **kwargs)


def page_info(pdf):
    """(pages, (width, height) in points) from pdfinfo."""
    info = run(["pdfinfo", str(pdf)]).stdout.decode()
    pages, size = 0, (0.0, 0.0)
    for line in info.splitlines():
        if line.startswith("Pages:"):
            pages = int(line.split()[1])
        elif line.startswith("Page size:"):
            parts = line.split()
            size = (float(parts[2]), float(parts[4]))
    return pages, size


def words(pdf):
    """The words of the page, in reading order."""
    return run(["pdftotext", "-raw", str(pdf), "-"]).stdout.decode("utf-8").split()


def word_boxes(pdf):
    """{word: [(xMin, yMax), ...]} from pdftotext -bbox, each list from the top of the page down."""
    out = run(["pdftotext", "-bbox", str(pdf), "-"]).stdout.decode("utf-8")
    boxes = {}
    for match in re.finditer(r'<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="[0-9.]+" yMax="([0-9.]+)">(.*?)</word>', out):
        text = html.unescape(match.group(3))
        boxes.setdefault(text, []).append((float(match.group(1)), float(match.group(2))))
    return {text: sorted(places, key=lambda place: (place[1], place[0])) for text, places in boxes.items()}


def same_words(ours, theirs):
    """The words of both pages as multisets, except that a word cut at a cell's edge may keep a
    character more or less on one page (each program cuts where its own glyphs end): such pairs,
    one word a prefix of the other, count as the same. Returns the words left unpaired."""
    only_ours, only_theirs = list(ours), list(theirs)
    for word in list(only_ours):
        if word in only_theirs:
            only_ours.remove(word)
            only_theirs.remove(word)
    for word in list(only_ours):
        partner = next((w for w in only_theirs if w.startswith(word) or word.startswith(w)), None)
        if partner is not None and abs(len(partner) - len(word)) <= 1:
            only_ours.remove(word)
            only_theirs.remove(partner)
    return only_ours, only_theirs


def ink_box(pdf, folder, name):
    """(left, top, right, bottom) in points of every dark pixel of page 1, rendered at 72 DPI."""
    stem = Path(folder) / name
    run(["pdftoppm", "-r", "72", "-gray", "-singlefile", "-f", "1", "-l", "1", str(pdf), str(stem)])
    data = (stem.with_suffix(".pgm")).read_bytes()
    # Binary PGM: "P5", width, height, maximum, then one byte per pixel.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        dark = [x for x in range(width) if row[x] < 128]
        if dark:
            left, right = min(left, dark[0]), max(right, dark[-1] + 1)
            top, bottom = min(top, y), max(bottom, y + 1)
    return left, top, right, bottom


def sheet_texts(tool, xls):
    run_dump = run([tool, "dump", str(xls)])
    texts = []
    for line in run_dump.stdout.decode("utf-8").splitlines()[2:]:
        ref, _, text = line.partition("\t")
        texts.append((ref, text))
    return texts


def write_samples(tool, folder):
    files = []
    for persons in (0, 3, 30):
        path = Path(folder) / ("sample%d.xls" % persons)
        done = run([tool, "sample", str(path), "--persons", str(persons)])
        expect(done.returncode == 0, "sample of %d persons: %s" % (persons, done.stderr.decode()))
        files.append(path)
    return files


def draw(tool, xls, pdf):
    done = run([tool, "pdf", str(xls), str(pdf)])
    expect(done.returncode == 0, "pdf %s exits %d: %s" % (xls, done.returncode, done.stderr.decode()))
    return done.returncode == 0


def check_page(pdf, folder, where, framed=True):
    """One Letter page; a framed form (ours) centred across it."""
    pages, size = page_info(pdf)
    expect(pages == 1, "%s: %d pages" % (where, pages))
    expect(abs(size[0] - LETTER[0]) < 0.5 and abs(size[1] - LETTER[1]) < 0.5,
           "%s: page of %s points, not Letter portrait" % (where, size))
    left, top, right, bottom = ink_box(pdf, folder, Path(pdf).stem)
    expect(right > left, "%s: nothing drawn" % where)
    if framed:
        expect(abs(left - (LETTER[0] - right)) <= CENTRING_POINTS,
               "%s: not centred: %d points left, %d right" % (where, left, LETTER[0] - right))


# The cells of the program's samples whose text LibreOffice cuts at a filled neighbour: the
# organisation in C2 meets the (white) flag in E2. The program's page shows it whole, running over
# the hidden flag and marker, which show nothing on paper.
SAMPLE_CUT = {"C2"}
# A cut text shows at least this many of its first characters.
CUT_KEEPS = 3


def check_texts(tool, samples, files, refused, folder):
    for xls in samples + files:
        pdf = Path(folder) / (Path(xls).stem + ".pdf")
        if not draw(tool, xls, pdf):
            continue
        check_page(pdf, folder, xls.name, framed=xls in samples)
        # Every cell's text is on the page; one cut by a filled neighbour (a form written by
        # another program may have narrower columns) at least from its start.
        page = " ".join(words(pdf))
        for ref, text in sheet_texts(tool, xls):
            wanted = " ".join(text.split())
            if wanted in page:
                continue
            shown = next((wanted[:n] for n in range(len(wanted), 0, -1) if wanted[:n] in page), "")
            may_cut = xls not in samples or ref in SAMPLE_CUT
            expect(may_cut and len(shown) >= min(CUT_KEEPS, len(wanted)),
                   "%s %s: %r not on the page (only %r)" % (xls.name, ref, wanted[:60], shown[:60]))
    # Not a request: a clear message, status 2, no PDF.
    plain = Path(folder) / "plain.txt"
    plain.write_text("no workbook\n")
    for source in [plain] + refused:
        pdf = Path(folder) / (Path(source).stem + "-refused.pdf")
        done = run([tool, "pdf", str(source), str(pdf)])
        message = done.stderr.decode("utf-8")
        expect(done.returncode == 2, "%s: exit %d instead of 2" % (source, done.returncode))
        expect(str(source) in message and "El documento no tiene el formato correcto" in message,
               "%s: message %r" % (source, message))
        expect(not pdf.exists(), "%s: a PDF was written" % source)


def check_libreoffice(tool, folder, artifacts):
    profile = Path(folder) / "profile"
    for xls in write_samples(tool, folder):
        ours = Path(folder) / (xls.stem + "-ostrevia.pdf")
        if not draw(tool, xls, ours):
            continue
        converted = run(["soffice", "--headless", "-env:UserInstallation=file://%s" % profile,
                         "--convert-to", "pdf", "--outdir", str(folder), str(xls)],
                        env=dict(os.environ, HOME=str(folder)), timeout=300)
        theirs = Path(folder) / (xls.stem + ".pdf")
        if not expect(theirs.exists(), "LibreOffice made no PDF of %s: %s" % (xls.name, converted.stderr)):
            continue
        check_page(ours, folder, ours.name)
        check_page(theirs, folder, theirs.name)
        # The texts LibreOffice cuts are whole on the program's page: their words are left out of
        # both pages (on LibreOffice's, as far as it shows them) before the pages are compared.
        words_ours, words_theirs = words(ours), words(theirs)
        for ref, text in sheet_texts(tool, xls):
            if ref not in SAMPLE_CUT:
                continue
            cut_at = None  # the word LibreOffice cuts; nothing of the text shows after it
            for word in text.split():
                if word in words_ours:
                    words_ours.remove(word)
                if cut_at is not None:
                    continue
                if word in words_theirs:
                    words_theirs.remove(word)
                    continue
                # Run on from the caption before it, with no blank between ("Institución:Instituto").
                glued = next((i for i, w in enumerate(words_theirs) if w.endswith(word) and w != word), None)
                if glued is not None:
                    words_theirs[glued] = words_theirs[glued][:-len(word)]
                    continue
                cut_at = word
                part = next((w for w in words_theirs if word.startswith(w)), None)
                if part is not None:
                    words_theirs.remove(part)
        only_ours, only_theirs = same_words(words_ours, words_theirs)
        expect(not only_ours and not only_theirs, "%s: the words differ:\n  ours only %s\n  LibreOffice only %s"
               % (xls.name, only_ours, only_theirs))
        # Every word found the same number of times on both pages sits at the same place.
        boxes_ours, boxes_theirs = word_boxes(ours), word_boxes(theirs)
        compared = 0
        for text, places in boxes_ours.items():
            if len(places) != len(boxes_theirs.get(text, [])):
                continue
            for (x1, y1), (x2, y2) in zip(places, boxes_theirs[text]):
                compared += 1
                expect(abs(x1 - x2) <= WORD_POINTS and abs(y1 - y2) <= WORD_POINTS,
                       "%s: %r at (%.1f, %.1f), LibreOffice's at (%.1f, %.1f)" % (xls.name, text, x1, y1, x2, y2))
        expect(compared >= 20, "%s: only %d words compared by place" % (xls.name, compared))
        box_ours = ink_box(ours, folder, ours.stem)
        box_theirs = ink_box(theirs, folder, theirs.stem)
        print("%s: form at %s (ours), %s (LibreOffice), points" % (xls.name, box_ours, box_theirs))
        for side, a, b in zip(("left", "top", "right", "bottom"), box_ours, box_theirs):
            expect(abs(a - b) <= TOLERANCE_POINTS,
                   "%s: the form's %s side at %d points, LibreOffice's at %d" % (xls.name, side, a, b))
        width_ours, width_theirs = box_ours[2] - box_ours[0], box_theirs[2] - box_theirs[0]
        expect(abs(width_ours - width_theirs) * 100 <= SCALE_PERCENT * width_theirs,
               "%s: form %d points wide, LibreOffice's %d" % (xls.name, width_ours, width_theirs))
        if artifacts:
            Path(artifacts).mkdir(parents=True, exist_ok=True)
            for pdf in (ours, theirs):
                shutil.copy(pdf, artifacts)


def main():
    mode, tool = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        if mode == "texts":
            files, refused, args = [], [], sys.argv[3:]
            while args:
                if args[0] == "--refused":
                    refused.append(Path(args[1]))
                    args = args[2:]
                else:
                    files.append(Path(args[0]))
                    args = args[1:]
            samples = write_samples(tool, folder)
            # The three-person sample saved again by Gnumeric (its sheet protected without a
            # password, which the password lifts, as "Abrir" accepts it).
            if shutil.which("ssconvert"):
                gnumeric = Path(folder) / "gnumeric3.xls"
                done = run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", str(samples[1]), str(gnumeric)],
                           env=dict(os.environ, HOME=str(folder)))
                if expect(gnumeric.exists(), "ssconvert wrote no file: %s" % done.stderr.decode()):
                    files.append(gnumeric)
            print("checking", [p.name for p in samples + files])
            check_texts(tool, samples, files, refused, folder)
        elif mode == "libreoffice":
            check_libreoffice(tool, folder, sys.argv[3] if len(sys.argv) > 3 else None)
        else:
            print(__doc__)
            return 2
    print("%d failed checks" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
