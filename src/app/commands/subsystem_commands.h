#pragma once

namespace velmora {

class MainWindow;

/// Gives the commands of every subsystem (resume, Word, print, folder view)
/// their handlers in `window`; main() calls it once the window is made.
void installSubsystemCommands(MainWindow& window);

} // namespace velmora
