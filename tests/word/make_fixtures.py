"""Builds the Word documents the import tests read, with python-docx: a
reader and writer of .docx that is not ours.

Usage: make_fixtures.py OUTDIR PHOTO.jpg"""

import copy
import io
import struct
import sys
import zlib
from pathlib import Path

from docx import Document
from docx.oxml.ns import qn
from docx.shared import Pt

OUT = Path(sys.argv[1])


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def front_table(doc):
    """The front page as the paper form lays it out: 10 rows on 7 columns."""
    t = doc.add_table(rows=10, cols=7)
    t.cell(0, 6).merge(t.cell(3, 6))                # photo, rows 1 to 4
    t.cell(3, 1).merge(t.cell(3, 2))                # professional post
    t.cell(3, 4).merge(t.cell(3, 5))                # speciality
    t.cell(4, 0).merge(t.cell(5, 0))                # education label, two rows
    for row in (4, 5):
        t.cell(row, 2).merge(t.cell(row, 3))
        t.cell(row, 5).merge(t.cell(row, 6))
    for row in (6, 7, 8):
        t.cell(row, 0).merge(t.cell(row, 1))
        t.cell(row, 2).merge(t.cell(row, 6))
    t.cell(9, 1).merge(t.cell(9, 6))
    return t


def back_table(doc):
    t = doc.add_table(rows=11, cols=6)
    for row in (0, 1, 2):
        t.cell(row, 1).merge(t.cell(row, 5))
    t.cell(3, 0).merge(t.cell(10, 0))               # family label, rows 4 to 11
    return t


def put(cell, *paragraphs):
    """Writes paragraphs into a cell; "\n" inside one is a manual line break."""
    cell.text = ""
    first = True
    for text in paragraphs:
        p = cell.paragraphs[0] if first else cell.add_paragraph()
        first = False
        p.add_run(text)


FRONT = {  # (row, grid column) from 0 -> paragraphs
    (0, 1): ["张 明远"], (0, 3): ["男"], (0, 5): ["1970.05", "（45岁）"],
    (1, 1): ["汉族"], (1, 3): ["浙江 杭州"], (1, 5): ["浙江杭州"],
    (2, 1): ["1992.06"], (2, 3): ["1993.07.01"], (2, 5): ["健康"],
    (3, 1): ["高级工程师"], (3, 4): ["城市规划"],
    (4, 2): ["大学", "工学学士"], (4, 5): ["浙江大学建筑系", "城市规划专业"],
    (5, 2): ["研究生"], (5, 5): ["中央党校"],
    (6, 2): ["市规划局局长"], (7, 2): ["市建设委员会主任"], (8, 2): ["市规划局局长"],
    (9, 1): ["1988.09--1992.07  浙江大学建筑系学习", "1992.07--2000.03  市规划局科员"],
}
BACK = {
    (0, 1): ["2010年度被评为优秀公务员"], (1, 1): ["2019年至2021年 年度考核均为称职"], (2, 1): ["工作需要"],
    (4, 1): ["妻子"], (4, 2): ["李 梅"], (4, 3): ["43"], (4, 4): ["中共党员"], (4, 5): ["市第一医院医生"],
    (5, 1): ["儿子"], (5, 2): ["张远"], (5, 3): ["20岁"], (5, 4): ["群众"], (5, 5): ["浙江大学学生"],
}


def form(front=FRONT, back=BACK, tables=2):
    doc = Document()
    t1 = front_table(doc)
    for (r, c), text in front.items():
        put(t1.cell(r, c), *text)
    if tables > 1:
        doc.add_paragraph()
        t2 = back_table(doc)
        for (r, c), text in back.items():
            put(t2.cell(r, c), *text)
    return doc


def inline_picture(doc, data, where=None):
    paragraph = where.paragraphs[0] if where is not None else doc.add_paragraph()
    paragraph.add_run().add_picture(io.BytesIO(data), width=Pt(40))
    return paragraph.runs[-1]._r.find(qn("w:drawing"))


def make_floating(drawing, relative_height, behind=False):
    """Turns python-docx's inline picture into a floating one (wp:anchor)."""
    inline = drawing[0]
    anchor = drawing.makeelement(qn("wp:anchor"), {
        "distT": "0", "distB": "0", "distL": "0", "distR": "0", "simplePos": "0",
        "relativeHeight": str(relative_height), "behindDoc": "1" if behind else "0",
        "locked": "0", "layoutInCell": "1", "allowOverlap": "1"})
    simple = anchor.makeelement(qn("wp:simplePos"), {"x": "0", "y": "0"})
    anchor.append(simple)
    for axis, relative in (("wp:positionH", "column"), ("wp:positionV", "paragraph")):
        pos = anchor.makeelement(qn(axis), {"relativeFrom": relative})
        offset = pos.makeelement(qn("wp:posOffset"), {})
        offset.text = "0"
        pos.append(offset)
        anchor.append(pos)
    for child in list(inline):
        if child.tag == qn("wp:docPr"):
            anchor.append(anchor.makeelement(qn("wp:wrapNone"), {}))
        anchor.append(child)
    drawing.replace(inline, anchor)


def jpeg():
    return Path(sys.argv[2]).read_bytes()


def text_box(doc, relative_height):
    """A floating text box: a shape without a picture of its own."""
    drawing = inline_picture(doc, png(2, 2, (0, 0, 0)))
    make_floating(drawing, relative_height)
    graphic_data = drawing.find(".//" + qn("a:graphicData"))
    graphic_data.set("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape")
    for child in list(graphic_data):
        graphic_data.remove(child)


def save(doc, name):
    doc.save(str(OUT / name))


# Both kinds of picture: the floating JPEG (further back) and a floating PNG
# in front of it come before an inline PNG in the text.
doc = form()
doc.add_paragraph("照片")
inline_picture(doc, png(8, 6, (0, 0, 255)))
make_floating(inline_picture(doc, png(5, 5, (0, 255, 0))), 251659300)
make_floating(inline_picture(doc, jpeg()), 251659264)
save(doc, "full.docx")

doc = form()
inline_picture(doc, png(8, 6, (255, 0, 0)))
inline_picture(doc, png(3, 3, (0, 0, 255)))
save(doc, "inline_only.docx")

# A text box and a linked picture come first; neither holds a picture.
doc = form()
text_box(doc, 1)
linked = inline_picture(doc, png(4, 4, (0, 0, 0)))
make_floating(linked, 2)
blip = linked.find(".//" + qn("a:blip"))
rel = doc.part.rels[blip.get(qn("r:embed"))]
rel._is_external = True
rel._target = "file:///etc/passwd"
inline_picture(doc, png(6, 4, (255, 0, 0)))
save(doc, "passed_over.docx")

save(form(), "no_picture.docx")
save(form(tables=1), "one_table.docx")

no_age = dict(FRONT)
no_age[(0, 5)] = ["1970.05"]
save(form(front=no_age), "no_age.docx")
