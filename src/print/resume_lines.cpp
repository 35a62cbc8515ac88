#include "print/resume_lines.h"

#include "base/gbk.h"
#include "print/song_font.h"
#include "print/text_block.h"

#include <QFont>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace velmora {

namespace {

// Where the resume box starts a new paragraph of a plain text.
bool endsParagraph(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
}

// The lines of one paragraph as the box's document lays them out: the
// first line the box's full width, the hanging ones less the indent, words
// too long for a line broken anywhere.
int paragraphLines(const QString& paragraph, const QFont& font, const QRawFont& engine)
{
    constexpr double kWidth = kResumeBoxWidth - kResumeScrollBarWidth - 2 * kResumeInnerMargin;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(paragraph, font);
    if (engine.isValid() && report::engineCovers(engine, paragraph))
        layout.setRawFont(engine);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(lines++ == 0 ? kWidth : kWidth - kResumeHangingIndentPixels);
    layout.endLayout();
    return lines;
}

} // namespace

int measureResumeLines(std::string_view resume)
{
    installSongFontSubstitution();
    // The box's font, and its engine taken once per thread: a layout finds a
    // QFont's engine under a lock all threads share, and a QTextDocument
    // lays each of its paragraphs out through it.
    thread_local const QFont font = [] {
        QFont boxFont(kSongFontName);
        boxFont.setPixelSize(kResumeFontPixels);
        return boxFont;
    }();
    thread_local const QRawFont engine = QRawFont::fromFont(font);

    const QString text = gbk::toUnicode(resume);
    int lines = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsParagraph(text.at(i)))
            continue;
        // A last paragraph left empty (after a final line break, or of an
        // empty text) shows no line.
        if (i == text.size() && i == start)
            break;
        lines += paragraphLines(text.mid(start, i - start), font, engine);
        if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

} // namespace velmora
