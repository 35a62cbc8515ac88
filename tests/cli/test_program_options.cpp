// --version and --help of both programs: on standard output, exit 0, no
// window (a display platform that does not exist shows it), the version
// being the project's.

#include "cli_process.h"

#include <velmora_version.h>

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Starts each program as a child process and compares its exit code, the start of its standard
// output and a fragment of its standard error with a row of the table. The rows for velmora-cli
// are always there; those for the window program join them only when the build defines
// VELMORA_PROGRAM. Qt aborts when an application object is created for a platform it cannot load,
// so a normal exit under such a name shows that the answer came earlier.
struct ProgramRun {
    const char* name;
    const char* program;
    QStringList arguments;
    int exitCode;
    std::string out;   ///< the start of standard output
    std::string error; ///< text on standard error
    /// Qt's display platform: one that does not exist, unless the run needs
    /// QApplication to take Qt's own options out first.
    const char* platform;
};

const char kNoPlatform[] = "no-such-platform";
// The line break is part of the expected text, so anything printed after the build date on that
// line fails the comparison.
const std::string kVersionLine = std::string(velmora::kVersion) + " (built " + velmora::kBuildDate + ")\n";

class ProgramOptionsTest : public testing::TestWithParam<ProgramRun> {};

TEST_P(ProgramOptionsTest, AnswersWithoutAWindow)
{
    const ProgramRun& run = GetParam();
    QProcess process;
    // The child keeps the rest of the test's environment; only the platform is set for it.
    process.setEnvironment(QProcess::systemEnvironment()
                           << QStringLiteral("QT_QPA_PLATFORM=") + QString::fromUtf8(run.platform));
    process.start(QString::fromUtf8(run.program), run.arguments);
    // Also the guard against a program that opens a window and waits: it would not end within the
    // minute.
    ASSERT_TRUE(process.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), run.exitCode);
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string error = process.readAllStandardError().toStdString();
    // An empty expectation passes whatever was printed, here and in the search below, so such a
    // row does not claim that the stream is silent.
    EXPECT_EQ(out.substr(0, run.out.size()), run.out) << out;
    EXPECT_NE(error.find(run.error), std::string::npos) << error;
}

std::vector<ProgramRun> runs()
{
    // In the last of these rows `--` ends the options, so `--help` is taken as a file name: exit
    // 2, with that name on standard error.
    std::vector<ProgramRun> table{
        {"CliVersion", VELMORA_CLI, {"--version"}, 0, "velmora-cli " + kVersionLine, "", kNoPlatform},
        {"CliHelp", VELMORA_CLI, {"--help"}, 0, "usage: velmora-cli COMMAND", "", kNoPlatform},
        {"CliShowHelp",
         VELMORA_CLI,
         {"show", "--help"},
         0,
         "usage: velmora-cli show FORM.lrm|-",
         "",
         kNoPlatform},
        {"CliPrintShortHelp",
         VELMORA_CLI,
         {"print", "a.lrm", "-h"},
         0,
         "usage: velmora-cli print FORM.lrm",
         "",
         kNoPlatform},
        {"CliHelpAfterTheEndIsAFile", VELMORA_CLI, {"show", "--", "--help"}, 2, "", "--help", kNoPlatform},
    };
#ifdef VELMORA_PROGRAM
    const std::vector<ProgramRun> program{
        {"ProgramVersion", VELMORA_PROGRAM, {"--version"}, 0, "velmora " + kVersionLine, "", kNoPlatform},
        {"ProgramHelp", VELMORA_PROGRAM, {"--help"}, 0, "usage: velmora [FORM.lrm]...", "", kNoPlatform},
        {"ProgramShortHelp", VELMORA_PROGRAM, {"-h"}, 0, "usage: velmora", "", kNoPlatform},
        {"ProgramHelpAfterAForm", VELMORA_PROGRAM, {"a.lrm", "--help"}, 0, "usage: velmora", "", kNoPlatform},
        {"ProgramUnknownOption",
         VELMORA_PROGRAM,
         {"--verbose"},
         2,
         "",
         "unknown option \"--verbose\"",
         "offscreen"},
    };
    table.insert(table.end(), program.begin(), program.end());
#endif
    return table;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptionsTest, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<ProgramRun>& info) { return info.param.name; });

} // namespace
