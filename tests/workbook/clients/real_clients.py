"""Opens the request workbooks this program writes in real spreadsheet programs and compares what
they show with what the program's own reader dumps.

real_clients.py --client libreoffice|gnumeric|xlrd --password PW OSTREVIA_XLS WRITE_ACCENTED
Writes samples of 0, 3 and 30 persons and one with long accented texts into a temporary folder.
Exit 0 when every check passes; every failed check is printed.
"""

import argparse
import csv
import io
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "scripts" / "fixtures"))

WRONG_PASSWORD = "11112222"


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAIL:", what)
        return ok

    def same_cells(self, got, expected, where):
        for ref in sorted(set(got) | set(expected)):
            if got.get(ref, "") != expected.get(ref, ""):
                self.expect(False, "%s %s: %r instead of %r" % (
                    where, ref, got.get(ref, "")[:60], expected.get(ref, "")[:60]))


def cell_name(row, col):
    """(0, 0) -> 'A1'."""
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return "%s%d" % (letters, row + 1)


def number_text(value):
    return str(int(value)) if value == int(value) and abs(value) < 1e15 else "%.15g" % value


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def dump(tool, path, checks):
    """The program's own reading: cell texts of sheet 1, after checking its protection lines."""
    run = subprocess.run([tool, "dump", path], capture_output=True, timeout=60)
    checks.expect(run.returncode == 0, "dump %s exits %d: %s" % (path, run.returncode,
                                                                 run.stderr.decode()))
    lines = run.stdout.decode("utf-8").split("\n")
    checks.expect(lines[:2] == ["protected: yes", "password: ok"],
                  "dump %s starts %r" % (path, lines[:2]))
    cells = {}
    for line in lines[2:]:
        if line:
            ref, _, text = line.partition("\t")
            cells[ref] = unescape(text)
    return cells


def write_samples(tool, accented, folder):
    files = []
    for persons in (0, 3, 30):
        path = os.path.join(folder, "sample_%d.xls" % persons)
        subprocess.run([tool, "sample", path, "--persons", str(persons)], check=True, timeout=60)
        files.append(path)
    path = os.path.join(folder, "accented.xls")
    subprocess.run([accented, path], check=True, timeout=60)
    files.append(path)
    return files


def check_libreoffice(files, expected, password, checks):
    from lo_session import Office, RecordingHandler
    with Office() as office:
        for path in files:
            handler = RecordingHandler()
            doc = office.load(path, handler)
            name = os.path.basename(path)
            if not checks.expect(doc is not None, "LibreOffice did not load " + name):
                continue
            try:
                checks.expect(not handler.requests, "LibreOffice asked while loading %s: %s"
                              % (name, handler.requests))
                checks.expect(doc.Sheets.Count == 1, "%s has %d sheets" % (name, doc.Sheets.Count))
                sheet = doc.Sheets.getByIndex(0)
                checks.same_cells(libreoffice_texts(sheet), expected[path], "LibreOffice " + name)
                check_lo_protection(doc, sheet, name, password, checks)
            finally:
                doc.close(True)


def libreoffice_texts(sheet):
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    end = cursor.getRangeAddress()
    texts = {}
    for row in range(end.EndRow + 1):
        for col in range(end.EndColumn + 1):
            text = sheet.getCellByPosition(col, row).getString()
            if text:
                texts[cell_name(row, col)] = text
    return texts


def check_lo_protection(doc, sheet, name, password, checks):
    for what, target in (("sheet", sheet), ("workbook structure", doc)):
        checks.expect(target.isProtected(), "%s: %s not protected" % (name, what))
        try:
            target.unprotect(WRONG_PASSWORD)
            checks.expect(False, "%s: %s lifted with a wrong password" % (name, what))
        except Exception:  # IllegalArgumentException: the password does not match
            pass
        checks.expect(target.isProtected(), "%s: %s lost its protection" % (name, what))
        try:
            target.unprotect(password)
        except Exception as error:
            checks.expect(False, "%s: %s did not lift with the password: %s" % (name, what, error))
        checks.expect(not target.isProtected(), "%s: %s still protected" % (name, what))


def check_gnumeric(files, expected, checks, folder):
    for path in files:
        name = os.path.basename(path)
        out = os.path.join(folder, name + ".csv")
        run = subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out],
                             capture_output=True, timeout=120)
        messages = (run.stdout + run.stderr).decode("utf-8", "replace").strip()
        checks.expect(run.returncode == 0, "ssconvert %s exits %d" % (name, run.returncode))
        checks.expect(not messages, "ssconvert %s says: %s" % (name, messages[:500]))
        if run.returncode == 0:
            with open(out, encoding="utf-8", newline="") as f:
                rows = list(csv.reader(f))
            texts = {cell_name(r, c): t for r, row in enumerate(rows) for c, t in enumerate(row) if t}
            checks.same_cells(texts, expected[path], "Gnumeric " + name)


def check_xlrd(files, expected, checks):
    import xlrd
    for path in files:
        name = os.path.basename(path)
        log = io.StringIO()
        try:
            book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
        except Exception as error:  # xlrd raises XLRDError or trips an assertion on bad records
            checks.expect(False, "xlrd cannot read %s: %r" % (name, error))
            continue
        checks.expect(not log.getvalue(), "xlrd %s: %s" % (name, log.getvalue()[:500]))
        checks.expect(book.nsheets == 1, "xlrd %s: %d sheets" % (name, book.nsheets))
        sheet = book.sheet_by_index(0)
        texts = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    texts[cell_name(r, c)] = number_text(cell.value)
                elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value:
                    texts[cell_name(r, c)] = cell.value
        checks.same_cells(texts, expected[path], "xlrd " + name)


TITLE = "Modelo de Solicitud de Legalización de Organismos e Instituciones a TIRVAL"


def check_known_cells(expected, files, checks):
    """What the writer must have put in, so that a dump missing it cannot pass unnoticed."""
    for path in files:
        checks.expect(expected[path].get("B1") == TITLE, "%s: B1 %r" % (path, expected[path].get("B1")))
    empty, three, thirty, accented = (expected[p] for p in files)
    checks.expect("B7" not in empty and "B9" in three and "B10" not in three
                  and "B36" in thirty and "B37" not in thirty, "person rows of the samples")
    checks.expect(accented.get("A40") == "1- " + "Añoranza ¿útil? " * 600, "accented A40")
    checks.expect(accented.get("A41") == "4- " + "Ő€ ñandú " * 700, "accented A41")
    checks.expect(accented.get("F50") == "Begoña Iñárritu Peñalosa", "accented F50")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", choices=["libreoffice", "gnumeric", "xlrd"], required=True)
    parser.add_argument("--password", default="58302417")
    parser.add_argument("tool")
    parser.add_argument("accented")
    args = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="oq-clients-") as folder:
        files = write_samples(args.tool, args.accented, folder)
        expected = {path: dump(args.tool, path, checks) for path in files}
        check_known_cells(expected, files, checks)
        if args.client == "libreoffice":
            check_libreoffice(files, expected, args.password, checks)
        elif args.client == "gnumeric":
            check_gnumeric(files, expected, checks, folder)
        else:
            check_xlrd(files, expected, checks)
    print("%s: %d files, %d failed checks" % (args.client, len(files), len(checks.failures)))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
