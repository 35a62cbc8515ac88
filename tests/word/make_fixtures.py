"""Builds the Word documents the import tests read, with python-docx: a
reader and writer of .docx that is not ours, and lxml for the constructs
python-docx does not write (tracked changes, old-style merges, other
namespace prefixes, drawing groups …). Each construct gets a small fixture
of its own, made from the same form document; the tests know the fields
Word reads from each.

Usage: make_fixtures.py OUTDIR PHOTO.jpg"""

import base64
import copy
import io
import quopri
import re
import struct
import sys
import zipfile
import zlib
from pathlib import Path

from docx import Document
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Pt
from lxml import etree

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


# --- constructs that python-docx does not write ------------------------------

NAMESPACES = {
    "v": "urn:schemas-microsoft-com:vml",
    "o": "urn:schemas-microsoft-com:office:office",
    "mc": "http://schemas.openxmlformats.org/markup-compatibility/2006",
    "wps": "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
    "wpg": "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
}


def xml(text):
    """An element from WordprocessingML text, every usual prefix declared."""
    others = " ".join('xmlns:%s="%s"' % item for item in NAMESPACES.items())
    return parse_xml("<w:wrap %s %s>%s</w:wrap>" % (nsdecls("w", "wp", "a", "pic", "r"), others, text))[0]


def cell_paragraphs(cell, *elements):
    """Replaces a cell's paragraphs by the given w:p elements."""
    tc = cell._tc
    for p in tc.findall(qn("w:p")):
        tc.remove(p)
    for element in elements:
        tc.append(element)


def run(text, properties=""):
    return '<w:r><w:rPr>%s</w:rPr><w:t xml:space="preserve">%s</w:t></w:r>' % (properties, text)


def paragraph(inner, mark=""):
    return xml("<w:p><w:pPr><w:rPr>%s</w:rPr></w:pPr>%s</w:p>" % (mark, inner))


def change(kind, inner):
    return '<w:%s w:id="1" w:author="a" w:date="2020-01-01T00:00:00Z">%s</w:%s>' % (kind, inner, kind)


RESUME = FRONT[(9, 1)]

# Tracked changes: an inserted and a deleted character in the name, a
# deleted paragraph (with its mark) and a moved one in the resume, and a
# deleted row before the family rows.
doc = form()
t1, t2 = doc.tables
cell_paragraphs(t1.cell(0, 1), paragraph(run("张") + change("ins", run("明")) +
                                         change("del", "<w:r><w:delText>小</w:delText></w:r>") + run("远")))
cell_paragraphs(t1.cell(9, 1),
                paragraph(change("moveFrom", run(RESUME[1])), change("moveFrom", "")),
                paragraph(run(RESUME[0])),
                paragraph(change("del", "<w:r><w:delText>1990.01--1990.02  删去的一行</w:delText></w:r>"),
                          change("del", "")),
                paragraph(change("moveTo", run(RESUME[1]))))
deleted_row = copy.deepcopy(t2.rows[4]._tr)
deleted_row.insert(0, xml("<w:trPr>%s</w:trPr>" % change("del", "")))
for t in deleted_row.iter(qn("w:t")):
    t.text = "删"
t2.rows[4]._tr.addprevious(deleted_row)
save(doc, "tracked_changes.docx")

# Hidden text, also as specVanish and a hidden paragraph; a run whose vanish
# is switched off is shown.
doc = form()
t1 = doc.tables[0]
cell_paragraphs(t1.cell(0, 1), paragraph(run("张明远") + run("（曾用名张三）", "<w:vanish/>")))
cell_paragraphs(t1.cell(0, 3), paragraph(run("男") + run("x", "<w:specVanish/>")))
cell_paragraphs(t1.cell(1, 1), paragraph(run("汉") + run("族", '<w:vanish w:val="0"/>')))
cell_paragraphs(t1.cell(9, 1), paragraph(run(RESUME[0])),
                paragraph(run("隐藏的一行", "<w:vanish/>"), "<w:vanish/>"), paragraph(run(RESUME[1])))
save(doc, "hidden_text.docx")

