#!/usr/bin/python3
"""Writes the cells of a session summary workbook with openpyxl, as the
reference for the report engine's benchmark: the summary sheet (identifiers,
totals as formulas, one column per question, the aggregate rows) and one
sheet per question with every student's response. Prints the seconds taken,
the data file's parsing included."""
import sys
import time
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter as col

start = time.perf_counter()
session = ET.parse(sys.argv[1]).getroot().find("SESSION")
questions = list(session.find("QUESTIONS"))
students = list(session.find("STUDENTS"))
n, s = len(questions), len(students)
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Session - Summary"
ws["A1"] = session.find("TITLE").get("NAME") + " - Summary"
ws["A2"] = session.find("TITLE").findtext("SESSION")
ws["A3"] = session.find("TITLE").findtext("DATE")
for k, h in enumerate(["Name", "Student ID", "Remote or Mobivox ID", "Total", "Perform", "Partic"], 1):
    ws.cell(7, k, h)
for i, q in enumerate(questions, 1):
    ws.cell(7, 6 + i, q.get("name"))
for r, st in enumerate(students, 8):
    ws.cell(r, 1, st.get("name"))
    ws.cell(r, 2, st.get("StudentId"))
    ws.cell(r, 3, st.get("RemoteId"))
    ws.cell(r, 4, "=SUM(E%d:F%d)" % (r, r))
    ws.cell(r, 5, "=SUM(G%d:%s%d)" % (r, col(6 + n), r))
    ws.cell(r, 6, float(st.get("Partic")))
    for i, a in enumerate(st.find("qr"), 1):
        score = a.get("score")
        ws.cell(r, 6 + i, float(score) if score != "(NR)" else score)
last = 7 + s
for i, q in enumerate(questions, 1):
    c = col(6 + i)
    ws.cell(last + 1, 6 + i, float(q.get("possiblePoints")))
    ws.cell(last + 2, 6 + i, "=IF(SUM(%s8:%s%d)=0,0,ROUND(AVERAGE(%s8:%s%d),2))" % (c, c, last, c, c, last))
    ws.cell(last + 3, 6 + i, "=IF(%s%d=0,0,%s%d/%s%d)" % (c, last + 1, c, last + 2, c, last + 1))
for i, q in enumerate(questions, 1):
    qs = wb.create_sheet(q.get("name")[:31])
    qs["A1"] = q.get("name")
    qs["A6"], qs["B6"] = "Correct Answer", q.get("CorrectAnswer")
    qs["A8"], qs["B8"] = "Possible Points", float(q.get("pp"))
    qs["A9"], qs["B9"] = "Average Points", float(q.get("AveragePoints"))
    qs["A10"], qs["B10"] = "Average %", "=IF(B8=0,0,B9/B8)"
    qs["A12"], qs["B12"] = "Name", "Response"
    for r, st in enumerate(students, 13):
        qs.cell(r, 1, st.get("name"))
        qs.cell(r, 2, st.find("qr")[i - 1].get("Response"))
wb.save(sys.argv[2])
print("%.3f" % (time.perf_counter() - start))
