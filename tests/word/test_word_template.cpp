// Documents made from a template cut at its cells: the same bytes as the
// template's whole tree written in the same cells, and Word's cell errors.

#include "word_test_support.h"

#include "base/error.h"
#include "word/word_template.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace velmora {
namespace {

std::string cell(std::string_view content, std::string_view properties = {})
{
    return "<w:tc><w:tcPr>" + std::string(properties) + "</w:tcPr>" + std::string(content) + "</w:tc>";
}

std::string para(std::string_view text)
{
    return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>" + std::string(text) +
           "</w:t></w:r></w:p>";
}

std::string drawing(int id)
{
    return "<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"" + std::to_string(id) +
           "\" name=\"p\"/></wp:inline></w:drawing></w:r></w:p>";
}

// Cells wrapped in content controls, a vertical merge, a nested table, cells
// next to each other and drawings inside and outside the cells.
const std::string kWrappedBody =
    drawing(4) + "<w:tbl><w:tr>" + cell(para("a")) + cell(para("b") + drawing(9)) + "<w:sdt><w:sdtContent>" +
    cell(para("c")) + "</w:sdtContent></w:sdt>" + cell(para("d"), "<w:vMerge w:val=\"restart\"/>") +
    "</w:tr><w:tr>" + cell(para("e") + "<w:tbl><w:tr>" + cell(para("nested")) + "</w:tr></w:tbl><w:p/>") +
    cell("<w:p/>", "<w:vMerge/>") + cell(drawing(2)) + cell(para("g")) + "<w:tc w:id=\"7\">" + para("h") +
    "<w:tcPr><w:tcW w:w=\"5\"/></w:tcPr>" + para("h2") + "</w:tc>" + "</w:tr></w:tbl><w:p/>" +
    "<w:tbl><w:tr>" + cell(para("second")) + "</w:tr></w:tbl>";

std::string withMainPart(const std::string& package, const std::string& mainPart)
{
    std::vector<ZipEntry> parts = readZipArchive(package);
    for (ZipEntry& part : parts)
        if (part.name == "word/document.xml")
            part.data = mainPart;
    return buildZipArchive(parts);
}

struct Write {
    int table, row, column;
    const char* text;
};

struct Picture {
    int table, row, column;
};

// The document as the template's whole tree gives it: the template parsed
// for this document alone, its cells written in it and the whole tree
// written out.
std::string wholeTreeDocument(const std::string& templateBytes, const std::vector<Write>& writes,
                              std::optional<Picture> picture, const std::string& jpeg)
{
    WordDocument document = WordDocument::fromTemplate(templateBytes);
    for (const Write& write : writes)
        document.cell(write.table, write.row, write.column).setText(QString::fromUtf8(write.text));
    if (picture)
        document.putInlinePicture(document.cell(picture->table, picture->row, picture->column), jpeg, 104,
                                  136);
    return document.toBytes();
}

TEST(WordTemplateTest, DocumentsAreTheTemplatesTreeWrittenInTheSameCells)
{
    const std::string wrapped = test::DocxWithBody(kWrappedBody);
    const std::string withoutDrawingNamespaces = withMainPart(
        wrapped, "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                 "wordprocessingml/2006/main\"><w:body>" +
                     kWrappedBody.substr(kWrappedBody.find("<w:tbl>")) + "</w:body></w:document>");
    const std::string form = readFileBytes(test::TemplatePath(), 1 << 24);
    struct Case {
        const char* name;
        const std::string& templateBytes;
        std::vector<Write> writes;
        std::optional<Picture> picture;
    };
    const Case cases[] = {
        {"nothing written", wrapped, {}, std::nullopt},
        {"cells side by side, one twice, one in a control",
         wrapped,
         {{1, 1, 1, "一\r\n二"}, {1, 1, 2, "x\ty\vz"}, {1, 1, 3, ""}, {1, 1, 1, "again"}, {2, 1, 1, "<&>"}},
         std::nullopt},
        {"properties after a paragraph, an empty text then another",
         wrapped,
         {{1, 2, 5, "前\n后"}, {1, 1, 3, ""}, {1, 1, 3, "no run to copy"}},
         std::nullopt},
        {"a picture where a drawing was", wrapped, {{1, 2, 4, "g2"}}, Picture{1, 1, 2}},
        {"a picture in a nested table's cell", wrapped, {{1, 1, 2, "no drawing"}}, Picture{1, 2, 1}},
        {"a picture declares its namespaces", withoutDrawingNamespaces, {{1, 1, 1, "a"}}, Picture{1, 1, 4}},
        {"the form's template",
         form,
         {{1, 1, 2, "张明远"}, {2, 11, 6, "末格"}, {1, 10, 2, "简历\r\n第二行"}},
         Picture{1, 1, 7}},
        {"the form's template without a photo", form, {{1, 1, 4, "男"}}, std::nullopt},
    };
    const std::string jpeg = "\xFF\xD8\xFF\xE0 not decoded";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = test::WriteFile(dir, QStringLiteral("t.dotx"), c.templateBytes);
        const std::string expected = wholeTreeDocument(c.templateBytes, c.writes, c.picture, jpeg);
        // The first document is written in the template's tree, the second
        // cuts it, the third is made from the cut template.
        for (int made = 1; made <= 3; ++made) {
            TemplateDocument document(path);
            for (const Write& write : c.writes)
                document.setCellText(write.table, write.row, write.column, QString::fromUtf8(write.text));
            if (c.picture)
                document.putInlinePicture(c.picture->table, c.picture->row, c.picture->column, jpeg, 104,
                                          136);
            EXPECT_TRUE(std::move(document).toBytes() == expected) << "document " << made;
        }
        // and a document that writes nothing is the template as it was
        EXPECT_TRUE(TemplateDocument(path).toBytes() ==
                    wholeTreeDocument(c.templateBytes, {}, std::nullopt, jpeg));
    }
}

