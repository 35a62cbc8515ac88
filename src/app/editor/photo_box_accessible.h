#pragma once

namespace velmora {

/// Makes the screen reader present each photo box as a button (choosing a
/// photo is what it does) rather than as an empty pane. Installed once, by
/// the first editor window.
void installPhotoBoxAccessibility();

} // namespace velmora
