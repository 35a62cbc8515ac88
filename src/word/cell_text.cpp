// A cell's text as Word hands it out, and replacing it keeping the cell's
// formatting.

#include "word/word_document.h"

#include "word/symbol_fonts.h"
#include "word/wordml_walk.h"
#include "word/xml_part.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

using wordml::isNamed;

constexpr QChar kLineBreak(11);

// Reads the text of a cell's blocks in order: every paragraph ends with CR,
// and the end-of-cell mark CR BEL takes the place of the last one. Complex fields (w:fldChar)
// may span runs and paragraphs, so their state lives in the reader: text
// counts only where every open field has passed its separator, i.e. in the
// field's result.
class CellTextReader {
public:
    QString read(pugi::xml_node cell)
    {
        blocks(cell, 0);
        // Cells merged into this one the old way (w:hMerge) show their
        // text in it, after its own.
        for (pugi::xml_node next = cell.next_sibling(); isMergedInto(next); next = next.next_sibling()) {
            if (next.type() != pugi::node_element)
                continue;
            CellTextReader continuation;
            continuation.blocks(next, 0);
            if (!continuation.text_.trimmed().isEmpty())
                text_ += continuation.text_;
        }
        endMark();
        return std::move(text_);
    }

private:
    void blocks(pugi::xml_node parent, int depth)
    {
        checkXmlDepth(depth);
        for (pugi::xml_node child : parent.children()) {
            if (isNamed(child, "w:p")) {
                inlines(child, depth + 1);
                if (!joinsNextParagraph(child))
                    text_ += QChar(13);
            } else if (isNamed(child, "w:tbl")) {
                nestedTable(child, depth + 1);
            } else if (isNamed(child, "w:sdt")) {
                blocks(child.child("w:sdtContent"), depth + 1);
            } else if (isNamed(child, "mc:AlternateContent")) {
                blocks(wordml::chosenBranch(child), depth + 1);
            } else if (isNamed(child, "w:customXml") || isNamed(child, "w:ins") ||
                       isNamed(child, "w:moveTo")) {
                blocks(child, depth + 1);
            }
            // w:del and w:moveFrom: gone once every change is accepted.
        }
    }

    static bool isMergedInto(pugi::xml_node node)
    {
        if (node && node.type() != pugi::node_element)
            return true; // passed over
        const pugi::xml_node merge = node.child("w:tcPr").child("w:hMerge");
        return isNamed(node, "w:tc") && merge &&
               std::string_view(merge.attribute("w:val").value()) != "restart";
    }

    // A paragraph whose mark a tracked change deleted (or moved away), or
    // whose mark is hidden, runs on into the next one: it leaves no line.
    static bool joinsNextParagraph(pugi::xml_node paragraph)
    {
        pugi::xml_node mark = paragraph.child("w:pPr").child("w:rPr");
        return mark.child("w:del") || mark.child("w:moveFrom") || isHidden(mark);
    }

    static bool isHidden(pugi::xml_node runProperties)
    {
        return wordml::isOn(runProperties.child("w:vanish")) ||
               wordml::isOn(runProperties.child("w:specVanish"));
    }

    void endMark()
    {
        if (!text_.endsWith(QChar(13)))
            text_ += QChar(13);
        text_ += QChar(7);
    }

    // Word marks the end of every nested cell, and of its row, with CR BEL.
    void nestedTable(pugi::xml_node table, int depth)
    {
        wordml::forEachChild(table, "w:tr", [&](pugi::xml_node row) {
            wordml::forEachChild(row, "w:tc", [&](pugi::xml_node cell) {
                blocks(cell, depth + 1);
                endMark();
            });
            text_ += QChar(13);
            text_ += QChar(7);
        });
    }

    void inlines(pugi::xml_node parent, int depth)
    {
        checkXmlDepth(depth);
        for (pugi::xml_node child : parent.children()) {
            if (child.type() != pugi::node_element)
                continue;
            std::string_view name = child.name();
            if (name == "w:r")
                run(child, depth + 1);
            else if (name == "w:hyperlink" || name == "w:fldSimple" || name == "w:smartTag" ||
                     name == "w:customXml" || name == "w:ins" || name == "w:moveTo" || name == "w:bdo" ||
                     name == "w:dir")
                inlines(child, depth + 1);
            else if (name == "w:sdt")
                inlines(child.child("w:sdtContent"), depth + 1);
            else if (name == "mc:AlternateContent")
                inlines(wordml::chosenBranch(child), depth + 1);
            // w:del, w:moveFrom, w:pPr, bookmarks and proofing marks hold no
            // text once every change is accepted.
        }
    }

