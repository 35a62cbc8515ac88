#include "print/resume_lines.h"

#include "document/gbk.h"
#include "document/song_font.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace velmora {

int CountShownLines(const QTextDocument& document)
{
    document.documentLayout()->documentSize(); // lays the whole document out
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block == document.lastBlock() && block.length() <= 1)
            break; // the empty line after a final line break, or an empty text
        lines += block.layout()->lineCount();
    }
    return lines;
}

int MeasureResumeLines(std::string_view resume)
{
    installSongFontSubstitution();
    QFont font(kSongFontName);
    font.setPixelSize(kResumeFontPixels);

    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(kResumeInnerMargin);
    document.setTextWidth(kResumeBoxWidth - kResumeScrollBarWidth);
    document.setPlainText(gbk::toUnicode(resume));

    QTextBlockFormat hanging;
    hanging.setLeftMargin(kResumeHangingIndentPixels);
    hanging.setTextIndent(-kResumeHangingIndentPixels);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(hanging);
    return CountShownLines(document);
}

} // namespace velmora
