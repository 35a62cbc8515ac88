#pragma once

class QTextDocument;

namespace velmora {

/// The lines a document shows once laid out at its text width: every line
/// of word wrap counts, an empty last line (after a final line break, or of
/// an empty text) does not.
int countShownLines(const QTextDocument& document);

} // namespace velmora