# Text that styles hide: a character style on a note after the name, one
# based on it after the sex, a paragraph style on a line of the resume; a
# style that switches hiding off again shows its text.
doc = form()
note = doc.styles.add_style("HiddenNote", WD_STYLE_TYPE.CHARACTER)
note.font.hidden = True
line = doc.styles.add_style("HiddenLine", WD_STYLE_TYPE.PARAGRAPH)
line.font.hidden = True
based = doc.styles.add_style("BasedOnHidden", WD_STYLE_TYPE.CHARACTER)
based.base_style = note
shown = doc.styles.add_style("ShownAgain", WD_STYLE_TYPE.CHARACTER)
shown.base_style = note
shown.font.hidden = False
t1 = doc.tables[0]
t1.cell(0, 1).paragraphs[0].add_run("（注）", style=note)
t1.cell(0, 3).paragraphs[0].add_run("x", style=based)
t1.cell(1, 1).paragraphs[0].runs[-1].text = "汉"
t1.cell(1, 1).paragraphs[0].add_run("族", style=shown)
resume = t1.cell(9, 1)
resume.paragraphs[0].insert_paragraph_before("说明：本行不显示", style=line)
save(doc, "hidden_style.docx")

# A phonetic guide over a rare character of the name.
doc = form()
cell_paragraphs(doc.tables[0].cell(0, 1), paragraph(
    run("张明") + "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/></w:rubyPr>"
    "<w:rt><w:r><w:t>yǎn</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>䶮</w:t></w:r></w:rubyBase></w:ruby></w:r>"))
save(doc, "ruby.docx")

# Symbols: Symbol's radical and times sign, a Wingdings check mark (no GBK
# character: nothing), a star written as its own code.
doc = form()
cell_paragraphs(doc.tables[0].cell(3, 4), paragraph(
    run("城市规划") + '<w:r><w:sym w:font="Symbol" w:char="F0D6"/><w:sym w:font="Wingdings" w:char="F0FC"/>'
    '<w:sym w:font="Symbol" w:char="F0B4"/><w:sym w:font="宋体" w:char="2605"/></w:r>'))
save(doc, "symbols.docx")


def old_style_merges(tr):
    """Writes a row's spanned cells the old way: w:hMerge, one cell per column."""
    for tc in list(tr.findall(qn("w:tc"))):
        tcPr = tc.get_or_add_tcPr()
        span = tcPr.find(qn("w:gridSpan"))
        if span is None:
            continue
        count = int(span.get(qn("w:val")))
        tcPr.remove(span)
        tcPr.append(xml('<w:hMerge w:val="restart"/>'))
        for _ in range(count - 1):
            tc.addnext(xml('<w:tc><w:tcPr><w:hMerge/></w:tcPr><w:p/></w:tc>'))


doc = form()
for row in (0, 6, 9):
    old_style_merges(doc.tables[0].rows[row]._tr)
old_style_merges(doc.tables[1].rows[0]._tr)
save(doc, "horizontal_merge.docx")


def saved_parts(doc):
    data = io.BytesIO()
    doc.save(data)
    with zipfile.ZipFile(data) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def write_parts(parts, name):
    with zipfile.ZipFile(str(OUT / name), "w", zipfile.ZIP_DEFLATED) as archive:
        for part, data in parts.items():
            archive.writestr(part, data)


W_URI = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"

# The same document with the main part's w: prefix spelt "ns0:", and with
# WordprocessingML as its default namespace.
doc = form()
inline_picture(doc, jpeg())
parts = saved_parts(doc)
main = parts["word/document.xml"].decode()
parts["word/document.xml"] = re.sub(r"(</?|\s)w:", r"\1ns0:", main.replace('xmlns:w="', 'xmlns:ns0="')).encode()
write_parts(parts, "prefix_ns0.docx")
default = re.sub(r"(</?)w:", r"\1", main)
default = re.sub(r"(\s)w:", r"\1ns1:", default)
parts["word/document.xml"] = default.replace('xmlns:w="%s"' % W_URI,
                                             'xmlns="%s" xmlns:ns1="%s"' % (W_URI, W_URI)).encode()
write_parts(parts, "default_namespace.docx")

