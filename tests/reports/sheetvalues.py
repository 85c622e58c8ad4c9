#!/usr/bin/python3
"""Prints, as JSON, what the users' tools read.

  sheetvalues.py books <profile dir> <xlsx>...
      {"books": [{"sheets": [...], "xml_sheets": [...], "openpyxl": rows,
      "calc": rows}, ...]}: per workbook, the rows of its first sheet as
      openpyxl reads the cached values and as LibreOffice has them after it
      recalculated the workbook and saved it as CSV. Each run uses its own
      LibreOffice profile, so runs at the same time do not meet.
  sheetvalues.py csv <file> <delimiter>
      the rows of a CSV file as Python's csv reader reads them.
"""
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl


def books(profile, paths):
    out = tempfile.mkdtemp()
    try:
        soffice = shutil.which("soffice")
        if soffice:
            env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
            # Raw values, not as shown: 44 comma, 34 quote, 76 UTF-8, en-US, and
            # "save cell contents as shown" off. One call for every workbook:
            # starting LibreOffice is most of the time.
            subprocess.run([soffice, "-env:UserInstallation=file://" + os.path.abspath(profile),
                            "--headless", "--norestore", "--convert-to",
                            "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false",
                            "--outdir", out] + paths,
                           check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=600)
        result = []
        for path in paths:
            cached = openpyxl.load_workbook(path, data_only=True)
            rows = [[c if not isinstance(c, (int, float)) else float(c) for c in row]
                    for row in cached.worksheets[0].iter_rows(values_only=True)]
            with zipfile.ZipFile(path) as z:
                xml = z.read("xl/workbook.xml").decode("utf-8")
            names = [n.replace("&quot;", '"').replace("&apos;", "'").replace("&lt;", "<")
                     .replace("&gt;", ">").replace("&amp;", "&")
                     for n in re.findall(r'<sheet [^>]*name="([^"]*)"', xml)]
            calc = None
            name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".csv")
            if os.path.exists(name):
                with open(name, newline="", encoding="utf-8") as f:
                    calc = list(csv.reader(f))
            result.append({"sheets": cached.sheetnames, "xml_sheets": names, "openpyxl": rows, "calc": calc})
        return result
    finally:
        shutil.rmtree(out, ignore_errors=True)


def table(path, delimiter):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=delimiter))


if sys.argv[1] == "books":
    json.dump({"books": books(sys.argv[2], sys.argv[3:])}, sys.stdout)
else:
    json.dump(table(sys.argv[2], sys.argv[3].replace("\\t", "\t")), sys.stdout)
