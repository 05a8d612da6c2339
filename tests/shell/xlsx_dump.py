"""Prints the sheets of an .xlsx workbook as JSON, read with openpyxl (an independent
reader for the operator log tests): [{"name", "paper", "rows": [[cell, ...], ...]}]."""
import json
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        rows = [[cell.value for cell in row] for row in ws.iter_rows()]
        sheets.append({"name": ws.title, "paper": str(ws.page_setup.paperSize), "rows": rows})
    print(json.dumps(sheets, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