# Strict Open XML: the purl.oclc.org namespaces and relationship types.
STRICT = [
    ("http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
     "http://purl.oclc.org/ooxml/officeDocument/relationships/"),
    ('"http://schemas.openxmlformats.org/officeDocument/2006/relationships"',
     '"http://purl.oclc.org/ooxml/officeDocument/relationships"'),
    (W_URI, "http://purl.oclc.org/ooxml/wordprocessingml/main"),
    ("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
     "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"),
    ("http://schemas.openxmlformats.org/drawingml/2006/main", "http://purl.oclc.org/ooxml/drawingml/main"),
    ("http://schemas.openxmlformats.org/drawingml/2006/picture", "http://purl.oclc.org/ooxml/drawingml/picture"),
]
doc = form()
inline_picture(doc, jpeg())
parts = saved_parts(doc)
for name, data in parts.items():
    if name.endswith(".xml") or name.endswith(".rels"):
        text = data.decode()
        for transitional, strict in STRICT:
            text = text.replace(transitional, strict)
        parts[name] = text.replace("<w:document ", '<w:document w:conformance="strict" ', 1).encode()
write_parts(parts, "strict.docx")


# --- pictures Word counts as shapes holding a picture -------------------------

def floating_picture(doc, data, relative_height, where=None):
    drawing = inline_picture(doc, data, where)
    make_floating(drawing, relative_height)
    return drawing


def graphic_data(drawing):
    return drawing.find(".//" + qn("a:graphicData"))


def text_box_shape():
    return xml('<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr/><wps:txbx><w:txbxContent><w:p/></w:txbxContent>'
               '</wps:txbx><wps:bodyPr/></wps:wsp>')


# A floating group of a text box and a picture comes before an inline picture.
doc = form()
group = floating_picture(doc, jpeg(), 1)
data = graphic_data(group)
data.set("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup")
picture = data[0]
data.remove(picture)
wgp = xml("<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr/></wpg:wgp>")
wgp.append(text_box_shape())
wgp.append(picture)
data.append(wgp)
inline_picture(doc, png(8, 6, (255, 0, 0)))
save(doc, "drawing_group.docx")

# A floating shape whose fill is the picture.
doc = form()
shape = floating_picture(doc, jpeg(), 1)
data = graphic_data(shape)
blip = data.find(".//" + qn("a:blip")).get(qn("r:embed"))
data.remove(data[0])
data.set("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape")
data.append(xml('<wps:wsp><wps:cNvSpPr/><wps:spPr><a:blipFill><a:blip r:embed="%s"/><a:stretch><a:fillRect/>'
                '</a:stretch></a:blipFill><a:prstGeom prst="rect"/></wps:spPr><wps:bodyPr/></wps:wsp>' % blip))
inline_picture(doc, png(8, 6, (255, 0, 0)))
save(doc, "shape_picture_fill.docx")


def vml(drawing, shape_xml):
    """Puts a VML picture in the place of a drawing, with the drawing's image."""
    blip = drawing.find(".//" + qn("a:blip")).get(qn("r:embed"))
    pict = xml("<w:pict>%s</w:pict>" % shape_xml.replace("RID", blip))
    drawing.getparent().replace(drawing, pict)


# A VML group holding a picture, positioned absolutely.
doc = form()
vml(inline_picture(doc, jpeg()),
    '<v:group style="position:absolute;z-index:1;width:40pt;height:50pt" coordsize="40,50">'
    '<v:rect style="width:10;height:10"/><v:shape style="width:40;height:50"><v:imagedata r:id="RID"/>'
    '</v:shape></v:group>')
inline_picture(doc, png(8, 6, (255, 0, 0)))
save(doc, "vml_group.docx")

# Alternate content: Word's text box comes first, its VML fallback holding a
# picture must not count as well; the photo floats further up.
doc = form()
decoy = inline_picture(doc, png(5, 5, (0, 255, 0)))
blip = decoy.find(".//" + qn("a:blip")).get(qn("r:embed"))
alternate = xml(
    '<mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="0" distB="0" distL="0" '
    'distR="0" simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
    '<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    '<wp:extent cx="100" cy="100"/><wp:wrapNone/><wp:docPr id="90" name="box"/><a:graphic><a:graphicData '
    'uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"/></a:graphic></wp:anchor>'
    '</w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape style="position:absolute;z-index:1">'
    '<v:imagedata r:id="%s"/></v:shape></w:pict></mc:Fallback></mc:AlternateContent>' % blip)
graphic_data(alternate).append(text_box_shape())
decoy.getparent().replace(decoy, alternate)
floating_picture(doc, jpeg(), 5)
save(doc, "alternate_content.docx")

