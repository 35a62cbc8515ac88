/*
 * Matches the start of a name against a fixed table of surnames and answers from the entry found.
 * Both public functions trim the name and go through the same lookup, so the reading shown and the
 * sort key come from one entry. The table is constant, so nothing is kept between calls.
 */
#include "batch/surname_readings.h"

#include <array>

namespace velmora {
namespace {

struct SurnameReading {
    const char16_t* surname;
    const char16_t* reading;
    const char16_t* sortsAs; // the same reading and tone, read so as a rule
};

// Two-character surnames first: 尉迟 is yùchí, 尉 alone wèi as usual.
constexpr std::array kReadings{
    SurnameReading{u"尉迟", u"yùchí", u"玉迟"},    SurnameReading{u"万俟", u"mòqí", u"莫其"},
    SurnameReading{u"长孙", u"zhǎngsūn", u"掌孙"}, SurnameReading{u"曾", u"zēng", u"增"},
    SurnameReading{u"单", u"shàn", u"善"},         SurnameReading{u"仇", u"qiú", u"球"},
    SurnameReading{u"解", u"xiè", u"谢"},          SurnameReading{u"朴", u"piáo", u"瓢"},
    SurnameReading{u"区", u"ōu", u"欧"},           SurnameReading{u"查", u"zhā", u"渣"},
    SurnameReading{u"盖", u"gě", u"舸"},           SurnameReading{u"缪", u"miào", u"妙"},
    SurnameReading{u"覃", u"qín", u"琴"},          SurnameReading{u"乐", u"yuè", u"月"},
    SurnameReading{u"任", u"rén", u"人"},          SurnameReading{u"华", u"huà", u"化"},
    SurnameReading{u"宁", u"nìng", u"泞"},         SurnameReading{u"翟", u"zhái", u"宅"},
    SurnameReading{u"黑", u"hè", u"贺"},           SurnameReading{u"种", u"chóng", u"虫"},
    SurnameReading{u"繁", u"pó", u"婆"},           SurnameReading{u"折", u"shé", u"舌"},
    SurnameReading{u"召", u"shào", u"邵"},         SurnameReading{u"过", u"guō", u"锅"},
    SurnameReading{u"句", u"gōu", u"勾"},          SurnameReading{u"秘", u"bì", u"必"},
    SurnameReading{u"员", u"yùn", u"运"},          SurnameReading{u"隗", u"wěi", u"伟"},
    SurnameReading{u"燕", u"yān", u"烟"},          SurnameReading{u"纪", u"jǐ", u"几"},
};

// The first match in table order wins, so a longer surname must stand before a shorter one that
// begins it. An empty name starts with no entry and gives null.
const SurnameReading* readingOf(const QString& name)
{
    for (const SurnameReading& entry : kReadings)
        if (name.startsWith(QString::fromUtf16(entry.surname)))
            return &entry;
    return nullptr;
}

} // namespace

std::optional<QString> surnameReading(const QString& name)
{
    const SurnameReading* entry = readingOf(name.trimmed());
    return entry ? std::optional(QString::fromUtf16(entry->reading)) : std::nullopt;
}

// For " 曾国藩" the trimmed name matches 曾, and 增 is joined to what follows the surname, giving
// "增国藩". A name without an entry comes back untrimmed.
QString nameSortKey(const QString& name)
{
    const QString trimmed = name.trimmed();
    const SurnameReading* entry = readingOf(trimmed);
    if (!entry)
        return name;
    // The surname's own length decides what is cut: two characters for 尉迟, one for 曾.
    const QString surname = QString::fromUtf16(entry->surname);
    return QString::fromUtf16(entry->sortsAs) + trimmed.mid(surname.size());
}

} // namespace velmora
