"""The peer of velmora-cli export --out-dir: what a user scripts today with
python-docx in one Python process. Reads every LRM file of a folder, fills
the cells of the Word template as the export fills them (texts, ages, the
photo) and saves one .docx per form.

Usage: export_forms_python_docx.py TEMPLATE.dotx FOLDER OUT_DIR TODAY"""

import csv
import datetime
import io
import os
import sys
import zipfile

from docx import Document
from docx.shared import Pt

TEMPLATE_TYPE = b"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
DOCUMENT_TYPE = b"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"


def template_as_document(path):
    """python-docx opens documents only: the template with a document's type."""
    out = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "[Content_Types].xml":
                data = data.replace(TEMPLATE_TYPE, DOCUMENT_TYPE)
            target.writestr(item, data)
    return out.getvalue()


def read_form(path):
    with open(path, "rb") as file:
        text = file.read().decode("gb18030").replace("\r", "").replace("\n", "\r\n")
    fields = next(csv.reader(io.StringIO(text, newline=""), delimiter=",", quotechar='"'))
    form = {}
    for index, name in enumerate(["XingMing", "XingBie", "ShengYue", "MinZu", "JiGuan", "RuDang", "JianKang",
                                  "ChuSheng", "GongZuo"]):
        form[name] = fields[index].replace(".", "") if name in ("ShengYue", "RuDang", "GongZuo") else fields[index]
    full, service = fields[9].replace(" ", "").split("@")[:2]
    form["QuanRiXueli"], form["QuanRiXueWei"] = full.split("#")[:2]
    form["ZaiZhiXueLi"], form["ZaiZhiXueWei"] = service.split("#")[:2]
    full, service = fields[10].replace(" ", "").split("@")[:2]
    form["QuanRiBiYe1"], form["QuanRiBiYe2"] = full.split("#")[:2]
    form["ZaiZhiBiYe1"], form["ZaiZhiBiYe2"] = service.split("#")[:2]
    form["JiShu"], form["TeChang"], form["JianLi"] = fields[11], fields[16], fields[17]
    form["JiangCheng"], form["KaoHe"] = fields[18], fields[19]
    for index, column in enumerate(["ChengWei", "XingMingJia", "ShengRi", "ZhengZhi", "DanWei"]):
        form[column] = fields[20 + index].replace(" ", "").split("@")[:7]
    form["XianRen"], form["NiRen"], form["NiMian"] = fields[25], fields[26], fields[27]
    form["LiYou"], form["JiSuan"] = fields[28], fields[30]
    return form


def year_month(text):
    return text[:4] + "." + text[4:6] if len(text) >= 6 else text


def years_between(first, second):
    if len(first.strip()) < 4 or len(second.strip()) < 4:
        return ""
    try:
        a = datetime.date(int(first[:4]), int((first + "01")[4:6]), 1)
        b = datetime.date(int(second[:4]), int((second + "12")[4:6]), 1)
    except ValueError:
        return ""
    return str(int(abs((b - a).days) / 365.25))


def join(first, second):
    a, b = first.strip(), second.strip()
    return a if a == b else "\r\n".join(x for x in (a, b) if x)


def set_cell(table, row, column, text):
    cell = table.cell_at(row, column)
    paragraphs = cell.paragraphs
    for extra in paragraphs[1:]:
        extra._element.getparent().remove(extra._element)
    paragraphs[0].text = ""
    lines = text.split("\r\n")
    paragraphs[0].add_run(lines[0])
    for line in lines[1:]:
        cell.add_paragraph(line)


class Table:
    """Cells by Word's numbering: the n-th w:tc of a row, from 1."""

    def __init__(self, table):
        self.table = table

    def cell_at(self, row, column):
        from docx.table import _Cell
        return _Cell(self.table._tbl.tr_lst[row - 1].tc_lst[column - 1], self.table)


def export(template, path, photo, out, today):
    form = read_form(path)
    reference = form["JiSuan"] if form["JiSuan"].strip() else today
    doc = Document(io.BytesIO(template))
    front, back = Table(doc.tables[0]), Table(doc.tables[1])
    set_cell(front, 1, 2, form["XingMing"])
    set_cell(front, 1, 4, form["XingBie"])
    set_cell(front, 1, 6, year_month(form["ShengYue"]) + "\r\n(" + years_between(form["ShengYue"], reference) + "岁)")
    set_cell(front, 2, 2, form["MinZu"])
    set_cell(front, 2, 4, form["JiGuan"])
    set_cell(front, 2, 6, form["ChuSheng"])
    set_cell(front, 3, 2, year_month(form["RuDang"]))
    set_cell(front, 3, 4, year_month(form["GongZuo"]))
    set_cell(front, 3, 6, form["JianKang"])
    set_cell(front, 4, 2, form["JiShu"])
    set_cell(front, 4, 4, form["TeChang"])
    set_cell(front, 5, 3, join(form["QuanRiXueli"], form["QuanRiXueWei"]))
    set_cell(front, 5, 5, join(form["QuanRiBiYe1"], form["QuanRiBiYe2"]))
    set_cell(front, 6, 3, join(form["ZaiZhiXueLi"], form["ZaiZhiXueWei"]))
    set_cell(front, 6, 5, join(form["ZaiZhiBiYe1"], form["ZaiZhiBiYe2"]))
    set_cell(front, 7, 2, form["XianRen"])
    set_cell(front, 8, 2, form["NiRen"])
    set_cell(front, 9, 2, form["NiMian"])
    set_cell(front, 10, 2, form["JianLi"])
    set_cell(back, 1, 2, form["JiangCheng"])
    set_cell(back, 2, 2, form["KaoHe"])
    set_cell(back, 3, 2, form["LiYou"])
    for member in range(7):
        row = 5 + member
        set_cell(back, row, 2, form["ChengWei"][member])
        set_cell(back, row, 3, form["XingMingJia"][member])
        set_cell(back, row, 4, years_between(form["ShengRi"][member], reference))
        set_cell(back, row, 5, form["ZhengZhi"][member])
        set_cell(back, row, 6, form["DanWei"][member])
    if os.path.exists(photo):
        front.cell_at(1, 7).paragraphs[0].add_run().add_picture(photo, width=Pt(104), height=Pt(136))
    doc.save(os.path.join(out, today + form["XingMing"] + "-" + os.path.basename(path)[:-4] + ".docx"))


def main():
    template_path, folder, out, today = sys.argv[1:5]
    template = template_as_document(template_path)
    for name in sorted(os.listdir(folder)):
        if name.lower().endswith(".lrm"):
            path = os.path.join(folder, name)
            export(template, path, path[:-4] + ".Pic", out, today)


main()