# The photo cell's picture comes before a stamp floating on the back page,
# inline in the cell or anchored there.
for name, anchored in (("photo_cell_inline.docx", False), ("photo_cell_anchored.docx", True)):
    doc = form()
    floating_picture(doc, png(5, 5, (255, 0, 0)), 1, doc.tables[1].cell(10, 5))
    photo = inline_picture(doc, jpeg(), doc.tables[0].cell(0, 6))
    if anchored:
        make_floating(photo, 9)
    save(doc, name)


# --- documents that are not packages -----------------------------------------

# Web systems hand out the form as HTML, MHTML or RTF under a .doc name; their
# tables are plain grids, so Word's numbering is the grid's. HTML runs of
# spaces show as one, so the resume has single spaces.
WEB_FRONT = {(1, 2): "张明远", (1, 4): "男", (1, 6): "1970.05<br>（45岁）", (2, 2): "汉族",
             (10, 2): "<p>%s</p><p>%s</p>" % tuple(" ".join(line.split()) for line in RESUME)}
WEB_BACK = {(5, 2): "妻子", (5, 3): "李梅", (5, 4): "43"}


def grid(rows, columns, values, photo=None):
    cells = lambda r: "".join("<td>%s</td>" % (values.get((r, c), "") if (r, c) != (1, 7) or not photo
                                               else '<img src="%s" width="52" height="68">' % photo)
                              for c in range(1, columns + 1))
    return "<table border=\"1\">%s</table>" % "".join("<tr>%s</tr>" % cells(r) for r in range(1, rows + 1))


def web_page(photo=None):
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>"
            + grid(10, 7, WEB_FRONT, photo) + "<p></p>" + grid(11, 6, WEB_BACK) + "</body></html>")


(OUT / "web_page.doc").write_text(web_page(), encoding="utf-8")
# A page in GBK that does not say so, as older web systems write them.
(OUT / "web_page_gbk.doc").write_text(re.sub("<meta[^>]*>", "", web_page()), encoding="gbk")

mhtml = ("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"----=_NextPart_01\"\r\n\r\n"
         "------=_NextPart_01\r\nContent-Location: file:///C:/form.htm\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\nContent-Type: text/html; charset=\"utf-8\"\r\n\r\n"
         + quopri.encodestring(web_page("form.files/image001.jpg").encode()).decode() +
         "\r\n------=_NextPart_01\r\nContent-Location: file:///C:/form.files/image001.jpg\r\n"
         "Content-Transfer-Encoding: base64\r\nContent-Type: image/jpeg\r\n\r\n"
         + base64.encodebytes(jpeg()).decode() + "\r\n------=_NextPart_01--\r\n")
(OUT / "web_archive.doc").write_text(mhtml, encoding="ascii")


def rtf_text(text):
    return "".join(c if ord(c) < 128 else "\\u%d?" % (ord(c) if ord(c) < 32768 else ord(c) - 65536)
                   for c in text)


def rtf_table(rows, columns, values):
    out = ""
    for r in range(1, rows + 1):
        out += "\\trowd" + "".join("\\cellx%d" % (1200 * c) for c in range(1, columns + 1))
        for c in range(1, columns + 1):
            text = values.get((r, c), "").replace("<br>", "\\line ").replace("</p><p>", "\\par ")
            out += "\\pard\\intbl " + rtf_text(re.sub("</?p>", "", text)) + "\\cell "
        out += "\\row\n"
    return out


rtf = ("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 SimSun;}}\n" + rtf_table(10, 7, WEB_FRONT)
       + "\\pard\\par\n" + rtf_table(11, 6, WEB_BACK) + "}")
(OUT / "rich_text.docx").write_text(rtf, encoding="ascii")

# A package whose body is an HTML chunk, as web systems write them.
doc = Document()
parts = saved_parts(doc)
main = parts["word/document.xml"].decode()
main = re.sub(r"<w:body>.*</w:body>", '<w:body><w:altChunk r:id="rIdChunk"/><w:sectPr/></w:body>', main,
              flags=re.S)
parts["word/document.xml"] = main.encode()
rels = parts["word/_rels/document.xml.rels"].decode()
parts["word/_rels/document.xml.rels"] = rels.replace("</Relationships>", (
    '<Relationship Id="rIdChunk" Target="chunk.htm" Type="http://schemas.openxmlformats.org/officeDocument/'
    '2006/relationships/aFChunk"/></Relationships>')).encode()
