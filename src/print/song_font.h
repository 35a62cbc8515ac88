#pragma once

#include <QString>

namespace velmora {

/// The family that the form's texts are set in, by its Windows name.
inline const QString kSongFontName = QStringLiteral("宋体");

/// The installed family that stands for "宋体": the font itself where it is
/// installed, otherwise the first Song-style CJK font found (AR PL UMing has
/// SimSun's half-width ASCII, so dated resume lines keep their columns).
/// Needs a QGuiApplication.
QString songFontFamily();

/// Lets QFont("宋体") resolve to songFontFamily(). Call after the
/// QGuiApplication exists; calling it again does no harm.
void installSongFontSubstitution();

} // namespace velmora
