#include "batch/export_names.h"

#include "base/text_helpers.h"
#include "files/file_path.h"
#include "word/word_exchange.h"

#include <QHash>
#include <QSet>

namespace velmora {

namespace {

bool forbiddenInFileName(QChar c)
{
    return c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

QString exportDocumentName(const Form& form, const QString& fallback, const QString& extension)
{
    QString stem = trim(form.text("MemXingMing")).empty() ? fallback : proposedWordFileName(form);
    for (QChar& c : stem) {
        if (forbiddenInFileName(c))
            c = u'_';
    }
    // A name within the file system's limit of bytes, with room for the
    // " (2)" that distinctFileNames may add.
    constexpr qsizetype kNameMaxBytes = 255;
    constexpr qsizetype kRoomForNumber = 8;
    const qsizetype room = kNameMaxBytes - kRoomForNumber - nativePath(extension).size();
    while (!stem.isEmpty() && nativePath(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + extension;
}

QStringList distinctFileNames(const QStringList& names)
{
    QSet<QString> taken;
    for (const QString& name : names)
        taken.insert(name.toCaseFolded());
    QSet<QString> used;
    // The suffix each repeated name tries first: what an earlier repeat
    // took is taken for good, so a thousand repeats do not try a thousand
    // suffixes each.
    QHash<QString, int> nextSuffix;
    QStringList distinct;
    for (const QString& name : names) {
        QString chosen = name;
        const QString folded = name.toCaseFolded();
        if (used.contains(folded)) {
            const qsizetype dot = name.lastIndexOf(u'.');
            const QString stem = dot > 0 ? name.left(dot) : name;
            const QString extension = dot > 0 ? name.mid(dot) : QString();
            auto next = nextSuffix.find(folded);
            if (next == nextSuffix.end())
                next = nextSuffix.insert(folded, 2);
            int& n = next.value();
            for (;; ++n) {
                chosen = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
                if (!taken.contains(chosen.toCaseFolded()))
                    break;
            }
            ++n;
            taken.insert(chosen.toCaseFolded());
        }
        used.insert(chosen.toCaseFolded());
        distinct.append(chosen);
    }
    return distinct;
}

} // namespace velmora