    // Hidden text is not shown, but its field characters still open and
    // close fields.
    void run(pugi::xml_node run, int depth)
    {
        const bool hidden = isHidden(run.child("w:rPr"));
        for (pugi::xml_node child : run.children()) {
            if (child.type() != pugi::node_element)
                continue;
            std::string_view name = child.name();
            if (name == "w:fldChar") {
                const QString entry = dropDownEntry(child);
                if (!hidden && shown())
                    text_ += entry;
                field(child.attribute("w:fldCharType").value(), !entry.isNull());
            } else if (hidden || !shown()) {
                continue;
            } else if (name == "w:t") {
                text_ += symbolFontText(symbolFontOf(run), QString::fromUtf8(child.text().get()));
            } else if (name == "w:tab" || name == "w:ptab") {
                text_ += QChar(9);
            } else if (name == "w:br") {
                std::string_view type = child.attribute("w:type").value();
                text_ += type == "page" ? QChar(12) : type == "column" ? QChar(14) : kLineBreak;
            } else if (name == "w:cr") {
                text_ += kLineBreak;
            } else if (name == "w:noBreakHyphen") {
                text_ += QChar(30);
            } else if (name == "w:softHyphen") {
                text_ += QChar(31);
            } else if (name == "w:sym") {
                text_ +=
                    symbolCharacter(child.attribute("w:font").value(), child.attribute("w:char").value());
            } else if (name == "w:ruby") {
                // The base text; the guide above it (w:rt) is not read.
                inlines(child.child("w:rubyBase"), depth + 1);
            }
        }
    }

    // The font a run's own properties give its Latin text; a symbol font
    // draws symbols at the codes typed in it.
    static std::string_view symbolFontOf(pugi::xml_node run)
    {
        const pugi::xml_node fonts = run.child("w:rPr").child("w:rFonts");
        const std::string_view latin = fonts.attribute("w:ascii").value();
        return latin.empty() ? std::string_view(fonts.attribute("w:hAnsi").value()) : latin;
    }

    // A drop-down form field shows its chosen entry, which its settings
    // hold (the result's index, else the default's, else the first), not
    // its text; old protected templates give sex, nation and health so.
    static QString dropDownEntry(pugi::xml_node fieldChar)
    {
        const pugi::xml_node list = fieldChar.child("w:ffData").child("w:ddList");
        if (!list || std::string_view(fieldChar.attribute("w:fldCharType").value()) != "begin")
            return QString(); // null: no drop-down
        const pugi::xml_node chosen =
            list.child("w:result") ? list.child("w:result") : list.child("w:default");
        int index = chosen.attribute("w:val").as_int();
        for (pugi::xml_node entry : list.children("w:listEntry"))
            if (index-- == 0)
                return QString::fromUtf8(entry.attribute("w:val").value());
        return QString(""); // a list without that entry shows nothing, but is a list
    }

    enum class FieldPart { Instruction, Result, DropDown };

    // A drop-down field's own text, if a writer gave it one, is not what
    // Word shows: its entry has been read instead.
    void field(std::string_view type, bool dropDown)
    {
        if (type == "begin")
            fields_.push_back(dropDown ? FieldPart::DropDown : FieldPart::Instruction);
        else if (type == "separate" && !fields_.empty() && fields_.back() == FieldPart::Instruction)
            fields_.back() = FieldPart::Result;
        else if (type == "end" && !fields_.empty())
            fields_.pop_back();
    }

    bool shown() const
    {
        return std::all_of(fields_.begin(), fields_.end(),
                           [](FieldPart part) { return part == FieldPart::Result; });
    }

    QString text_;
    std::vector<FieldPart> fields_; // per open field: the part being read
};

