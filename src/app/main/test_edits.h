#pragma once

namespace velmora {

class MainWindow;

/// For the tests of a real program process only: when VELMORA_TEST_EDITS
/// names a JSON file of control names and texts (and "photo": a picture
/// file), they are put into the first form window once it is open, as if
/// typed, so that a test can kill a program that holds unsaved changes.
void applyTestEditsWhenAsked(MainWindow& window);

} // namespace velmora
