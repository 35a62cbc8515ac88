/*
 * Checks how exported documents are named: first the name proposed for one form, from date, person
 * and extension, then the suffixes that keep a whole list of names distinct.
 */
#include "batch/export_names.h"

#include "document/memory_form.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(ExportNames, ProposedAsTheExportDialogProposes)
{
    struct Case {
        const char* name;
        const char* extension;
        QString expected;
    };
    // Characters such as "/" and ":" become underscores, so the person's name cannot add a folder
    // to the path.
    const Case cases[] = {
        {"张明远", ".docx", "20261223张明远.docx"},
        {"a/b:c", ".doc", "20261223a_b_c.doc"},
        {"  ", ".docx", "表格3.docx"}, // no name: the LRM file's
    };
    for (const Case& c : cases) {
        MemoryForm form;
        form.state.todayText = "20261223";
        form.setText("MemXingMing", gbk::fromUtf8(c.name));
        EXPECT_EQ(exportDocumentName(form, "表格3", c.extension), c.expected) << c.name;
    }
}

TEST(ExportNames, CollidingNamesGetASuffix)
{
    struct Case {
        QStringList names, expected;
    };
    // Names that differ only in case collide too, and share one numbering: "A.docx" gets (3) after
    // "a (2).docx". Places in the list and the names' own case are kept.
    const Case cases[] = {
        {{"a.docx", "b.docx"}, {"a.docx", "b.docx"}},
        {{"a.docx", "a.docx", "A.docx"}, {"a.docx", "a (2).docx", "A (3).docx"}},
        // A suffix never takes a name that another form has.
        {{"a.docx", "a.docx", "a (2).docx"}, {"a.docx", "a (3).docx", "a (2).docx"}},
        {{"noext", "noext"}, {"noext", "noext (2)"}},
        // A repeat after a suffix another name holds goes on past it.
        {{"a.docx", "a (3).docx", "a.docx", "a.docx", "a.docx"},
         {"a.docx", "a (3).docx", "a (2).docx", "a (4).docx", "a (5).docx"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(distinctFileNames(c.names), c.expected) << c.names.join(' ').toStdString();
}
