"""Prints what python-docx reads from a .docx, as JSON: every table's rows
as lists of their cells' texts (each w:tc in order, so indexes follow Word's
cell numbering; paragraphs joined by "\\n"), and the inline pictures of every
cell with their size in points. Usage: read_cells.py FILE.docx"""

import json
import sys

from docx import Document
from docx.oxml.ns import qn
from docx.table import _Cell

EMU_PER_POINT = 12700

doc = Document(sys.argv[1])
tables = []
for table in doc.tables:
    rows = []
    for tr in table._tbl.tr_lst:
        cells = []
        for tc in tr.tc_lst:
            cell = _Cell(tc, table)
            pictures = [[int(e.get("cx")) / EMU_PER_POINT, int(e.get("cy")) / EMU_PER_POINT]
                        for e in tc.iter(qn("wp:extent"))]
            cells.append({"text": "\n".join(p.text for p in cell.paragraphs), "pictures": pictures})
        rows.append(cells)
    tables.append(rows)
print(json.dumps({"tables": tables, "inline_shapes": len(doc.inline_shapes)}, ensure_ascii=False))
