/*
 * Writes the roster as an .xlsx package with a single sheet. The XML of the rows is made and
 * deflated in pieces by makeRows, appended to a scratch file by writeRows, and put between the
 * sheet's head and tail by finish. makeRows reads only the path, the options and the number of
 * columns, which stay fixed after construction, so it can run on several threads while writeRows
 * updates the sums and widths. The head comes first in the sheet but is made last, because its
 * column widths and dimension depend on all the rows. finish must therefore follow the last row.
 */
#include "batch/roster_xlsx.h"

#include "base/error.h"
#include "batch/xlsx_text.h"
#include "files/atomic_save.h"
#include "files/file_path.h"
#include "files/scratch_file.h"
#include "word/zip_archive.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Rows of the sheet, from 1.
constexpr int kTitleRow = 1;
constexpr int kTopHeadRow = 2;
// The forms' rows begin right below this one: the form numbered n sits in row kSubheadRow + n.
constexpr int kSubheadRow = 3;
constexpr int kLastSheetRow = 1'048'576;
// The highest 序号 that still has a row: 1,048,576 - 3 = 1,048,573.
constexpr int kLastNumber = kLastSheetRow - kSubheadRow;
// The longest text a cell holds.
constexpr qsizetype kLongestCellText = 32'767;

// Cell formats, as styles.xml numbers them.
constexpr char kTitleStyle[] = "1";
constexpr char kHeadStyle[] = "2";
constexpr char kBodyStyle[] = "3";

// Column widths in the sheet's units (the width of a digit): a Chinese
// character is about two of them.
constexpr double kWideCharWidth = 2.1;
constexpr double kNarrowCharWidth = 1.1;
constexpr double kCellPadding = 2;
// Longer texts do not widen the column further; the cell formats wrap them.
constexpr double kMaxColumnWidth = 48;

// The width of the widest line, as a column has to fit lines and not the whole text. "姓名\nabc" has
// lines of 4.2 and 3.3 and gives 4.2; an empty text gives 0. The count goes by UTF-16 units, so a
// character outside the basic plane counts as two wide ones.
double displayWidth(QStringView text)
{
    double widest = 0;
    for (QStringView line : text.split(u'\n')) {
        double width = 0;
        for (QChar c : line)
            width += c.unicode() < 0x1100 ? kNarrowCharWidth : kWideCharWidth;
        widest = std::max(widest, width);
    }
    return widest;
}

