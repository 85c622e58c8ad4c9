#!/usr/bin/python3
"""Opens a workbook with openpyxl and prints its sheets and cells as JSON.

Formulas come as their text; cached values come from a second, data-only
load, so a test sees both what the file computes and what it shows. With
--formats every cell that has a value or a style is listed, with its number
format ("fmt"), so that two workbooks can be compared cell by cell."""
import json
import sys

import openpyxl

args = sys.argv[1:]
formats = "--formats" in args
path = [a for a in args if a != "--formats"][0]
formulas = openpyxl.load_workbook(path)
values = openpyxl.load_workbook(path, data_only=True)
out = {"sheets": formulas.sheetnames, "cells": {}, "merged": {}, "links": {}}
for ws in formulas.worksheets:
    cached = values[ws.title]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None and not (formats and cell.has_style):
                continue
            entry = {"v": cell.value if not isinstance(cell.value, (int, float)) else float(cell.value)}
            if formats:
                entry["fmt"] = cell.number_format
            if isinstance(cell.value, str) and cell.value.startswith("="):
                shown = cached[cell.coordinate].value
                entry["cached"] = float(shown) if isinstance(shown, (int, float)) else shown
            cells[cell.coordinate] = entry
            if cell.hyperlink is not None:
                out["links"].setdefault(ws.title, {})[cell.coordinate] = cell.hyperlink.location
    out["cells"][ws.title] = cells
    out["merged"][ws.title] = sorted(str(r) for r in ws.merged_cells.ranges)
json.dump(out, sys.stdout)
