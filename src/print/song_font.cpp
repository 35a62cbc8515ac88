#include "print/song_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <array>

namespace velmora {

QString songFontFamily()
{
    // Looked up once: the installed fonts do not change while we run, and
    // every page painted asks again.
    static const QString family = [] {
        // Best first: the real SimSun, then the Song (Ming) faces Linux
        // distributions ship.
        const std::array candidates{
            kSongFontName,
            QStringLiteral("SimSun"),
            QStringLiteral("NSimSun"),
            QStringLiteral("AR PL UMing CN"),
            QStringLiteral("AR PL SungtiL GB"),
            QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Source Han Serif SC"),
            QStringLiteral("Noto Serif SC"),
        };
        // Looked for among the installed families: hasFamily() would ask
        // fontconfig to resolve each missing name as an alias first.
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : candidates) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return kSongFontName; // leave the choice to the system's font matching
    }();
    return family;
}

void installSongFontSubstitution()
{
    const QString family = songFontFamily();
    if (family != kSongFontName && !QFont::substitutes(kSongFontName).contains(family))
        QFont::insertSubstitution(kSongFontName, family);
}

} // namespace velmora
