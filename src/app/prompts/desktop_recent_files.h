#pragma once

#include <QString>

namespace velmora {

/// Adds the form at `path` to the desktop's recent files: the file
/// recently-used.xbel in $XDG_DATA_HOME (~/.local/share), as the freedesktop
/// desktop-bookmark spec describes, where file managers and the desktop's
/// "recent" view read it. An entry of the file already there is brought up
/// to date; the entries of other programs stay as they are. A list that is
/// not readable XBEL is left alone. False when nothing was written.
bool addDesktopRecentFile(const QString& path);

} // namespace velmora
