#include "print/resume_lines.h"

#include "base/gbk.h"
#include "print/shown_lines.h"
#include "print/song_font.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace velmora {

int measureResumeLines(std::string_view resume)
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
    return countShownLines(document);
}

} // namespace velmora
