#include "word/word_exchange.h"

#include "base/error.h"
#include "base/text_helpers.h"
#include "base/year_month.h"
#include "document/field_table.h"
#include "resume/regular_expression.h"
#include "word/cell_cleaners.h"
#include "word/family_control.h"
#include "word/shape_picture.h"
#include "word/word_file.h"

#include <string>

namespace velmora {

namespace {

// The first `count` characters of a GBK text, a double-byte character
// counting as one.
std::string_view firstCharacters(std::string_view text, int count)
{
    std::size_t end = 0;
    for (int n = 0; n < count && end < text.size(); ++n)
        end += gbk::charLength(text, end);
    return text.substr(0, end);
}

class Importer {
public:
    Importer(Form& form, MessageSink& sink, const WordDocument& document)
        : form_(form), sink_(sink), document_(document)
    {
    }

    void run()
    {
        if (document_.hasTrackedChanges())
            sink_.showMessage(gbk::fromUtf8("文档含有修订，已按接受全部修订后的内容导入"));
        otherForms();
        frontPage();
        backPage();
        familyBeyondSeven();
        photo();
    }

private:
    // The cell's text as Word hands it, in GBK.
    GbkString cell(int table, int row, int column) const
    {
        return gbk::fromUnicode(withBlanksAsSpaces(document_.cell(table, row, column).text()));
    }

    // An edit control ends its text at a NUL byte, which a cleaner leaves
    // where a cell held an end mark inside its text.
    void set(std::string_view control, std::string_view text)
    {
        form_.setText(control, text.substr(0, text.find('\0')));
    }

    GbkString text(std::string_view control) const { return form_.text(control); }

    void compact(std::string_view control, int table, int row, int column)
    {
        set(control, compactCellText(cell(table, row, column)));
    }

    // A date Word shows as year and month in any plain spelling is stored as
    // its digits; other texts keep the digits of their first characters.
    static GbkString dateDigits(std::string_view text)
    {
        const GbkString normalized = normalizedYearMonth(text);
        return isAllDigits(normalized) ? normalized : keepDigits(firstCharacters(text, 7));
    }

    void date(std::string_view control, int row, int column)
    {
        set(control, dateDigits(compactCellText(cell(1, row, column))));
    }

    // Two fields of one education or school cell, each from a read of its own.
    void lines(std::string_view first, std::string_view second, int row, int column)
    {
        set(first, splitLines(cell(1, row, column))[0]);
        set(second, splitLines(cell(1, row, column))[1]);
    }

    void frontPage()
    {
        compact("MemXingMing", 1, 1, 2);
        compact("MemXingBie", 1, 1, 4);
        compact("MemShengYue", 1, 1, 6);
        birthMonth();
        compact("MemMinZu", 1, 2, 2);
        compact("MemJiGuan", 1, 2, 4);
        compact("MemChuSheng", 1, 2, 6);
        date("MemRuDang", 3, 2);
        date("MemGongZuo", 3, 4);
        compact("MemJianKang", 1, 3, 6);
        compact("MemJiShu", 1, 4, 2);
        compact("MemTeChang", 1, 4, 4);
        lines("MemQuanRiXueli", "MemQuanRiXueWei", 5, 3);
        lines("MemQuanRiBiYe1", "MemQuanRiBiYe2", 5, 5);
        lines("MemZaiZhiXueLi", "MemZaiZhiXueWei", 6, 3);
        lines("MemZaiZhiBiYe1", "MemZaiZhiBiYe2", 6, 5);
        compact("MemXianRen", 1, 7, 2);
        compact("MemNiRen", 1, 8, 2);
        compact("MemNiMian", 1, 9, 2);
        set("MemJianLi", normalizeCellText(cell(1, 10, 2)));
    }

    // The birth cell holds the month and, in brackets, the age; together they
    // give the year in which the person had that age.
    void birthMonth()
    {
        const Regex age(gbk::fromUtf8("[\\(|\\（](\\d+)岁[\\）|\\)]"));
        RegexSearch search(age, text("MemShengYue"));
        if (search.next())
            set("MemJiSuan", search.group(1));
        const GbkString birth = text("MemShengYue");
        set("MemShengYue",
            dateDigits(birth.substr(0, std::min(birth.find('('), birth.find(gbk::fromUtf8("（"))))));

        std::optional<std::int32_t> year = ToInteger(firstCharacters(text("MemShengYue"), 4));
        std::optional<std::int32_t> years = ToInteger(text("MemJiSuan"));
        if (!year || !years)
            throw Error("出生年月单元格中没有出生年月和括号中的年龄");
        set("MemJiSuan", std::to_string(std::int64_t(*year) + *years));
        if (text("MemJiSuan").size() != 4)
            sink_.showMessage(gbk::fromUtf8("年龄计算时间可能有错请检查！"));
    }