pugi::xml_node firstParagraph(pugi::xml_node parent, int depth = 0)
{
    checkXmlDepth(depth);
    for (pugi::xml_node child : parent.children()) {
        if (isNamed(child, "w:p"))
            return child;
        pugi::xml_node inner = isNamed(child, "w:sdt")         ? child.child("w:sdtContent")
                               : isNamed(child, "w:customXml") ? child
                                                               : pugi::xml_node();
        if (pugi::xml_node found = inner ? firstParagraph(inner, depth + 1) : pugi::xml_node())
            return found;
    }
    return {};
}

// XML 1.0 cannot hold most control characters; Word's own text never
// carries them into a document either.
bool storable(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF;
}

// The characters that Word keeps as elements of their own in a run.
const char* specialCharacterElement(QChar c)
{
    switch (c.unicode()) {
    case 9:
        return "w:tab";
    case 11:
        return "w:br";
    case 30:
        return "w:noBreakHyphen";
    case 31:
        return "w:softHyphen";
    default:
        return nullptr;
    }
}

// The line's text between the special characters goes into w:t elements,
// the characters XML cannot hold left out.
void appendRunContent(pugi::xml_node run, QStringView line)
{
    auto appendText = [&](QStringView text) {
        if (text.isEmpty())
            return;
        QString kept;
        if (!std::all_of(text.begin(), text.end(), storable)) {
            std::copy_if(text.begin(), text.end(), std::back_inserter(kept), storable);
            if (kept.isEmpty())
                return;
            text = kept;
        }
        pugi::xml_node t = run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text() = text.toUtf8().constData();
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (const char* element = specialCharacterElement(line[i])) {
            appendText(line.sliced(start, i - start));
            run.append_child(element);
            start = i + 1;
        }
    }
    appendText(line.sliced(start));
}

// What a cell's new paragraphs and runs copy: its first paragraph's
// properties and those of that paragraph's first run.
struct Formatting {
    pugi::xml_node paragraph;
    pugi::xml_node run;
};

Formatting formattingOf(pugi::xml_node cell)
{
    const pugi::xml_node first = firstParagraph(cell);
    return {first.child("w:pPr"),
            first.find_node([](pugi::xml_node node) { return isNamed(node, "w:r"); }).child("w:rPr")};
}

// The value's lines as paragraphs at the end of the cell; CR LF, CR and LF
// each end a line.
void appendParagraphs(pugi::xml_node cell, const Formatting& formatting, QStringView text)
{
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QChar(13) && text[end] != QChar(10))
            ++end;
        const QStringView line = text.sliced(start, end - start);
        start = end + (text.sliced(end).startsWith(QLatin1String("\r\n")) ? 2 : 1);
        pugi::xml_node paragraph = cell.append_child("w:p");
        if (formatting.paragraph)
            paragraph.append_copy(formatting.paragraph);
        if (line.isEmpty())
            continue;
        pugi::xml_node run = paragraph.append_child("w:r");
        if (formatting.run)
            run.append_copy(formatting.run);
        appendRunContent(run, line);
    }
}

} // namespace

bool WordCell::canHold(QChar c)
{
    return c == QChar(13) || c == QChar(10) || specialCharacterElement(c) || storable(c);
}

QString WordCell::text() const
{
    return CellTextReader().read(cell_);
}

void WordCell::setText(const QString& value)
{
    // The new paragraphs go after the former content, copying its
    // formatting, which is removed afterwards: no copy of the formatting
    // is kept aside (a document of its own for each cell, a batch's many).
    const Formatting formatting = formattingOf(cell_);
    const pugi::xml_node formerLast = cell_.last_child();
    appendParagraphs(cell_, formatting, value);
    for (pugi::xml_node child = cell_.first_child(); formerLast;) {
        const pugi::xml_node next = child.next_sibling();
        const bool last = child == formerLast;
        if (!isNamed(child, "w:tcPr"))
            cell_.remove_child(child);
        if (last)
            break;
        child = next;
    }
}

WordCell WordCell::copyWithText(pugi::xml_node parent, const QString& value) const
{
    pugi::xml_node copy = parent.append_child(cell_.name());
    for (pugi::xml_attribute attribute : cell_.attributes())
        copy.append_copy(attribute);
    for (pugi::xml_node child : cell_.children())
        if (isNamed(child, "w:tcPr"))
            copy.append_copy(child);
    appendParagraphs(copy, formattingOf(cell_), value);
    return WordCell(copy);
}

} // namespace velmora
