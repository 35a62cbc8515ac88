#include "document/field_table.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace velmora;

TEST(FieldTable, HoldsEveryControlOnceInTabOrder)
{
    std::set<std::string_view> names;
    int front = 0, back = 0;
    for (const FieldSpec& field : fieldTable()) {
        EXPECT_TRUE(names.insert(field.control).second) << field.control;
        (field.page == Page::Front ? front : back)++;
    }
    EXPECT_EQ(front, 22 + 2); // edit boxes, the resume and the photo
    EXPECT_EQ(back, 42);
    EXPECT_EQ(textFields().size(), fieldTable().size() - 1);

    // On the back page the family table is walked column by column.
    const auto table = fieldTable();
    EXPECT_EQ(table[27].control, "MemChengWei1");
    EXPECT_EQ(table[33].control, "MemChengWei7");
    EXPECT_EQ(table[34].control, "MemXingMing1");
    EXPECT_EQ(table.back().control, "MemTianBiaoRen");
}

TEST(FieldTable, PlacesFamilyRowsAndLooksUpNames)
{
    const auto index = textFieldIndex("MemDanWei7");
    ASSERT_TRUE(index);
    const FieldSpec& danWei7 = textFields()[*index];
    EXPECT_EQ(danWei7.left, 491);
    EXPECT_EQ(danWei7.top, 280 + 40 * 7);
    EXPECT_EQ(danWei7.width, 270);
    EXPECT_FALSE(textFieldIndex("Image1"));
    EXPECT_FALSE(textFieldIndex("MemNoSuchField"));
}

// Each control has a name of its own, as the screen reader announces it and
// messages name it: the second line of a two-line box says so.
TEST(FieldTable, EveryControlHasItsOwnDisplayName)
{
    QStringList names;
    for (const FieldSpec& field : fieldTable())
        names << fieldDisplayName(field.control);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(fieldDisplayName("MemQuanRiBiYe1"), QStringLiteral("全日制教育毕业院校系及专业"));
    EXPECT_EQ(fieldDisplayName("MemQuanRiBiYe2"), QStringLiteral("全日制教育毕业院校系及专业（第二行）"));
    EXPECT_EQ(fieldDisplayName("MemZaiZhiBiYe2"), QStringLiteral("在职教育毕业院校系及专业（第二行）"));
}
