#pragma once

// Qt-free, so that the launcher (which links no Qt) gives the same codes as
// the command modules.

namespace velmora::cli {

/// Exit codes shared by every command, as the README's table gives them.
enum ExitCode : int {
    kExitOk = 0, ///< done; for check: every resume passed
    /// What the command did failed: a file that could not be written
    /// (velmora::WriteError: a full disk, a form being saved elsewhere), a
    /// failed import or export; for check: some resume has a fault.
    kExitFault = 1,
    /// Bad input, nothing written: wrong arguments, an output that is one of
    /// the inputs or has the wrong extension, a file that cannot be read or
    /// is damaged, a field beyond its limit.
    kExitBadInput = 2,
};

} // namespace velmora::cli
