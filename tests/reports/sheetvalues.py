#!/usr/bin/python3
"""Prints, as JSON, what the users' tools read.

  sheetvalues.py books <profile dir> <xlsx>...
      {"books": [{"sheets": [...], "xml_sheets": [...], "openpyxl": rows,
      "calc": rows, "mismatches": [...]}, ...]}: per workbook, the rows of its
      first sheet as openpyxl reads the cached values and as LibreOffice has
      them after it really recalculated the workbook (saved again as a
      workbook, so numbers and texts keep their types), and every cell of
      every sheet where the two differ. LibreOffice keeps a workbook's cached
      values by default, even with fullCalcOnLoad: the profile is set to
      recalculate on every load, and a workbook with a stale cached value
      checks that it did (exit 3 if not). Each run uses its own LibreOffice
      profile, so runs at the same time do not meet. LibreOffice runs in the
      caller's locale.
  sheetvalues.py csv <file> <delimiter>
      the rows of a CSV file as Python's csv reader reads them.
  sheetvalues.py csvcalc <profile dir> <delimiter> <csv>...
      {"files": [rows, ...]}: per CSV file (UTF-8), the cells as LibreOffice's
      CSV import makes them, each [value, true when it became a formula];
      null for every file when soffice is missing.
"""
import csv
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

# Recalculate workbooks of Excel (and ODF) on every load: 0 "always",
# 1 "never", 2 "ask". The default keeps the cached values of an Excel file.
RECALC_ALWAYS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" \
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">\
<value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse">\
<value>0</value></prop></item>
</oor:items>
"""

CANARY = "zz_recalculation_canary"


def write_canary(folder):
    """A workbook whose cached value (999) is not what its formula gives (6)."""
    book = openpyxl.Workbook()
    book.active["A1"] = 2
    book.active["A2"] = "=A1*3"
    path = os.path.join(folder, CANARY + ".xlsx")
    book.save(path)
    stale = os.path.join(folder, "stale.xlsx")
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(stale, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data, count = re.subn(rb"<f>A1\*3</f>(<v\s*/>|<v>[^<]*</v>)?", b"<f>A1*3</f><v>999</v>", data)
                assert count == 1
            dst.writestr(item, data)
    os.replace(stale, path)
    return path


def plain(value):
    return float(value) if isinstance(value, (int, float)) and not isinstance(value, bool) else value


def same(a, b):
    if a in (None, "") and b in (None, ""):
        return True
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-9)
    return type(a) == type(b) and a == b


def mismatches(cached, recalculated):
    out = []
    for sheet in cached.worksheets:
        if sheet.title not in recalculated.sheetnames:
            out.append({"sheet": sheet.title, "cell": "", "cached": "", "calc": "missing"})
            continue
        other = recalculated[sheet.title]
        rows = max(sheet.max_row, other.max_row)
        cols = max(sheet.max_column, other.max_column)
        for r in range(1, rows + 1):
            for c in range(1, cols + 1):
                a = sheet.cell(r, c).value
                b = other.cell(r, c).value
                if not same(a, b):
                    out.append({"sheet": sheet.title, "cell": sheet.cell(r, c).coordinate,
                                "cached": repr(a), "calc": repr(b)})
    return out


def books(profile, paths):
    out = tempfile.mkdtemp()
    work = tempfile.mkdtemp()
    try:
        soffice = shutil.which("soffice")
        recalculated = {}
        if soffice:
            user = os.path.join(os.path.abspath(profile), "user")
            os.makedirs(user, exist_ok=True)
            with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
                f.write(RECALC_ALWAYS)
            canary = write_canary(work)
            # One call for every workbook: starting LibreOffice is most of the time.
            subprocess.run([soffice, "-env:UserInstallation=file://" + os.path.abspath(profile),
                            "--headless", "--norestore", "--convert-to", "xlsx:Calc MS Excel 2007 XML",
                            "--outdir", out, canary] + paths,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            checked = openpyxl.load_workbook(os.path.join(out, CANARY + ".xlsx"), data_only=True)
            if checked.active["A2"].value != 6:
                sys.stderr.write("LibreOffice kept the cached value %r: it did not recalculate\n"
                                 % checked.active["A2"].value)
                sys.exit(3)
            for path in paths:
                name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".xlsx")
                if os.path.exists(name):
                    recalculated[path] = openpyxl.load_workbook(name, data_only=True)
        result = []
        for path in paths:
            cached = openpyxl.load_workbook(path, data_only=True)
            rows = [[plain(c) for c in row] for row in cached.worksheets[0].iter_rows(values_only=True)]
            with zipfile.ZipFile(path) as z:
                xml = z.read("xl/workbook.xml").decode("utf-8")
            names = [n.replace("&quot;", '"').replace("&apos;", "'").replace("&lt;", "<")
                     .replace("&gt;", ">").replace("&amp;", "&")
                     for n in re.findall(r'<sheet [^>]*name="([^"]*)"', xml)]
            calc = None
            differ = []
            if path in recalculated:
                book = recalculated[path]
                calc = [[plain(c) for c in row] for row in book.worksheets[0].iter_rows(values_only=True)]
                differ = mismatches(cached, book)
            result.append({"sheets": cached.sheetnames, "xml_sheets": names, "openpyxl": rows, "calc": calc,
                           "mismatches": differ})
        return result
    finally:
        shutil.rmtree(out, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def table(path, delimiter):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=delimiter))


def calc_import(profile, delimiter, paths):
    soffice = shutil.which("soffice")
    if not soffice:
        return [None for _ in paths]
    out = tempfile.mkdtemp()
    try:
        # Separator, text delimiter '"', UTF-8 (76), from line 1; the rest as
        # the import dialog has it.
        options = "CSV:%d,34,76,1" % ord(delimiter)
        subprocess.run([soffice, "-env:UserInstallation=file://" + os.path.abspath(profile),
                        "--headless", "--norestore", "--infilter=" + options,
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out] + paths,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        result = []
        for path in paths:
            book = openpyxl.load_workbook(os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".xlsx"))
            result.append([[[plain(c.value), c.data_type == "f"] for c in row]
                           for row in book.worksheets[0].iter_rows()])
        return result
    finally:
        shutil.rmtree(out, ignore_errors=True)


if sys.argv[1] == "books":
    json.dump({"books": books(sys.argv[2], sys.argv[3:])}, sys.stdout)
elif sys.argv[1] == "csvcalc":
    json.dump({"files": calc_import(sys.argv[2], sys.argv[3].replace("\\t", "\t"), sys.argv[4:])}, sys.stdout)
else:
    json.dump(table(sys.argv[2], sys.argv[3].replace("\\t", "\t")), sys.stdout)
