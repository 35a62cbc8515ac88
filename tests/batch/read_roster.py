"""Prints what openpyxl, a reader that is not ours, reads from a roster
.xlsx, as JSON: every row's cell values, the merged ranges, the frozen
cell, the page setup, the column widths, every cell's format and whether
the zip's data matches its crcs.
Usage: read_roster.py FILE.xlsx"""

import json
import sys
import zipfile

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter

book = load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = [[cell for cell in row] for row in sheet.iter_rows(values_only=True)]


def style(cell):
    """A cell's format in short: font, size, bold, border, wrap, alignment."""
    font, align, border = cell.font, cell.alignment, cell.border
    return "|".join(str(part) for part in (
        font.name, font.sz, "bold" if font.b else "", border.left.style or "", border.top.style or "",
        "wrap" if align.wrap_text else "", align.horizontal or "", align.vertical or ""))


formats = [[style(cell) for cell in row] for row in sheet.iter_rows()]
widths = [sheet.column_dimensions[get_column_letter(i)].width for i in range(1, sheet.max_column + 1)]
print(json.dumps({
    # The name of the first entry whose data does not match its crc, or None.
    "damaged": zipfile.ZipFile(sys.argv[1]).testzip(),
    "sheets": len(book.worksheets),
    "rows": rows,
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "freeze": sheet.freeze_panes,
    "orientation": sheet.page_setup.orientation,
    "paper": sheet.page_setup.paperSize,
    # An absent fitToWidth is 1, the default of the format.
    "fit_width": 1 if sheet.page_setup.fitToWidth is None else int(sheet.page_setup.fitToWidth),
    "fit_height": None if sheet.page_setup.fitToHeight is None else int(sheet.page_setup.fitToHeight),
    "fit_to_page": sheet.sheet_properties.pageSetUpPr.fitToPage,
    "widths": widths,
    "formats": formats,
}, ensure_ascii=False, default=str))
