// The Word document layer: Word's cell numbering, cell texts, shapes.

#include "word_test_support.h"

#include "base/error.h"
#include "picture/photo_image.h"
#include "word/shape_picture.h"
#include "word/word_document.h"
#include "word/word_template.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::DocxWithBody;

// The text goes into the XML unescaped, so callers must not pass "<" or "&".
std::string para(std::string_view text)
{
    return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}

// The properties land inside w:tcPr, where gridSpan and vMerge belong. Without them the element is
// still there, only empty.
std::string cell(std::string_view text, std::string_view properties = {})
{
    return "<w:tc><w:tcPr>" + std::string(properties) + "</w:tcPr>" + para(text) + "</w:tc>";
}

// The document is built as zip bytes and opened from them, so these tests go through the package
// reader and not just the XML layer. Extra parts, such as pictures, are handed over by move.
WordDocument documentWithBody(std::string_view body, std::string_view relationships = {},
                              std::vector<ZipEntry> parts = {})
{
    return WordDocument::fromPackage(
        OoxmlPackage::fromBytes(DocxWithBody(body, relationships, std::move(parts))));
}

// gridBefore and gridAfter make no cell, a spanned cell counts once,
// content controls are looked through, a continued vertical merge keeps its
// number, nested tables are not counted.
const std::string kNumberingBody =
    "<w:tbl><w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/></w:trPr>" + cell("a") +
    cell("b", "<w:gridSpan w:val=\"2\"/>") + "<w:sdt><w:sdtContent>" + cell("c") + "</w:sdtContent></w:sdt>" +
    cell("d", "<w:vMerge w:val=\"restart\"/>") + "</w:tr>" + "<w:sdt><w:sdtContent><w:tr><w:tc>" + para("e") +
    "<w:tbl><w:tr>" + cell("nested") + "</w:tr></w:tbl><w:p/></w:tc>" + cell("", "<w:vMerge/>") + cell("f") +
    "</w:tr></w:sdtContent></w:sdt></w:tbl>" + "<w:p/>" + "<w:sdt><w:sdtContent><w:tbl><w:tr>" +
    cell("second") + "</w:tr></w:tbl></w:sdtContent></w:sdt>";

TEST(WordDocumentTest, CellsFollowWordsNumbering)
{
    const WordDocument document = documentWithBody(kNumberingBody);
    // The table in the content control counts as the second; the one nested in cell "e" does not
    // count.
    EXPECT_EQ(document.tableCount(), 2);

    struct Case {
        int table, row, column;
        const char* text; // nullptr: Word reports that the member does not exist
    };
    // All numbers start at 1, so row 0 is as absent as row 3. In row one "b" fills two grid
    // columns yet takes one number, which puts "c" at 3 and "d" at 4. The text of "e" is its own
    // paragraph "e\r", the nested cell "nested\r\a", the nested row's end "\r\a", and the empty
    // last paragraph with the cell mark, "\r\a".
    const Case cases[] = {
        {1, 1, 1, "a\r\a"},      {1, 1, 2, "b\r\a"}, {1, 1, 3, "c\r\a"},
        {1, 1, 4, "d\r\a"},      {1, 1, 5, nullptr}, {1, 2, 1, "e\rnested\r\a\r\a\r\a"},
        {1, 2, 2, nullptr}, // continues the merge begun by "d"
        {1, 2, 3, "f\r\a"},      {1, 3, 1, nullptr}, {1, 0, 1, nullptr},
        {2, 1, 1, "second\r\a"}, {3, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "," << c.row << "," << c.column);
        if (c.text) {
            EXPECT_EQ(document.cell(c.table, c.row, c.column).text().toStdString(), c.text);
        } else {
            // Two checks are nested here: the inner handler compares the message, which must name
            // table, row and column, and the outer macro checks that an Error was thrown at all.
            EXPECT_THROW(
                {
                    try {
                        document.cell(c.table, c.row, c.column);
                    } catch (const Error& error) {
                        EXPECT_EQ(std::string(error.what()), std::string(kNoSuchMember) + "（表格 " +
                                                                 std::to_string(c.table) + "，第 " +
                                                                 std::to_string(c.row) + " 行，第 " +
                                                                 std::to_string(c.column) + " 列）");
                        // Without this rethrow the outer EXPECT_THROW would see no exception and
                        // fail even when the message is right.
                        throw;
                    }
                },
                Error);
        }
    }
}

