/*
 * Drives the command-line tool through its show, print, write, export and import commands and
 * checks what a caller can see: exit code, standard output, standard error and the files left
 * behind. Written forms go into the fixture's scratch folder and are mostly checked by running
 * show on them and parsing its JSON, so a fault in show can fail tests of the other commands too.
 * The example form is only read or copied. Exit code 0 stands for success and 2 for refused input,
 * with the reason on standard error.
 */
#include "cli_process.h"

#include "document/field_table.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so file names such as f.lrm can recur without
// meeting another test's files. The folder is deleted with the fixture.
class CliFormTest : public testing::Test {
protected:
    // Only joins the name to the folder; nothing is created, so a path to a missing file can be
    // had the same way.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(CliFormTest, ShowPrintsEveryControlInOrderAndThePhoto)
{
    const CliResult result = runCli({"show", exampleForm()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The ordered variant keeps the keys as printed. Plain json sorts them by name, which would
    // make the order checks below meaningless.
    const nlohmann::ordered_json form = nlohmann::ordered_json::parse(result.out);
    ASSERT_TRUE(form.is_object());
    EXPECT_EQ(form.begin().key(), "MemXingMing");
    EXPECT_EQ(form["MemXingMing"], "张明远");
    EXPECT_EQ(form["MemShengYue"], "197005");
    EXPECT_NE(form["MemJianLi"].get<std::string>().find("\r\n"), std::string::npos);
    // The fixed number pins the size of the field table itself. The comparison with textFields()
    // further down would still pass if a field vanished from table and output alike.
    EXPECT_EQ(form.size(), 65u + 1u); // the text controls and "photo"
    std::vector<std::string> keys, inTableOrder;
    for (const auto& [key, value] : form.items())
        keys.push_back(key);
    for (const velmora::FieldSpec& field : velmora::textFields())
        inTableOrder.emplace_back(field.control);
    inTableOrder.push_back("photo");
    EXPECT_EQ(keys, inTableOrder);
    ASSERT_TRUE(form["photo"].is_object());
    EXPECT_EQ(form["photo"]["kind"], "jpeg");
    EXPECT_GT(form["photo"]["width"].get<int>(), 0);
}

TEST_F(CliFormTest, ShowReadsTheFormFromStandardInput)
{
    QFile example(exampleForm());
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // The file's raw bytes go in undecoded, so the tool has to handle the form's encoding just as
    // it does for a file.
    const CliResult fromInput = runCli({"show", "-"}, example.readAll().toStdString());
    ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
    json fromFile = json::parse(runCli({"show", exampleForm()}).out);
    fromFile["photo"] = nullptr; // standard input brings no photo file
    EXPECT_EQ(json::parse(fromInput.out), fromFile);
    // An opening quote that is never closed makes the form unreadable, on standard input as in a
    // file.
    EXPECT_EQ(runCli({"show", "-"}, "\"unterminated").exitCode, 2);
}

TEST_F(CliFormTest, PrintWritesThePdfToStandardOutput)
{
    const CliResult result = runCli({"print", exampleForm(), "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 5), "%PDF-");
    // Steps back over trailing line breaks: in 100 bytes ending in "%%EOF" and one newline, the F
    // is at 98, so the five characters start at 94.
    EXPECT_EQ(result.out.substr(result.out.find_last_not_of("\r\n") - 4, 5), "%%EOF");
    // The page count goes to standard error, since standard output carries the PDF's bytes.
    EXPECT_NE(result.err.find("2 pages"), std::string::npos) << result.err;
}

TEST_F(CliFormTest, PrintWritesNoPdfOntoATerminal)
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script (util-linux) is needed to give the tool a terminal";
    QProcess process;
    // script runs the command on a pseudo-terminal, and -e passes on the command's exit code. The
    // terminal merges output and errors, so one string serves both searches below. The single
    // quotes keep paths with spaces whole.
    process.start(script,
                  {"-qec", QStringLiteral("'%1' print '%2' -").arg(VELMORA_CLI, exampleForm()), "/dev/null"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string terminal = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitCode(), 2) << terminal;
    EXPECT_NE(terminal.find("不向终端输出PDF"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("%PDF"), std::string::npos);
}

TEST_F(CliFormTest, ArgumentsAfterTheEndOfOptionsAreFiles)
{
    ASSERT_TRUE(QFile::copy(exampleForm(), path("-x.lrm")));
    // The file is named relative to the working folder because an absolute path starts with a
    // slash and could not be mistaken for an option.
    const CliResult result = runShell(QStringLiteral("\"$CLI\" show -- -x.lrm"), dir_.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(json::parse(result.out)["MemXingMing"], "张明远");
}

TEST_F(CliFormTest, WrittenFormReadsBack)
{
    // Three spellings of a month must all read back as six digits: "1970.05" as 197005, "1992年6月"
    // as 199206 and "2000.7", padded, as 200007.
    const json input = {{"MemXingMing", "李明"},
                        {"MemShengYue", "1970.05"},
                        {"MemRuDang", "1992年6月"},
                        {"MemGongZuo", "2000.7"},
                        {"MemJianLi", "1990.09--1994.07  甲大学学习\r\n"},
                        {"MemXingMing2", "王@芳"},
                        {"MemTianBiao", "20240101"}};
    const CliResult written = runCli({"write", path("li.lrm")}, input.dump());
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.err.find("MemXingMing2"), std::string::npos); // the "@" was replaced, and said so
    EXPECT_NE(written.err.find("MemTianBiao holds text that the form's file has no field for"),
              std::string::npos)
        << written.err;
    EXPECT_EQ(written.err.find("MemTianBiaoRen"), std::string::npos) << "an empty field is not named";
    EXPECT_FALSE(QFile::exists(path("li.Pic")));

    const json form = json::parse(runCli({"show", path("li.lrm")}).out);
    EXPECT_EQ(form["MemXingMing"], "李明");
    EXPECT_EQ(form["MemShengYue"], "197005");
    EXPECT_EQ(form["MemRuDang"], "199206");
    EXPECT_EQ(form["MemGongZuo"], "200007");
    EXPECT_EQ(form["MemJianLi"], "1990.09--1994.07  甲大学学习\r\n");
    EXPECT_EQ(form["MemXingMing2"], "王＠芳");
    EXPECT_EQ(form["MemTianBiao"], "");
    EXPECT_EQ(form["photo"], nullptr);
}

TEST_F(CliFormTest, WhatShowPrintsWritesTheSameFormBack)
{
    const CliResult shown = runCli({"show", exampleForm()});
    ASSERT_EQ(shown.exitCode, 0);
    // The input still holds the "photo" object that show printed; write has to accept it though no
    // --photo is given.
    const CliResult written = runCli({"write", path("copy.lrm")}, shown.out);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    QFile original(exampleForm());
    QFile copy(path("copy.lrm"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // Comparing bytes also covers encoding, quoting and line ends, which a comparison of parsed
    // fields would miss.
    EXPECT_EQ(copy.readAll(), original.readAll());
}

// A picture is stored as given, or with --fit framed to the photo box's
// shape, centred, and scaled to what paper can use.
TEST_F(CliFormTest, WriteWithPhotoFitFramesAndScalesIt)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path("landscape.jpg")));
    // The second row turns a landscape picture into a portrait one, so both shape and size must
    // change. It runs over the first row's form, so it also shows that a new photo replaces the
    // old.
    const std::pair<QStringList, std::pair<int, int>> cases[] = {
        {{}, {4000, 3000}},
        {{"--fit"}, {909, 1134}},
    };
    for (const auto& [options, size] : cases) {
        const CliResult written =
            runCli(QStringList{"write", path("f.lrm"), "--photo", path("landscape.jpg")} + options, "{}");
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const json shown = json::parse(runCli({"show", path("f.lrm")}).out)["photo"];
        EXPECT_EQ(shown["width"], size.first);
        EXPECT_EQ(shown["height"], size.second);
    }
    // The photo already stored beside f.lrm does not count; one must be given in the same call.
    EXPECT_EQ(runCli({"write", path("f.lrm"), "--fit"}, "{}").exitCode, 2); // --fit needs a photo
}

TEST_F(CliFormTest, WriteWithPhotoStoresAJpegPhotoFile)
{
    const QString photo = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");
    // The copy's result is not checked here, but a missing picture makes write exit with 2, which
    // the next assertion catches.
    QFile::copy(photo, path("photo.jpg"));
    const CliResult written = runCli({"write", path("p.lrm"), "--photo", path("photo.jpg")}, "{}");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    QFile pic(path("p.Pic"));
    ASSERT_TRUE(pic.open(QIODevice::ReadOnly));
    // FF D8 is the marker that starts a JPEG file.
    EXPECT_TRUE(pic.read(2) == QByteArray("\xFF\xD8"));
    EXPECT_EQ(json::parse(runCli({"show", path("p.lrm")}).out)["photo"]["kind"], "jpeg");
}

// The commands that draw nothing read a plain JPEG photo by its header
// alone; any other picture they hand to the pictures module, loaded for it,
// as the window would decode it. A file cut short is no photo.
TEST_F(CliFormTest, PhotosThatNeedDecodingAreDecodedForShowAndExport)
{
    // Unequal sides, so that swapped width and height would show.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    {
        ASSERT_TRUE(picture.save(path("photo.jpg"), "JPEG"));
        QFile file(path("photo.jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    ASSERT_TRUE(picture.save(path("photo.bmp"), "BMP"));
    QFile bitmap(path("photo.bmp"));
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    // Losing its last 40 bytes leaves the JPEG's header whole but takes its end marker, so a
    // reader that trusted the header alone would still report 40 by 30.
    const struct {
        const char* name;
        QByteArray photoFile;
        json shown;
    } cases[] = {
        {"plain JPEG", jpeg, {{"kind", "jpeg"}, {"width", 40}, {"height", 30}}},
        {"bitmap", bitmap.readAll(), {{"kind", "bitmap"}, {"width", 40}, {"height", 30}}},
        {"JPEG cut short", jpeg.left(jpeg.size() - 40), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(
            runCli({"write", path("f.lrm")}, R"({"MemXingMing": "甲", "MemShengYue": "197005"})").exitCode,
            0);
        // The bytes are put in place directly rather than through --photo, so show and export meet
        // exactly these, damaged or not.
        QFile pic(path("f.Pic"));
        ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
        pic.write(c.photoFile);
        // Closing flushes the buffered bytes; the tool, a separate process, might otherwise read
        // an incomplete file.
        pic.close();
        const CliResult shown = runCli({"show", path("f.lrm")});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(json::parse(shown.out)["photo"], c.shown);

        const CliResult exported = runCli({"export", path("f.lrm"), path("f.docx")});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        // One target per case, so no photo from an earlier import can be taken for this one's.
        const QString back = path(QString::fromUtf8(c.name) + ".lrm");
        ASSERT_EQ(runCli({"import", path("f.docx"), back}).exitCode, 0);
        const json backPhoto = json::parse(runCli({"show", back}).out)["photo"];
        if (c.shown.is_null()) {
            EXPECT_EQ(backPhoto, nullptr);
        } else {
            // Only the size must survive the trip through the document; the kind is not compared.
            EXPECT_EQ(backPhoto["width"], 40);
            EXPECT_EQ(backPhoto["height"], 30);
        }
    }
}

TEST_F(CliFormTest, BadInputWritesNothingAndExitsTwo)
{
    struct Case {
        QStringList arguments;
        std::string input;
    };
    const Case cases[] = {
        {{"write", path("x.lrm")}, R"({"MemNoSuchField": "x"})"},
        {{"write", path("x.lrm")}, R"({"MemXingMing": 5})"},
        {{"write", path("x.lrm")}, "not json"},
        {{"write", path("x.lrm"), "--photo", path("missing.jpg")}, "{}"},
        {{"show", path("missing.lrm")}, ""},
        {{"nosuchcommand"}, ""},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.empty());
    }
    // One check after the loop is enough: the write cases share this name and nothing removes it,
    // so a file left by any of them would still be here.
    EXPECT_FALSE(QFile::exists(path("x.lrm")));
}

TEST_F(CliFormTest, DamagedFormReportsItsErrorAndShowsPartialFields)
{
    QFile damaged(path("damaged.lrm"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Two items only. The error expected below names item 2, the third, as missing, so items are
    // counted from 0.
    damaged.write("\"N\",\"F\"\r\n");
    damaged.close();

    const CliResult plain = runCli({"show", path("damaged.lrm")});
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("第 2 项缺失"), std::string::npos);
    EXPECT_EQ(plain.out, "");

    // With --partial the fields read before the gap are printed and later ones come out empty, yet
    // the exit code stays 2 so that scripts still notice the damage.
    const CliResult partial = runCli({"show", path("damaged.lrm"), "--partial"});
    EXPECT_EQ(partial.exitCode, 2);
    const json form = json::parse(partial.out);
    EXPECT_EQ(form["MemXingMing"], "N");
    EXPECT_EQ(form["MemXingBie"], "F");
    EXPECT_EQ(form["MemShengYue"], "");
}

} // namespace