// The width a spreadsheet program stores for `characters` digits of its
// default font (7 pixels a digit, 5 of padding), as it would write it.
double storedWidth(double characters)
{
    // For 10 characters: 70 + 5 = 75 pixels, and 75 / 7 * 256 = 2742.86 is cut to 2742, which
    // gives 10.7109375.
    const double pixels = std::floor(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

// Takes a column counted from 0. The letters form a base-26 number without a zero digit, hence the
// c - 1 in both steps: 0 gives "A", 25 gives "Z", and 26 starts with c = 27, puts down "A", goes
// on with c = 1 and gives "AA".
std::string columnName(int column)
{
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

// Mixes two ways of counting: the column is from 0 but the row from 1, so (0, 4) is "A4".
std::string cellRef(int column, int row)
{
    return columnName(column) + std::to_string(row);
}

// An empty text still writes a cell, because the cell carries the style and a bordered grid would
// otherwise show gaps.
void appendCell(std::string& xml, int column, int row, const char* style, QStringView text = {},
                bool number = false)
{
    xml += "<c r=\"" + cellRef(column, row) + "\" s=\"" + style + '"';
    if (text.isEmpty()) {
        xml += "/>";
    } else if (number) {
        // Going through an integer drops leading zeros. Callers set `number` only for texts that
        // isRosterNumber accepts, at most nine digits long, which cannot overflow here.
        xml += "><v>" + std::to_string(text.toLongLong()) + "</v></c>";
    } else {
        // The text is stored in the cell itself. A table of shared strings would need indexes
        // agreed between the threads that make rows.
        xml += " t=\"inlineStr\"><is>";
        appendXlsxText(xml, text);
        xml += "</is></c>";
    }
}

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace behind the prefix r, and as the stem to which "/worksheet",
// "/styles" and others are added to name a relationship's type.
constexpr char kRelationshipTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Completes a small part that is made in one go. The sheet does not pass through here, since it is
// made in pieces and its head brings the declaration.
std::string part(const std::string& body)
{
    return kXmlDeclaration + body;
}

// Names the type of the parts that finish() adds. The .rels parts are covered by their extension,
// the others by name with a leading slash; a part added there needs its entry here.
std::string contentTypes()
{
    const auto override = [](const char* name, const char* type) {
        return std::string("<Override PartName=\"") + name + "\" ContentType=\"application/" + type + "\"/>";
    };
    return part(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
        override("/docProps/app.xml", "vnd.openxmlformats-officedocument.extended-properties+xml") +
        override("/docProps/core.xml", "vnd.openxmlformats-package.core-properties+xml") +
        override("/xl/styles.xml", "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml") +
        override("/xl/workbook.xml", "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml") +
        override("/xl/worksheets/sheet1.xml",
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml") +
        "</Types>");
}

// The entry point of the package: a reader finds the workbook through the officeDocument
// relationship, not by its path. The targets are relative to the package's root.
std::string packageRelationships()
{
    return part(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        std::string(kRelationshipTypes) +
        "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
        "Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        kRelationshipTypes + "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>");
}

// The vector sizes count their entries and must follow them: 4 is two pairs of a label and a
// number, 2 is the sheet and its print titles. The sheet's name has to agree with the one in
// workbook().
std::string appProperties()
{
    return part(
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Application>Velmora</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
        "<HeadingPairs><vt:vector size=\"4\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
        "<vt:variant><vt:lpstr>Named Ranges</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4>"
        "</vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"2\" baseType=\"lpstr\">"
        "<vt:lpstr>花名册</vt:lpstr><vt:lpstr>'花名册'!Print_Titles</vt:lpstr></vt:vector></TitlesOfParts>"
        "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
        "<HyperlinksChanged>false</HyperlinksChanged></Properties>");
}

// The format ends in a literal Z, so the time has to be taken in UTC. One reading serves both
// dates, which makes them equal.
std::string coreProperties()
{
    const std::string now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    return part("<cp:coreProperties "
                "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
                now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
                "</dcterms:modified></cp:coreProperties>");
}

// The sheet's r:id must be the Id that workbookRelationships() gives the worksheet. The print
// titles come out as '花名册'!$2:$3, the two head rows; the title row above them is not repeated.
std::string workbook()
{
    return part(std::string("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipTypes +
                "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"花名册\" sheetId=\"1\" "
                "r:id=\"rId1\"/></sheets><definedNames><definedName name=\"_xlnm.Print_Titles\" "
                "localSheetId=\"0\">'花名册'!$" +
                std::to_string(kTopHeadRow) + ":$" + std::to_string(kSubheadRow) +
                "</definedName></definedNames><calcPr fullCalcOnLoad=\"1\"/></workbook>");
}

// These targets are relative to xl/, where the workbook lies. The styles are found by their
// relationship's type, so no other part mentions rId2.
std::string workbookRelationships()
{
    return part("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                std::string(kRelationshipTypes) +
                "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" +
                kRelationshipTypes + "/styles\" Target=\"styles.xml\"/></Relationships>");
}

// The default format and the title's, the heads' and the body's: 宋体,
// vertically centred and wrapped; heads bold and centred in thin borders,
// the body in thin borders.
std::string styles()
{
    // The size is given as text, so "10.5" goes out exactly as written.
    const auto font = [](bool bold, const char* size, const char* name) {
        return std::string("<font>") + (bold ? "<b/>" : "") + "<sz val=\"" + size + "\"/><name val=\"" +
               name + "\"/><family val=\"2\"/></font>";
    };
    const std::string thin = "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\">"
                             "<color auto=\"1\"/></right><top style=\"thin\"><color auto=\"1\"/></top>"
                             "<bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/></border>";
    // Border 0 is the empty one, and applyBorder is left out for it.
    const auto format = [](int fontId, int borderId, bool centred) {
        return "<xf numFmtId=\"0\" fontId=\"" + std::to_string(fontId) + "\" fillId=\"0\" borderId=\"" +
               std::to_string(borderId) + "\" xfId=\"0\" applyFont=\"1\"" +
               (borderId ? " applyBorder=\"1\"" : "") + " applyAlignment=\"1\"><alignment " +
               (centred ? "horizontal=\"center\" " : "") + "vertical=\"center\" wrapText=\"1\"/></xf>";
    };
    // Fonts, borders and formats are referred to by position. Fonts 0 to 3 are the default, title,
    // head and body ones; borders 0 and 1 are none and thin. In cellXfs the default comes first,
    // so the three format() calls become 1, 2 and 3, the values of kTitleStyle, kHeadStyle and
    // kBodyStyle. An entry put in between shifts those numbers, and the count attributes must be
    // changed with it.
    return part(std::string("<styleSheet xmlns=\"") + kMainNamespace + "\"><fonts count=\"4\">" +
                font(false, "11", "Calibri") + font(true, "18", "宋体") + font(true, "10.5", "宋体") +
                font(false, "10.5", "宋体") +
                "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
                "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"2\"><border><left/>"
                "<right/><top/><bottom/><diagonal/></border>" +
                thin +
                "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" "
                "fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" +
                format(1, 0, true) + format(2, 1, true) + format(3, 1, false) +
                "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                "</cellStyles></styleSheet>");
}

// The columns under one head, counted from 0 with both ends included; first equals last for a head
// that has a column of its own.
struct Span {
    int first;
    int last;
    // Points into the writer's heads_, so it is valid only while that vector is left unchanged.
    const RosterHead* head;
};

class XlsxRosterWriter final : public RosterWriter {
public:
    // Opens nothing at `path`; the destination is first touched in finish(). heads_ is complete
    // before the body runs, so the pointers taken into it stay good.
    XlsxRosterWriter(const QString& path, const RosterOptions& options)
        : path_(path), options_(options), heads_(rosterHeads(options)),
          widths_(std::size_t(rosterColumnCount(options)), 0)
    {
        int column = 0;
        for (const RosterHead& head : heads_) {
            const int width = int(std::max<qsizetype>(1, head.subheads.size()));
            // 全日制教育 starts at column 9 and has two subheads, which gives 9 to 10; the next head
            // starts at 11.
            spans_.push_back({column, column + width - 1, &head});
            column += width;
        }
    }

    RosterRows makeRows(std::span<const FormRecord> records, int firstNumber) const override
    {
        // Added up in 64 bits so that the sum cannot overflow before it is compared. Four records
        // from number 1,048,570 end exactly on the last row; a fifth is refused.
        if (firstNumber < 1 || std::int64_t(firstNumber) + std::int64_t(records.size()) - 1 > kLastNumber)
            fail(QStringLiteral("花名册超过了工作表的最大行数（%1 行）").arg(kLastSheetRow));
        RosterRows rows{.firstNumber = firstNumber, .count = int(records.size())};
        // One entry per column even when there are no records, as writeRows reads them all.
        rows.widths.assign(widths_.size(), 0);
        std::string xml;
        int number = firstNumber;
        for (const FormRecord& record : records) {
            const int row = kSubheadRow + number;
            const QStringList cells = rosterCells(record, number++, options_);
            xml += "<row r=\"" + std::to_string(row) + "\">";
            for (int column = 0; column < cells.size(); ++column) {
                const QString& text = cells[column];
                // Checked before the cell is made; one text that is too long fails the whole
                // piece, and no member has been changed by then.
                if (text.size() > kLongestCellText)
                    fail(QStringLiteral("第 %1 行的文字超过了单元格的上限（%2 个字符）")
                             .arg(row)
                             .arg(kLongestCellText));
                appendCell(xml, column, row, kBodyStyle, text, isRosterNumber(text, column));
                double& width = rows.widths[std::size_t(column)];
                // Kept in the piece and merged into widths_ by writeRows, so that threads making
                // rows share nothing they write to.
                width = std::max(width, displayWidth(text));
            }
            xml += "</row>";
        }
        // Passed false because more of the sheet follows; only the tail in finish() passes true.
        DeflatedPiece piece = deflatePiece(xml, false);
        rows.bytes = std::move(piece.bytes);
        // The checksum and length are those of the XML before deflating, as the archive's entry
        // needs them.
        rows.crc = piece.crc;
        rows.size = piece.size;
        return rows;
    }

    void finish() override
    {
        // No more rows come after this point, so the widths and the row count that sheetHead()
        // reads are final.
        DeflatedPiece sums = deflatePiece(sheetHead(), false);
        const DeflatedPiece tail = deflatePiece(sheetTail(), true);
        // Copied before the sums are joined: head keeps the piece to be written, while sums grows
        // to cover the whole sheet.
        DeflatedPiece head = sums;
        // The order must be that of the bytes in the sheet, head, rows and tail, since a checksum
        // joined in another order would not match.
        addPieceSums(sums, rowSums_);
        addPieceSums(sums, tail);

        AtomicFileWriter out(path_);
        QIODevice& device = out.device(); // a failed write is told by commit()
        ZipWriter zip(
            [&device](std::string_view bytes) { device.write(bytes.data(), qint64(bytes.size())); });
        zip.add({"[Content_Types].xml", contentTypes()});
        zip.add({"_rels/.rels", packageRelationships()});
        zip.add({"docProps/app.xml", appProperties()});
        zip.add({"docProps/core.xml", coreProperties()});
        zip.add({"xl/workbook.xml", workbook()});
        zip.add({"xl/_rels/workbook.xml.rels", workbookRelationships()});
        zip.add({"xl/styles.xml", styles()});
        // The deflated length of the entry, known before any of it is written.
        const std::uint64_t packed = head.bytes.size() + rowBytes_ + tail.bytes.size();
        // The three pieces must come to `packed` bytes in the order in which their sums were
        // joined. The rows are copied from the scratch file to the device, so they are not
        // gathered in memory.
        zip.addDeflated("xl/worksheets/sheet1.xml", sums, packed, [&](const ZipWriter::Write& write) {
            write(head.bytes);
            scratch_.copyTo(device);
            write(tail.bytes);
        });
        zip.finish();
        // Comes last, when the archive is complete: this is what makes the file appear, and where
        // a failed write is reported.
        out.commit();
    }

protected:
    // Reached through addRows, which passes only rows for the next numbers, so the scratch file
    // holds them in sheet order.
    void writeRows(const RosterRows& rows) override
    {
        scratch_.append(rows.bytes);
        rowBytes_ += rows.bytes.size();
        // The bytes are left empty because the scratch file has them; only the checksum and length
        // are added up.
        addPieceSums(rowSums_, DeflatedPiece{{}, rows.crc, rows.size});
        for (std::size_t column = 0; column < widths_.size(); ++column)
            widths_[column] = std::max(widths_[column], rows.widths[column]);
    }

private:
    [[noreturn]] void fail(const QString& reason) const
    {
        throw Error(QStringLiteral("无法写入 %1：%2").arg(displayPath(path_), reason).toStdString());
    }

    // Everything before the rows of the forms: the sheet's settings, the
    // columns' widths (which follow every row) and the title and head rows.
    // A head without subheads spans both head rows.
    std::string sheetHead() const
    {
        // With no forms this is the subhead row. Ten forms without the 审核 column give the
        // dimension A1:S13.
        const int lastRow = kSubheadRow + rowCount();
        const std::string lastColumn = columnName(int(widths_.size()) - 1);
        std::string xml =
            std::string(kXmlDeclaration) + "<worksheet xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
            kRelationshipTypes +
            "\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1:" + lastColumn +
            std::to_string(lastRow) +
            "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane ySplit=\"" +
            std::to_string(kSubheadRow) + "\" topLeftCell=\"" + cellRef(0, kSubheadRow + 1) +
            "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>"
            "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
        // A copy, so that the heads' texts do not enter widths_, which stands for the rows alone.
        std::vector<double> widths = widths_;
        for (const Span& span : spans_) {
            // The text of a group's head is left out, as it spreads over several columns; each
            // subhead counts for its own.
            if (span.head->subheads.isEmpty())
                widths[std::size_t(span.first)] =
                    std::max(widths[std::size_t(span.first)], displayWidth(span.head->text));
            for (int c = span.first; c <= span.last && !span.head->subheads.isEmpty(); ++c)
                widths[std::size_t(c)] = std::max(
                    widths[std::size_t(c)], displayWidth(span.head->subheads[qsizetype(c - span.first)]));
        }
        for (std::size_t column = 0; column < widths.size(); ++column) {
            // The col elements count columns from 1, unlike the indexes here.
            const std::string at = std::to_string(column + 1);
            char width[32];
            // A widest text of 4.2 becomes 6.2 with its padding, is rounded up to 7 and stored as
            // 7.7109375. The limit applies before storedWidth adds its pixels. Seventeen digits
            // write the double without loss.
            std::snprintf(width, sizeof width, "%.17g",
                          storedWidth(std::min(kMaxColumnWidth, std::ceil(widths[column] + kCellPadding))));
            xml += "<col min=\"" + at + "\" max=\"" + at + "\" width=\"" + width + "\" customWidth=\"1\"/>";
        }
        xml += "</cols><sheetData><row r=\"" + std::to_string(kTitleRow) + "\" ht=\"30\" customHeight=\"1\">";
        appendCell(xml, 0, kTitleRow, kTitleStyle, kRosterTitle);
        // The rest of the merged title gets empty cells in the same style.
        for (int c = 1; c < int(widths_.size()); ++c)
            appendCell(xml, c, kTitleRow, kTitleStyle);
        xml += "</row><row r=\"" + std::to_string(kTopHeadRow) + "\">";
        // Only the first column of a span carries the head's text; the empty cells after it are
        // covered by the merge across the group.
        for (const Span& span : spans_)
            for (int c = span.first; c <= span.last; ++c)
                appendCell(xml, c, kTopHeadRow, kHeadStyle, c == span.first ? span.head->text : QString());
        xml += "</row><row r=\"" + std::to_string(kSubheadRow) + "\">";
        // A head without subheads gets an empty bordered cell here, covered by its merge down from
        // the row above.
        for (const Span& span : spans_)
            for (int c = span.first; c <= span.last; ++c)
                appendCell(xml, c, kSubheadRow, kHeadStyle,
                           span.head->subheads.isEmpty() ? QString() : span.head->subheads[c - span.first]);
        xml += "</row>";
        return xml;
    }

    // The merged cells and the page: A4 landscape, one page wide, centred,
    // the head rows repeated on every page (workbook.xml).
    std::string sheetTail() const
    {
        // Collects the ranges first because their count stands before them in the XML. The title
        // gives A1:S1 when there are 19 columns.
        std::vector<std::string> merged{"A1:" + cellRef(int(widths_.size()) - 1, kTitleRow)};
        // A group is merged across its columns, 全日制教育 as J2:K2.
        for (const Span& span : spans_)
            if (span.first != span.last)
                merged.push_back(cellRef(span.first, kTopHeadRow) + ':' + cellRef(span.last, kTopHeadRow));
        // A head of its own column is merged down over both head rows, 序号 as A2:A3. This asks for
        // missing subheads and not for a width of one: a single subhead needs its own cell in the
        // lower row.
        for (const Span& span : spans_)
            if (span.head->subheads.isEmpty())
                merged.push_back(cellRef(span.first, kTopHeadRow) + ':' + cellRef(span.first, kSubheadRow));
        std::string xml = "</sheetData><mergeCells count=\"" + std::to_string(merged.size()) + "\">";
        for (const std::string& range : merged)
            xml += "<mergeCell ref=\"" + range + "\"/>";
        // A fitToHeight of 0 leaves the number of pages down the sheet open, while the width is
        // held to one page. It takes effect through the fitToPage that sheetHead() sets.
        xml += "</mergeCells><printOptions horizontalCentered=\"1\"/><pageMargins left=\"0.7\" right=\"0.7\" "
               "top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize=\"9\" "
               "fitToHeight=\"0\" orientation=\"landscape\"/></worksheet>";
        return xml;
    }

    QString path_;
    RosterOptions options_;
    // Not to be changed after construction, as spans_ points into it.
    std::vector<RosterHead> heads_;
    std::vector<Span> spans_;
    ScratchFile scratch_; // the rows' deflated XML until the file is written
    // The deflated length of the rows in scratch_; the length before deflating is in rowSums_.
    std::uint64_t rowBytes_ = 0;
    // The running checksum and length of the rows' XML, in the order the rows were added; its
    // bytes stay empty.
    DeflatedPiece rowSums_;
    std::vector<double> widths_; // the widest text of each column's rows
};

} // namespace

std::unique_ptr<RosterWriter> createXlsxRosterWriter(const QString& path, const RosterOptions& options)
{
    return std::make_unique<XlsxRosterWriter>(path, options);
}

} // namespace velmora