// The documents of a batch, made on many threads at once while the first of
// them cut the template and the others wait for it.
TEST(WordTemplateTest, DocumentsMadeAtOnceOnManyThreadsAreAlike)
{
    QTemporaryDir dir;
    const std::string form = readFileBytes(test::TemplatePath(), 1 << 24);
    const QString path = test::WriteFile(dir, QStringLiteral("t.dotx"), form);
    const std::vector<Write> writes{{1, 1, 2, "张明远"}, {2, 5, 3, "李梅"}};
    const std::string jpeg = "\xFF\xD8\xFF\xE0 not decoded";
    const std::string expected = wholeTreeDocument(form, writes, Picture{1, 1, 7}, jpeg);
    constexpr int kThreads = 8;
    constexpr int kDocuments = 4;
    std::vector<std::vector<std::string>> made(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kDocuments; ++i) {
                    TemplateDocument document(path);
                    for (const Write& write : writes)
                        document.setCellText(write.table, write.row, write.column,
                                             QString::fromUtf8(write.text));
                    document.putInlinePicture(1, 1, 7, jpeg, 104, 136);
                    made[std::size_t(t)].push_back(std::move(document).toBytes());
                }
            });
    }
    for (const std::vector<std::string>& documents : made) {
        ASSERT_EQ(documents.size(), std::size_t(kDocuments));
        for (const std::string& bytes : documents)
            EXPECT_TRUE(bytes == expected);
    }
}

// The first document, written in the template's own tree, and a later one,
// made from the cut template, fail alike.
TEST(WordTemplateTest, CellsThatAreNotThereFailAsWordSays)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "made from the cut template" : "written in the template's tree");
        QTemporaryDir dir;
        const QString path = test::WriteFile(dir, QStringLiteral("t.dotx"), test::DocxWithBody(kWrappedBody));
        if (cut)
            TemplateDocument(path).toBytes(); // the template is cut from the second document on
        TemplateDocument document(path);
        const Write missing[] = {
            {1, 2, 2, "continues the merge"}, {1, 1, 5, ""}, {1, 3, 1, ""}, {3, 1, 1, ""}, {0, 1, 1, ""}};
        for (const auto& [table, row, column, text] : missing) {
            const std::string expected = std::string(kNoSuchMember) + "（表格 " + std::to_string(table) +
                                         "，第 " + std::to_string(row) + " 行，第 " + std::to_string(column) +
                                         " 列）";
            for (bool picture : {false, true}) {
                try {
                    if (picture)
                        document.putInlinePicture(table, row, column, "\xFF\xD8", 1, 1);
                    else
                        document.setCellText(table, row, column, QString::fromUtf8(text));
                    ADD_FAILURE() << table << "," << row << "," << column << " was found";
                } catch (const Error& error) {
                    EXPECT_EQ(error.what(), expected);
                }
            }
        }
        // None of them left a trace, nor did a picture without bytes.
        EXPECT_THROW(document.putInlinePicture(1, 1, 1, "", 1, 1), Error);
        const std::string untouched = TemplateDocument(path).toBytes();
        EXPECT_EQ(std::move(document).toBytes(), untouched);
    }
}

} // namespace
} // namespace velmora
