#include "document/song_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <array>

namespace velmora {

QString songFontFamily()
{
    // Best first: the real SimSun, then the Song (Ming) faces Linux
    // distributions ship.
    static const std::array candidates{
        kSongFontName,
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL SungtiL GB"),
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("Source Han Serif SC"),
        QStringLiteral("Noto Serif SC"),
    };
    for (const QString& family : candidates) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return kSongFontName; // leave the choice to the system's font matching
}

void installSongFontSubstitution()
{
    const QString family = songFontFamily();
    if (family != kSongFontName && !QFont::substitutes(kSongFontName).contains(family))
        QFont::insertSubstitution(kSongFontName, family);
}

} // namespace velmora