types = parts["[Content_Types].xml"].decode()
parts["[Content_Types].xml"] = types.replace("</Types>", '<Override PartName="/word/chunk.htm" '
                                             'ContentType="text/html"/></Types>').encode()
parts["word/chunk.htm"] = web_page().encode()
write_parts(parts, "alt_chunk.docx")

# A form whose speciality reads "Book Title" in the style of that name, as
# the compound file of a Word 97 document then holds it in its text and in
# its style sheet.
doc = form()
book = doc.styles["Book Title"]  # one of python-docx's template styles
put(doc.tables[0].cell(3, 4))
doc.tables[0].cell(3, 4).paragraphs[0].add_run("Book Title", style=book)
save(doc, "book_style.docx")


# --- photos as phones and Word's picture tools leave them ------------------------

def picture(name):
    return (Path(sys.argv[2]).parent / name).read_bytes()


def photo_in_cell(data, name, edit=None):
    """The picture inline in the photo cell; `edit` changes its pic:pic."""
    doc = form()
    drawing = inline_picture(doc, data, doc.tables[0].cell(0, 6))
    if edit:
        edit(drawing.find(".//" + qn("pic:pic")))
    save(doc, name)


def cropped(l=0, t=0, r=0, b=0):
    def edit(pic):
        fill = pic.find(qn("pic:blipFill"))
        fill.find(qn("a:blip")).addnext(xml('<a:srcRect l="%d" t="%d" r="%d" b="%d"/>' % (l, t, r, b)))
    return edit


def transformed(**attributes):
    def edit(pic):
        transform = pic.find(qn("pic:spPr")).find(qn("a:xfrm"))
        for name, value in attributes.items():
            transform.set(name, value)
    return edit


# Four stripes, 600 x 400: red, green, blue, yellow.
STRIPES = picture("stripes.jpg")
photo_in_cell(STRIPES, "photo_cropped.docx", cropped(l=25000, r=25000))
photo_in_cell(STRIPES, "photo_turned.docx", transformed(rot="5400000"))
photo_in_cell(STRIPES, "photo_flipped_turned_back.docx", transformed(rot="16200000", flipH="1"))
photo_in_cell(picture("stripes_exif6.jpg"), "photo_exif_turned.docx")
photo_in_cell(picture("stripes_truncated.jpg"), "photo_truncated.docx")
photo_in_cell(picture("phone_16mp.jpg"), "phone_16mp.docx")
photo_in_cell(picture("phone_50mp.jpg"), "phone_50mp.docx")

# The older way: a VML picture with crop attributes and a rotation in its style.
for name, shape in (("photo_vml_cropped.docx", '<v:shape style="width:60pt;height:80pt">'
                     '<v:imagedata r:id="RID" cropleft="16384f" cropright=".25"/></v:shape>'),
                    ("photo_vml_turned.docx", '<v:shape style="width:80pt;height:60pt;rotation:90;flip:x">'
                     '<v:imagedata r:id="RID"/></v:shape>')):
    doc = form()
    vml(inline_picture(doc, STRIPES, doc.tables[0].cell(0, 6)), shape)
    save(doc, name)


# --- old templates, web systems and other writers ------------------------------

def form_field(ff_data, result=None):
    """A form field: its settings in w:ffData, and a result when it has one."""
    out = ('<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="f"/><w:enabled/>%s</w:ffData>'
           '</w:fldChar></w:r><w:r><w:instrText xml:space="preserve"> FORM </w:instrText></w:r>' % ff_data)
    if result is not None:
        out += '<w:r><w:fldChar w:fldCharType="separate"/></w:r>' + run(result)
    return out + '<w:r><w:fldChar w:fldCharType="end"/></w:r>'


def drop_down(entries, result=None, default=None, shown=None):
    settings = "".join('<w:listEntry w:val="%s"/>' % entry for entry in entries)
    if default is not None:
        settings = '<w:default w:val="%d"/>' % default + settings
    if result is not None:
        settings = '<w:result w:val="%d"/>' % result + settings
    return form_field("<w:ddList>%s</w:ddList>" % settings, shown)


