#include "word/word_exchange.h"

#include "base/text_helpers.h"
#include "base/year_month.h"
#include "document/field_table.h"
#include "document/unstored_fields.h"
#include "files/data_files.h"
#include "picture/picture_geometry.h"
#include "word/family_control.h"
#include "word/word_file.h"
#include "word/word_template.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {

namespace {

constexpr double kPhotoWidthPoints = 104;
constexpr double kPhotoHeightPoints = 136;

// Rule J: education and degree on two lines when both are given.
GbkString joinEducation(std::string_view first, std::string_view second)
{
    GbkString a = trim(first), b = trim(second);
    return !a.empty() && !b.empty() ? a + "\r\n" + b : a + b;
}

// Rule S: like rule J, but one school given twice is written once.
GbkString joinSchools(std::string_view first, std::string_view second)
{
    GbkString a = trim(first), b = trim(second);
    return !a.empty() && a == b ? a : joinEducation(a, b);
}

class Exporter {
public:
    Exporter(const Form& form, TemplateDocument& document) : form_(form), document_(document)
    {
        const GbkString computed = form.text("MemJiSuan");
        reference_ = normalizedYearMonth(trim(computed).empty() ? form.state.todayText : computed);
    }

    void run()
    {
        frontPage();
        backPage();
        photo();
    }

    /// The exported controls whose text holds control characters that a
    /// document cannot keep, which the cells leave out, in table order.
    std::vector<std::string_view> controlsWithDroppedCharacters() const
    {
        std::vector<std::string_view> controls;
        for (std::size_t index : dropped_)
            controls.push_back(textFields()[index].control);
        return controls;
    }

private:
    // Every control the export writes is read here or in plain(), so they
    // note the ones that lose characters.
    GbkString text(std::string_view control)
    {
        GbkString value = form_.text(control);
        noteDropped(control, gbk::toUnicode(value));
        return value;
    }

    void noteDropped(std::string_view control, const QString& unicode)
    {
        if (!std::all_of(unicode.begin(), unicode.end(), WordCell::canHold))
            if (std::optional<std::size_t> index = textFieldIndex(control))
                dropped_.insert(*index);
    }

    void write(int table, int row, int column, std::string_view value)
    {
        document_.setCellText(table, row, column, gbk::toUnicode(value));
    }

    // A control written as it stands, converted once.
    void plain(int table, int row, int column, std::string_view control)
    {
        const QString unicode = gbk::toUnicode(form_.text(control));
        noteDropped(control, unicode);
        document_.setCellText(table, row, column, unicode);
    }

    // The birth text first and the reference second, as printing does, so a
    // year-only reference (as import leaves it) counts as its December; and
    // points removed, so that "1970.05" is read as year and month.
    GbkString age(std::string_view birth) const
    {
        return yearsBetween(deleteAll(birth, '.'), deleteAll(reference_, '.'));
    }

    void frontPage()
    {
        plain(1, 1, 2, "MemXingMing");
        plain(1, 1, 4, "MemXingBie");
        // Dates typed in another plain spelling ("1979．03", "1979年03月")
        // go out as the form's own, so the age is found and the document
        // imports again.
        const GbkString birth = normalizedYearMonth(text("MemShengYue"));
        write(1, 1, 6, formatYearMonth(birth) + "\r\n(" + age(birth) + gbk::fromUtf8("岁)"));
        plain(1, 2, 2, "MemMinZu");
        plain(1, 2, 4, "MemJiGuan");
        plain(1, 2, 6, "MemChuSheng");
        write(1, 3, 2, formatYearMonth(normalizedYearMonth(text("MemRuDang"))));
        write(1, 3, 4, formatYearMonth(normalizedYearMonth(text("MemGongZuo"))));
        plain(1, 3, 6, "MemJianKang");
        plain(1, 4, 2, "MemJiShu");
        plain(1, 4, 4, "MemTeChang");
        write(1, 5, 3, joinEducation(text("MemQuanRiXueli"), text("MemQuanRiXueWei")));
        write(1, 5, 5, joinSchools(text("MemQuanRiBiYe1"), text("MemQuanRiBiYe2")));
        write(1, 6, 3, joinEducation(text("MemZaiZhiXueLi"), text("MemZaiZhiXueWei")));
        write(1, 6, 5, joinSchools(text("MemZaiZhiBiYe1"), text("MemZaiZhiBiYe2")));
        plain(1, 7, 2, "MemXianRen");
        plain(1, 8, 2, "MemNiRen");
        plain(1, 9, 2, "MemNiMian");
        plain(1, 10, 2, "MemJianLi");
    }

    void backPage()
    {
        plain(2, 1, 2, "MemJiangCheng");
        plain(2, 2, 2, "MemKaoHe");
        plain(2, 3, 2, "MemLiYou");
        for (int i = 1; i <= kFamilyMembers; ++i) {
            const int row = 4 + i;
            plain(2, row, 2, familyControl("MemChengWei", i));
            plain(2, row, 3, familyControl("MemXingMing", i));
            write(2, row, 4, age(text(familyControl("MemShengRi", i))));
            plain(2, row, 5, familyControl("MemZhengZhi", i));
            plain(2, row, 6, familyControl("MemDanWei", i));
        }
    }

    // A photo that cannot be put into its cell leaves the cell as the
    // template has it; the export goes on.
    void photo()
    {
        if (!form_.photo())
            return;
        try {
            // Fitted within the photo's place and never squeezed.
            const Photo& photo = *form_.photo();
            const QSizeF size =
                fittedRect(photo.size, QRectF(0, 0, kPhotoWidthPoints, kPhotoHeightPoints)).size();
            document_.putInlinePicture(1, 1, 7, photo.jpeg.toStdString(), size.width(), size.height());
        } catch (const std::exception&) {
        }
    }

    const Form& form_;
    TemplateDocument& document_;
    GbkString reference_;
    std::set<std::size_t> dropped_; // indices in textFields()
};

} // namespace

QString wordTemplatePath()
{
    return findDataFile(QStringLiteral("RMBTmp.dotx"));
}

QString proposedWordFileName(const Form& form)
{
    return gbk::toUnicode(form.state.todayText + form.text("MemXingMing"));
}

WordExchangeResult exportWordFile(const Form& form, const QString& path, MessageSink& sink,
                                  const WordExchangeOptions& options)
{
    try {
        TemplateDocument document(options.templatePath.isEmpty() ? wordTemplatePath() : options.templatePath);
        Exporter exporter(form, document);
        exporter.run();
        saveWordFile(std::move(document).toBytes(), path, options.conversion);
        if (const std::vector<std::string_view> dropped = exporter.controlsWithDroppedCharacters();
            !dropped.empty())
            sink.showMessage(gbk::fromUnicode(QStringLiteral("以下项目含有不能写入Word的控制字符，已略去：") +
                                              fieldDisplayList(dropped)));
        if (const QString note =
                unstoredFieldsNote(unstoredControlsWithText(form), QStringLiteral("，也没有写入Word文档"));
            !note.isEmpty())
            sink.showMessage(gbk::fromUnicode(note));
    } catch (const std::exception& error) {
        sink.showMessage(gbk::fromUtf8("写入Word失败"));
        return {false, error.what()};
    }
    sink.showMessage(gbk::fromUtf8("写入Word成功"));
    return {true, {}};
}

} // namespace velmora