    void backPage()
    {
        compact("MemJiangCheng", 2, 1, 2);
        compact("MemKaoHe", 2, 2, 2);
        compact("MemLiYou", 2, 3, 2);
        for (int k = 1; k <= kFamilyMembers; ++k) {
            const int row = 4 + k;
            compact(familyControl("MemChengWei", k), 2, row, 2);
            compact(familyControl("MemXingMing", k), 2, row, 3);
            const std::string birth = familyControl("MemShengRi", k);
            set(birth, keepDigits(compactCellText(cell(2, row, 4))));
            set(birth, birthYearFromAge(text("MemJiSuan"), text(birth)));
            compact(familyControl("MemZhengZhi", k), 2, row, 5);
            compact(familyControl("MemDanWei", k), 2, row, 6);
        }
    }

    // The text of a cell that may be the continuation of a merge.
    GbkString textIfAny(int table, int row, int column) const
    {
        try {
            return cell(table, row, column);
        } catch (const Error&) {
            return {};
        }
    }

    // A clerk may append another person's form: its front table has as
    // many rows as the first one.
    void otherForms()
    {
        const int frontRows = document_.rowCount(1);
        int forms = 1;
        for (int table = 3; frontRows >= 10 && table <= document_.tableCount(); ++table)
            forms += document_.rowCount(table) == frontRows ? 1 : 0;
        if (forms > 1)
            sink_.showMessage(
                gbk::fromUtf8("文档中有 " + std::to_string(forms) + " 份任免表，只导入了第一份"));
    }

    // The form holds seven members; rows of the family's shape after the
    // seventh that hold text were not read.
    void familyBeyondSeven()
    {
        const int cells = document_.cellCount(2, 4 + kFamilyMembers);
        bool more = false;
        for (int row = 5 + kFamilyMembers; !more && document_.cellCount(2, row) == cells; ++row)
            for (int column = 2; column <= cells && !more; ++column)
                more = !compactCellText(textIfAny(2, row, column)).empty();
        if (more)
            sink_.showMessage(gbk::fromUtf8("家庭成员超过七人，第八人起没有导入"));
    }

    // A picture in the photo cell, else the first floating shape that holds
    // a picture of its own, else the first such inline shape; text boxes,
    // drawings and linked images are passed over. The photo cell comes
    // first so that an office's stamp or logo floating ahead of it is not
    // taken for the photo.
    void photo()
    {
        const std::vector<WordShape> floating = document_.floatingShapes();
        const std::vector<WordShape> inlined = document_.inlineShapes();
        const std::optional<WordCell> photoCell = this->photoCell();
        for (bool inPhotoCell : {true, false}) {
            if (inPhotoCell && !photoCell)
                continue;
            for (const std::vector<WordShape>* shapes : {&floating, &inlined}) {
                for (const WordShape& shape : *shapes) {
                    if (inPhotoCell && !WordDocument::holds(*photoCell, shape))
                        continue;
                    if (std::optional<ShapePicture> picture = document_.picture(shape)) {
                        takePhoto(*picture, shape.view);
                        return;
                    }
                }
            }
        }
        sink_.showMessage(gbk::fromUtf8("文档中没有照片"));
    }

    // A photo that does not decode costs the photo, never the fields read.
    void takePhoto(const ShapePicture& picture, const PictureView& view)
    {
        try {
            form_.setPhoto(photoFromShapePicture(picture, view));
        } catch (const Error& error) {
            sink_.showMessage(gbk::fromUtf8(std::string("文档中的照片已损坏，未导入照片：") + error.what()));
        }
    }

    std::optional<WordCell> photoCell() const
    {
        try {
            return document_.cell(1, 1, 7);
        } catch (const Error&) {
            return std::nullopt; // a form laid out otherwise: the shapes in their order
        }
    }

    Form& form_;
    MessageSink& sink_;
    const WordDocument& document_;
};

} // namespace

WordExchangeResult importWordFile(Form& form, const QString& path, MessageSink& sink,
                                  const WordExchangeOptions& options)
{
    form.state.editMode = EditMode::Add;
    form.noteStateChange();
    try {
        const WordDocument document = openWordFile(path, options.conversion);
        Importer(form, sink, document).run();
        return {true, {}};
    } catch (const std::exception& error) {
        sink.showMessage(gbk::fromUtf8("导入Word失败"));
        return {false, error.what()};
    }
}

} // namespace velmora