# A protected template's drop-downs: the chosen entry by its result, by its
# default (the text another writer put as result is not what Word shows),
# and the first one; a text field never filled in holds five en spaces.
doc = form()
t1 = doc.tables[0]
cell_paragraphs(t1.cell(0, 3), paragraph(drop_down(["女", "男"], result=1)))
cell_paragraphs(t1.cell(1, 1), paragraph(drop_down(["汉族", "回族"], default=0, shown="回族")))
cell_paragraphs(t1.cell(2, 5), paragraph(drop_down(["健康", "良好"])))
cell_paragraphs(t1.cell(3, 4), paragraph(form_field("<w:textInput/>", "\u2002" * 5)))
save(doc, "form_fields.docx")

# A web system's page in GB2312 whose empty cells hold no-break spaces.
nbsp_page = re.sub("<td></td>", "<td>&nbsp;</td>", web_page()).replace("charset=utf-8", "charset=gb2312")
(OUT / "web_page_nbsp.doc").write_bytes(nbsp_page.encode("gbk"))

# Word's single-file XML document: the package's parts inline.
doc = form()
inline_picture(doc, jpeg(), doc.tables[0].cell(0, 6))
parts = saved_parts(doc)
types = etree.fromstring(parts.pop("[Content_Types].xml"))
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
defaults = {d.get("Extension"): d.get("ContentType") for d in types.iter(CT + "Default")}
overrides = {o.get("PartName"): o.get("ContentType") for o in types.iter(CT + "Override")}
flat = ['<?xml version="1.0" standalone="yes"?><?mso-application progid="Word.Document"?>'
        '<pkg:package xmlns:pkg="http://schemas.microsoft.com/office/2006/xmlPackage">']
for name, data in parts.items():
    content_type = overrides.get("/" + name, defaults.get(name.rsplit(".", 1)[-1], ""))
    if name.endswith(".xml") or name.endswith(".rels"):
        body = re.sub(rb"^<\?xml[^>]*\?>\s*", b"", data).decode()
        flat.append('<pkg:part pkg:name="/%s" pkg:contentType="%s"><pkg:xmlData>%s</pkg:xmlData></pkg:part>'
                    % (name, content_type, body))
    else:
        flat.append('<pkg:part pkg:name="/%s" pkg:contentType="%s" pkg:compression="store"><pkg:binaryData>%s'
                    '</pkg:binaryData></pkg:part>' % (name, content_type, base64.encodebytes(data).decode()))
flat.append("</pkg:package>")
(OUT / "word_xml.doc").write_text("".join(flat), encoding="utf-8")

# A clerk appended a second person's form.
doc = form()
doc.add_paragraph()
second = form()
for element in list(second.element.body):
    if element.tag != qn("w:sectPr"):
        doc.element.body.sectPr.addprevious(copy.deepcopy(element))
save(doc, "two_forms.docx")

# An eighth family member in a row of its own.
doc = form()
extra = doc.tables[1].add_row()
put(extra.cells[1], "女儿")
put(extra.cells[2], "张小")
save(doc, "eight_members.docx")

# Symbols typed as plain text in runs of a symbol font: Symbol's radical and
# times sign, a Wingdings check mark (no GBK character: nothing).
doc = form()
cell_paragraphs(doc.tables[0].cell(3, 4), paragraph(
    run("城市规划") + run("\u00d6\u00b4", '<w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/>')
    + run("\u00fc", '<w:rFonts w:ascii="Wingdings" w:hAnsi="Wingdings"/>')))
save(doc, "symbols_typed.docx")

# The web page in UTF-16, as some systems save it: with a byte order mark and
# little-endian, and without one, big-endian.
utf16_page = web_page().replace("charset=utf-8", "charset=unicode")
(OUT / "web_page_utf16.doc").write_bytes(b"\xff\xfe" + utf16_page.encode("utf-16-le"))
(OUT / "web_page_utf16be.doc").write_bytes(utf16_page.encode("utf-16-be"))

# Old-style merged cells that hold text: Word shows it in the merged cell,
# after the first cell's own.
doc = form()
resume_row = doc.tables[0].rows[9]._tr
old_style_merges(resume_row)
cells = resume_row.findall(qn("w:tc"))
cell_paragraphs(doc.tables[0].cell(9, 1), paragraph(run(RESUME[0])))
cells[2].remove(cells[2].find(qn("w:p")))
cells[2].append(paragraph(run(RESUME[1])))
save(doc, "horizontal_merge_text.docx")
