"""Independent reader and writer of .xlsx files for the workbook tests (openpyxl).

  xlsx_peer.py dump PATH   print every sheet as JSON: name, paper size, cells
  xlsx_peer.py make PATH   write a book with shared and inline strings, numbers, two sheets
"""
import json
import sys

import openpyxl


def dump(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = []
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells.append([cell.row - 1, cell.column - 1, cell.value])
        sheets.append({"name": ws.title, "paper": ws.page_setup.paperSize, "cells": cells})
    print(json.dumps(sheets, ensure_ascii=False))


def make(path):
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Doors"
    first["A1"] = "大門"
    first["B1"] = 12.5
    first["C3"] = "O'Brien"
    first.cell(row=5, column=28, value=-3)  # column AB
    second = book.create_sheet("Second")
    second["A1"] = "line\nbreak"
    book.save(path)


if __name__ == "__main__":
    {"dump": dump, "make": make}[sys.argv[1]](sys.argv[2])
