#include "batch/export_names.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(ExportNames, ProposedAsTheExportDialogProposes)
{
    EXPECT_EQ(ProposedExportName("20261223", "张明远", "zmy", ".docx"), "20261223张明远.docx");
    EXPECT_EQ(ProposedExportName("20261223", "a/b:c", "x", ".doc"), "20261223a_b_c.doc");
    EXPECT_EQ(ProposedExportName("20261223", "  ", "表格3", ".docx"), "表格3.docx");
}

TEST(ExportNames, CollidingNamesGetASuffix)
{
    struct Case {
        QStringList names, expected;
    };
    const Case cases[] = {
        {{"a.docx", "b.docx"}, {"a.docx", "b.docx"}},
        {{"a.docx", "a.docx", "A.docx"}, {"a.docx", "a (2).docx", "A (3).docx"}},
        // A suffix never takes a name that another form has.
        {{"a.docx", "a.docx", "a (2).docx"}, {"a.docx", "a (3).docx", "a (2).docx"}},
        {{"noext", "noext"}, {"noext", "noext (2)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistinctFileNames(c.names), c.expected) << c.names.join(' ').toStdString();
}
