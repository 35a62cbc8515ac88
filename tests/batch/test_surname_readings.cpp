#include "batch/surname_readings.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

TEST(SurnameReadings, SurnamesReadOtherwiseThanUsual)
{
    struct Case {
        const char* name;
        const char* reading; // empty: read as usual
    };
    const Case cases[] = {
        {"曾国藩", "zēng"},  {"单雄信", "shàn"}, {"仇英", "qiú"}, {"解缙", "xiè"},    {"朴正", "piáo"},
        {"区寄", "ōu"},      {"查良镛", "zhā"},  {"盖宽", "gě"},  {"缪荃孙", "miào"}, {"覃振", "qín"},
        {"尉迟恭", "yùchí"}, {"尉缭", ""},       {"曹操", ""},    {" 曾巩", "zēng"},  {"", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> reading = surnameReading(QString::fromUtf8(c.name));
        if (*c.reading)
            EXPECT_EQ(reading, QString::fromUtf8(c.reading)) << c.name;
        else
            EXPECT_FALSE(reading) << c.name;
    }
}

// With the Chinese collation the folder view sorts by: 曾 as zēng comes
// after 杜 (dù) and before 张 (zhāng), not between 曹 (cáo) and 杜; 单 as
// shàn after 邵, not among the d.
TEST(SurnameReadings, NamesSortByTheSurnameReading)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    QStringList names{"张三", "曾国藩", "杜甫", "曹操",   "单雄信", "邓林",
                      "邵雍", "仇英",   "钱七", "尉迟恭", "魏征"};
    std::ranges::sort(names, [&](const QString& a, const QString& b) {
        return collator.compare(nameSortKey(a), nameSortKey(b)) < 0;
    });
    EXPECT_EQ(names, (QStringList{"曹操", "邓林", "杜甫", "钱七", "仇英", "单雄信", "邵雍", "魏征", "尉迟恭",
                                  "曾国藩", "张三"}));
    EXPECT_EQ(nameSortKey(QStringLiteral("曾国藩")), QStringLiteral("增国藩"));
    EXPECT_EQ(nameSortKey(QStringLiteral("杜甫")), QStringLiteral("杜甫"));
}