TEST(WordDocumentTest, CellTextIsWhatWordHandsOut)
{
    const WordDocument document = documentWithBody(
        "<w:tbl><w:tr><w:tc>"
        "<w:p><w:r><w:t>x</w:t><w:tab/><w:br/><w:t>y</w:t><w:cr/></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:fldSimple w:instr=\"DATE\"><w:r><w:t>R</w:t></w:r></w:fldSimple>"
        "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:hyperlink><w:r><w:t xml:space=\"preserve\"> h</w:t></w:r></w:hyperlink></w:p>" +
        para("2") + "</w:tc></w:tr></w:tbl>");
    // Traced in order: x, tab as \t, line break as \v, y, w:cr also as \v. The field code PAGE is
    // skipped and its result 7 kept, the simple field gives R, deleted text is dropped, and the
    // hyperlink gives " h" with its leading space. Then \r ends the first paragraph, and "2" ends
    // with the cell mark.
    EXPECT_EQ(document.cell(1, 1, 1).text().toStdString(), "x\t\vy\v7R h\r2\r\a");
}

TEST(WordDocumentTest, SettingCellTextKeepsFormattingAndMakesParagraphs)
{
    WordDocument document = documentWithBody(
        "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"100\"/></w:tcPr>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>old</w:t></w:r></w:p>" +
        para("older") + "</w:tc></w:tr></w:tbl>");
    WordCell target = document.cell(1, 1, 1);
    // The pair \r\n is one break, and a lone \r or \n is one each, so three breaks make four
    // paragraphs. The tab and the vertical tab survive, while \x01 has no place in the document
    // and is dropped.
    target.setText(QString::fromUtf8("一\r\n二\r三\n\tT\x01\vU"));
    EXPECT_EQ(target.text(), QString::fromUtf8("一\r二\r三\r\tT\vU\r\a"));

    int paragraphs = 0;
    // The centring and the bold come from the first of the two old paragraphs. "older" had
    // neither, so formatting taken from the last one would fail here.
    for (pugi::xml_node p : target.node().children("w:p")) {
        ++paragraphs;
        EXPECT_STREQ(p.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
        EXPECT_TRUE(p.child("w:r").child("w:rPr").child("w:b"));
    }
    EXPECT_EQ(paragraphs, 4);
    // The cell's own properties, here its width, must outlive the replacement of its paragraphs.
    EXPECT_TRUE(target.node().child("w:tcPr"));

    // What we write reads back the same from the saved package.
    const WordDocument reopened = WordDocument::fromPackage(OoxmlPackage::fromBytes(document.toBytes()));
    EXPECT_EQ(reopened.cell(1, 1, 1).text(), target.text());
}

// Makes a floating shape. The caller's attributes go on wp:anchor, where relativeHeight gives the
// stacking order and behindDoc puts the shape behind the text. The graphic may be a picture or
// something else, such as a text box.
std::string anchor(std::string_view attributes, std::string_view graphic)
{
    return "<w:p><w:r><w:drawing><wp:anchor " + std::string(attributes) + "><wp:docPr id=\"1\" name=\"s\"/>" +
           "<a:graphic><a:graphicData>" + std::string(graphic) + "</a:graphicData></a:graphic></wp:anchor>" +
           "</w:drawing></w:r></w:p>";
}

// The argument is the attribute of a:blip: r:embed points to a picture held in the package, r:link
// to one that is only linked.
std::string picture(std::string_view blip)
{
    return "<pic:pic><pic:blipFill><a:blip " + std::string(blip) + "/></pic:blipFill></pic:pic>";
}

// An external target is an address outside the package and is marked with TargetMode; other
// targets are resolved as part names.
std::string relationship(std::string_view id, std::string_view target, bool external = false)
{
    return "<Relationship Id=\"" + std::string(id) + "\" Target=\"" + std::string(target) + "\"" +
           (external ? " TargetMode=\"External\"" : "") +
           " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\"/>";
}

TEST(WordDocumentTest, ShapesComeInWordsOrderWithTheirOwnPicturesOnly)
{
    // The shapes stand in the body in a different order from the one expected, so reading them in
    // document order would fail. The picture rIdA is described twice, as a Choice and as its
    // Fallback, but is one shape and must be listed once.
    const std::string body =
        "<w:p><w:r><w:pict><v:shape style=\"position:absolute;z-index:5\"><v:imagedata "
        "r:id=\"rIdV\"/></v:shape>"
        "</w:pict></w:r></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor "
        "relativeHeight=\"3\">"
        "<a:graphic><a:graphicData>" +
        picture("r:embed=\"rIdA\"") +
        "</a:graphicData></a:graphic></wp:anchor>"
        "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape style=\"position:absolute;z-index:3\">"
        "<v:imagedata r:id=\"rIdA\"/></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>" +
        anchor("relativeHeight=\"10\" behindDoc=\"1\"", "<wps:wsp/>") + // a text box behind the text
        "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData>" + picture("r:embed=\"rIdI\"") +
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:pict><v:shape style=\"width:10pt\"><v:imagedata "
        "r:id=\"rIdX\"/></v:shape>"
        "</w:pict></w:r></w:p></w:tc></w:tr></w:tbl>" +
        anchor("relativeHeight=\"100\"", picture("r:link=\"rIdX\"")) +
        anchor("relativeHeight=\"50\"", picture("r:embed=\"rIdOut\""));
    // Plain targets resolve from the word folder, and a leading slash starts at the package root.
    // The last target climbs above the root. A part named outside.png does exist, so a reader that
    // merely dropped the ".." steps would return "O".
    const std::string relationships =
        relationship("rIdV", "media/v.png") + relationship("rIdA", "media/a.png") +
        relationship("rIdI", "/word/media/i.png") + relationship("rIdX", "http://example.com/x.png", true) +
        relationship("rIdOut", "../../outside.png");
    const WordDocument document = documentWithBody(body, relationships,
                                                   {{"word/media/v.png", "V"},
                                                    {"word/media/a.png", "A"},
                                                    {"word/media/i.png", "I"},
                                                    {"outside.png", "O"}});

    // A shape without a usable picture becomes "-" and keeps its place, so one comparison covers
    // both the order and the absences.
    auto pictures = [&](const std::vector<WordShape>& shapes) {
        std::vector<std::string> bytes;
        for (const WordShape& shape : shapes) {
            std::optional<ShapePicture> picture = document.picture(shape);
            bytes.push_back(picture ? picture->bytes : "-");
        }
        return bytes;
    };
    // The text box comes first because it lies behind the text, despite its height of 10. The rest
    // rise by height: A at 3, V at 5, the outside target at 50, the linked picture at 100. The
    // last two yield no bytes.
    EXPECT_EQ(pictures(document.floatingShapes()), (std::vector<std::string>{"-", "A", "V", "-", "-"}));
    // The VML shape in the table has no absolute position, so it counts as inline. It is listed
    // after I, and its external target gives no picture.
    EXPECT_EQ(pictures(document.inlineShapes()), (std::vector<std::string>{"I", "-"}));
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. When Qt has no
// writer for a format, the message names that format.
std::string encoded(const char* format)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return buffer.data().toStdString();
}

TEST(ShapePictureTest, ImageKindsBecomeThePhotoKinds)
{
    // The length is given because the data holds zero bytes, at which a plain literal would be cut
    // off. The literal is split before "D" because D is a hex digit and would otherwise be read
    // into the \x02 escape. Qt reads GIF but does not write it, so encoded() cannot make this one.
    const std::string gif("GIF89a\x01\0\x01\0\x80\0\0\0\0\xff\xff\xff\xff,\0\0\0\0\x01\0\x01\0\0\x02\x02"
                          "D\x01\0;",
                          35);
    // JPEG is the one format here that keeps a kind of its own; the other four all become Bitmap.
    const std::pair<std::string, PhotoKind> cases[] = {
        {encoded("jpeg"), PhotoKind::Jpeg},
        {encoded("png"), PhotoKind::Bitmap},
        {encoded("bmp"), PhotoKind::Bitmap},
        {encoded("tiff"), PhotoKind::Bitmap},
        {gif, PhotoKind::Bitmap},
    };
    for (const auto& [bytes, kind] : cases) {
        // The part name has no extension and the middle member is empty, so the kind can come only
        // from the bytes.
        const Photo photo = photoFromShapePicture({"word/media/x", "", bytes});
        EXPECT_EQ(photo.kind, kind) << bytes.substr(0, 4);
        // The right kind is not enough: the stored photo must also decode to an image again.
        EXPECT_FALSE(photoImage(photo).isNull()) << bytes.substr(0, 4);
    }
}

TEST(WordDocumentTest, TemplateMakesADocumentWithEveryCellTheExportAddresses)
{
    // These loops list 58 addresses: the photo cell, nineteen more on the front page, three wide
    // cells on the back, and the family grid of seven rows by five columns. A template whose
    // merges or rows change will shift some of them and fail here.
    std::vector<std::array<int, 3>> cells{{1, 1, 7}};
    for (int row = 1; row <= 3; ++row)
        for (int column : {2, 4, 6})
            cells.push_back({1, row, column});
    for (int row : {5, 6})
        for (int column : {3, 5})
            cells.push_back({1, row, column});
    for (int row : {4, 7, 8, 9, 10})
        cells.push_back({1, row, 2});
    cells.push_back({1, 4, 4});
    for (int row = 1; row <= 3; ++row)
        cells.push_back({2, row, 2});
    for (int row = 5; row <= 11; ++row)
        for (int column = 2; column <= 6; ++column)
            cells.push_back({2, row, column});
    // Each cell is filled with its own address, for example "2,5,3", so text that lands in the
    // wrong cell shows where it was meant to go.
    const auto address = [](int table, int row, int column) {
        return QStringLiteral("%1,%2,%3").arg(table).arg(row).arg(column);
    };
    TemplateDocument filled(test::TemplatePath());
    for (const auto& [table, row, column] : cells)
        filled.setCellText(table, row, column, address(table, row, column));
    // toBytes() is called on the moved object, so "filled" must not be used after this line.
    const WordDocument document =
        WordDocument::fromPackage(OoxmlPackage::fromBytes(std::move(filled).toBytes()));
    // The main part must be declared as a document's, not as a template's, whatever the file it
    // was made from declared.
    EXPECT_EQ(document.package().contentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    // This one is made after the filled document, so it shows two things: the addressed cells are
    // blank in the template, and nothing written into the first document reaches the second.
    const WordDocument empty =
        WordDocument::fromPackage(OoxmlPackage::fromBytes(TemplateDocument(test::TemplatePath()).toBytes()));
    for (const auto& [table, row, column] : cells) {
        EXPECT_EQ(empty.cell(table, row, column).text(), QStringLiteral("\r\a"))
            << table << "," << row << "," << column;
        EXPECT_EQ(document.cell(table, row, column).text(),
                  address(table, row, column) + QStringLiteral("\r\a"));
    }
}

} // namespace
} // namespace velmora
