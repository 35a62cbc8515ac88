/*
 * Forces a document's layout and adds up its blocks' wrapped lines, stopping before a last block
 * without text.
 */
#include "print/shown_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace velmora {

int countShownLines(const QTextDocument& document)
{
    document.documentLayout()->documentSize(); // lays the whole document out
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its separator, so an empty block has length 1.
        if (block == document.lastBlock() && block.length() <= 1)
            break;
        lines += block.layout()->lineCount();
    }
    return lines;
}

} // namespace velmora
