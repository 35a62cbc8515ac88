#pragma once

namespace velmora {

/// Removes from the system's temporary folder what runs of the program that
/// were killed left there, and nothing else: only entries of the user's
/// own, never through a link, and only those whose process is gone —
///  - work folders (work_folder.h) and named scratch files (scratch_file.h)
///    whose lock no process holds;
///  - the conversion folders of earlier versions, velmora-cli-XXXXXX and
///    Velmora-XXXXXX, known by what they hold (profile, out, tmp and the
///    source copy, nothing else) and left untouched for longer than any of
///    their conversions could run;
///  - their roster scratch files, velmora-cli.XXXXXX and Velmora.XXXXXX
///    holding a workbook, that no process has open.
/// The work folder and the scratch file call it as they are made, so it
/// costs nothing to a command that does not use the temporary folder.
void removeTemporaryLeftovers();

} // namespace velmora
