#pragma once

#include <QIcon>
#include <QString>

namespace velmora {

/// The program's SVG icon at `resource`, drawn for the palette of the
/// moment so that an icon made for a light toolbar keeps its contrast on a
/// dark one: an icon drawn in its ink alone (#303030 in the file, such as
/// the page arrows) in the palette's button text colour, as symbolic icons
/// are; a coloured one as it is, on a dark palette with a thin outline of
/// that colour around its shapes. A change of palette redraws it. It is
/// drawn ahead, at the 16 pixels of the toolbars and menus, on a thread of
/// the global pool.
QIcon paletteIcon(const QString& resource);

} // namespace velmora
