/*
 * Checks that a MemoryForm survives the trip into an lrm record and back, and that damaged,
 * oversized or unwritable files end in an error. buildLrmRecord makes the text of one record and
 * notes in an LrmWriteReport what it had to alter; writeLrmFiles puts that text on disk, with a
 * photo file if the form has a photo. parseLrmText and loadLrmFile go the other way, filling
 * controls in record order until an item is missing. saveLrm sits on top and decides by the form's
 * edit mode whether to write, to ask for a name or to do nothing.
 */
#include "base/error.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/unstored_fields.h"
#include "picture/photo_image.h"

#include "../base/gbk_literal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace velmora;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about a missing file ask QFile::exists as well.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The file is
// closed when the function returns, so the code under test can open it at once.
void writeAll(const QString& path, std::string_view bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A form with a distinct value in every control.
MemoryForm filledForm()
{
    MemoryForm form;
    // Each value contains the name of its own control, so text that lands in the wrong control
    // shows in the comparison. The lines after the loop replace some values with harder ones: a
    // date with a point, line breaks with double spaces, Chinese punctuation, and an empty entry
    // among filled ones.
    for (const FieldSpec& field : textFields())
        form.setText(field.control, G("值") + std::string(field.control));
    form.setText("MemShengYue", "1970.05");
    form.setText("MemJianLi", G("1990.09--1994.07  某大学学生\r\n1994.07--  某单位干部\r\n"));
    form.setText("MemXianRen", G("某局局长，党组书记"));
    form.setText("MemChengWei3", "");
    return form;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder that is
// deleted with dir_. Tests may therefore use the same file names and may count the files they
// find.
class LrmFileTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// The record of an empty form: 31 quoted fields, counted from 0. Fields 9 and 10 hold four items
// each, split as #@#, and fields 20 to 24 hold lists split by nine @ signs. Other tests cut or
// patch this text by position, so a change here moves what they damage.
constexpr std::string_view kBlankRecord =
    R"("","","","","","","","","","#@#","#@#","","","","","","","","","","@@@@@@@@@","@@@@@@@@@",)"
    R"("@@@@@@@@@","@@@@@@@@@","@@@@@@@@@","","","","","","")";

} // namespace

TEST_F(LrmFileTest, BlankFormIsWrittenByteForByte)
{
    MemoryForm form;
    LrmWriteReport report;
    // The record itself carries no line break; writeLrmFiles adds the CR LF, as the comparison
    // with the file's bytes below shows.
    EXPECT_EQ(buildLrmRecord(form, &report), kBlankRecord);
    EXPECT_TRUE(report.clean());

    writeLrmFiles(form, path("blank.lrm"));
    EXPECT_EQ(readAll(path("blank.lrm")).toStdString(), std::string(kBlankRecord) + "\r\n");
    EXPECT_FALSE(QFile::exists(path("blank.Pic"))); // no photo, no photo file
}

TEST_F(LrmFileTest, WriterPlacesEveryControlInItsField)
{
    // One letter per control makes its place readable in the expected text. MemShengRi2, for
    // example, must be the second entry of the third list, so D stands after one @ sign;
    // MemTianBiao has no field, so its text must not appear at all.
    MemoryForm form;
    form.setText("MemXingMing", "A");
    form.setText("MemQuanRiXueWei", "B");
    form.setText("MemZaiZhiBiYe1", "C");
    form.setText("MemShengRi2", "D");
    form.setText("MemTeChang", "E");
    form.setText("MemJiSuan", "F");
    form.setText("MemTianBiao", "never stored");
    EXPECT_EQ(
        buildLrmRecord(form),
        R"("A","","","","","","","","","#B@#","#@C#","","","","","","E","","","","@@@@@@@@@","@@@@@@@@@",)"
        R"("@D@@@@@@@@","@@@@@@@@@","@@@@@@@@@","","","","","","F")");

    // List entries are written as they stand, spaces included; the reader drops them.
    MemoryForm spaced;
    spaced.setText("MemQuanRiXueli", "a b");
    spaced.setText("MemXingMing1", G("张 三"));
    const GbkString record = buildLrmRecord(spaced);
    EXPECT_NE(record.find("\"a b#@#\""), GbkString::npos) << record;
    EXPECT_NE(record.find("\"" + G("张 三") + "@@@@@@@@@\""), GbkString::npos) << record;
}

TEST_F(LrmFileTest, SavedFormReadsBackAsItWas)
{
    const MemoryForm original = filledForm();
    writeLrmFiles(original, path("form.lrm"));

    MemoryForm reread;
    loadLrmFile(reread, path("form.lrm"));
    // Two kinds of control may differ after the round trip: those in kUnstoredControls come back
    // empty, and MemShengYue loses its point, from 1970.05 to 197005. Any other difference is an
    // error.
    for (const FieldSpec& field : textFields()) {
        GbkString expected = original.text(field.control);
        if (std::ranges::find(kUnstoredControls, field.control) != kUnstoredControls.end())
            expected.clear(); // the record has no field for it
        else if (field.control == "MemShengYue")
            expected = "197005";
        EXPECT_EQ(reread.text(field.control), expected) << field.control;
    }
}

TEST(UnstoredFields, NamedWhenTheyHoldText)
{
    MemoryForm form;
    EXPECT_TRUE(unstoredControlsWithText(form).empty());
    EXPECT_TRUE(unstoredFieldsNote({}, QStringLiteral("，本次没有写入")).isEmpty());
    // Spaces and line breaks alone do not count as text, so this control must be missing from the
    // list while the next one is named.
    form.setText("MemTianBiao", " \r\n");
    form.setText("MemTianBiaoRen", G("王五"));
    const std::vector<std::string_view> holding = unstoredControlsWithText(form);
    EXPECT_EQ(holding, std::vector<std::string_view>{"MemTianBiaoRen"});
    EXPECT_EQ(unstoredFieldsNote(holding, QStringLiteral("，本次没有写入")),
              QStringLiteral("填表人不随任免表文件保存，本次没有写入"));
}

TEST_F(LrmFileTest, ValuesThatBreakTheFormatAreStoredReadably)
{
    // Which characters do harm depends on the field. Quotes inside a plain field such as
    // MemXianRen come back unchanged and are not reported, while separators, leading quotes and
    // line breaks in list entries would shift or split the entries that follow.
    MemoryForm form;
    form.setText("MemXianRen", "say \"yes\", then \"\"");
    // Only the @ sign separates entries in this list, so @ is replaced by its full-width form and
    // # stays. In MemQuanRiXueli below both signs are separators and both are replaced.
    form.setText("MemXingMing2", "a@b#c");
    form.setText("MemQuanRiXueli", "x#y@z");
    form.setText("MemZhengZhi1", "\"quoted");
    // The reader drops spaces in list entries, which would bring this quote to the front of its
    // entry. The writer therefore has to treat it like the leading quote of MemZhengZhi1.
    form.setText("MemZhengZhi2", " \"after a space");
    form.setText("MemDanWei4", "line1\r\nline2");
    LrmWriteReport report;
    const GbkString record = buildLrmRecord(form, &report);
    // The report follows the order of the record and not the order of the setText calls:
    // MemXingMing2 was set before MemQuanRiXueli but is listed after it.
    EXPECT_EQ(report.adjustedControls,
              (std::vector<std::string_view>{"MemQuanRiXueli", "MemXingMing2", "MemZhengZhi1", "MemZhengZhi2",
                                             "MemDanWei4"}));

    MemoryForm reread;
    parseLrmText(reread, record + "\r\n");
    // After each altered entry the next control is checked to be empty, which shows that no part
    // of the value spilled over into its neighbour.
    EXPECT_EQ(reread.text("MemXianRen"), "say \"yes\", then \"\"");
    EXPECT_EQ(reread.text("MemXingMing2"), G("a＠b#c"));
    EXPECT_EQ(reread.text("MemXingMing3"), "");
    EXPECT_EQ(reread.text("MemQuanRiXueli"), G("x＃y＠z"));
    EXPECT_EQ(reread.text("MemQuanRiXueWei"), "");
    EXPECT_EQ(reread.text("MemZhengZhi1"), G("＂quoted"));
    EXPECT_EQ(reread.text("MemZhengZhi2"), G("＂afteraspace"));
    EXPECT_EQ(reread.text("MemZhengZhi3"), "");
    EXPECT_EQ(reread.text("MemDanWei4"), "line1line2");
    EXPECT_EQ(reread.text("MemDanWei5"), "");
}

TEST_F(LrmFileTest, CharacterWithoutGbkFormIsKeptAndReported)
{
    MemoryForm form;
    const GbkString rare = gbk::fromUnicode(QString::fromUtf8("李\u4DB6"));
    form.setText("MemXingMing", rare);
    // The same text goes into a plain field and into a list entry, since the two are read by
    // different rules and both must keep the character.
    form.setText("MemXingMing1", rare);
    LrmWriteReport report;
    MemoryForm reread;
    parseLrmText(reread, buildLrmRecord(form, &report));
    EXPECT_EQ(report.nonGbkControls, (std::vector<std::string_view>{"MemXingMing", "MemXingMing1"}));
    EXPECT_EQ(reread.text("MemXingMing"), rare);
    EXPECT_EQ(reread.text("MemXingMing1"), rare);
}

TEST(LrmSaveNotes, NameEveryFieldByItsLabel)
{
    // A clean report gives no text at all. With both lists filled there are two lines, the
    // adjusted fields first; with the second list alone the text starts directly with its own
    // sentence, without an empty line before it.
    EXPECT_EQ(lrmSaveNotes({}), QString());
    const LrmWriteReport report{{"MemQuanRiXueli", "MemXingMing2"}, {"MemXingMing", "MemChengWei7"}};
    EXPECT_EQ(lrmSaveNotes(report),
              QStringLiteral("以下项目含有文件格式不能保存的字符，已调整后保存：全日制教育学历、姓名2\n"
                             "以下项目含有GBK字符集以外的字符，已按GB18030保存，"
                             "其他程序可能无法正确显示：姓名、称谓7"));
    EXPECT_TRUE(
        lrmSaveNotes({{}, {"MemJianLi"}}).startsWith(QStringLiteral("以下项目含有GBK字符集以外的字符")));
}

TEST_F(LrmFileTest, ReaderDropsPointsAndListSpaces)
{
    MemoryForm form;
    // The raw strings are joined around an ordinary "\r\n", because a raw string would take the
    // backslashes literally. The line break falls inside a quoted field and so belongs to the
    // value of MemJianLi.
    parseLrmText(form, R"("n","s","1970.05","m","j","1990.07.01","h","c","1992.8","a b#c@d # e")"
                       R"(,"#@#","","x","x","x","x","t","r1)"
                       "\r\n"
                       R"(r2","k","p"," a @ b@@@@@@@@@","@@@@@@@@@",)"
                       R"("@@@@@@@@@","@@@@@@@@@","@@@@@@@@@","1","2","3","4","5","6")");
    EXPECT_EQ(form.text("MemShengYue"), "197005");
    EXPECT_EQ(form.text("MemRuDang"), "19900701");
    // Points are simply removed and nothing is padded: 1992.8 becomes 19928, not 199208.
    EXPECT_EQ(form.text("MemGongZuo"), "19928");
    EXPECT_EQ(form.text("MemQuanRiXueli"), "ab");
    EXPECT_EQ(form.text("MemZaiZhiXueWei"), "e");
    EXPECT_EQ(form.text("MemJianLi"), "r1\r\nr2");
    EXPECT_EQ(form.text("MemChengWei1"), "a");
    EXPECT_EQ(form.text("MemChengWei2"), "b");
    EXPECT_EQ(form.text("MemJiSuan"), "6");
}

TEST_F(LrmFileTest, DamagedRecordFillsUpToTheMissingItem)
{
    // Reading is not all or nothing: controls before the gap keep what was read and those after it
    // stay as they were. The number in the message counts from 0, over the fields of the record or
    // over the items inside one cell.
    struct Case {
        std::string record;
        std::string error;
        std::string_view lastFilled; ///< the control set last, to "z"
    };
    // Cutting the last three characters removes the comma and the empty pair of quotes of field
    // 30, so 30 fields remain, numbered 0 to 29. The last of them then gets "z" to show how far
    // reading came.
    std::string thirtyFields(kBlankRecord.substr(0, kBlankRecord.size() - 3));
    thirtyFields.replace(thirtyFields.rfind("\"\""), 2, "\"z\""); // 呈报单位
    const Case cases[] = {
        {"", "第 0 项缺失", ""},
        {thirtyFields, "第 30 项缺失", "MemChengBao"},
        {R"("a","b","c","d","e","f","g","h","i","z@y#z")", "第 1 项缺失", "MemQuanRiXueli"},
        {R"("a","b","c","d","e","f","g","h","i","#@#","#@#","","","","","","","","","","a@b@z")",
         "第 3 项缺失", "MemChengWei3"},
    };
    for (const Case& c : cases) {
        MemoryForm form;
        // MemJiSuan is the last field of a record, so its text must survive each of these failed
        // reads.
        form.setText("MemJiSuan", "untouched");
        try {
            parseLrmText(form, c.record);
            ADD_FAILURE() << "no error for " << c.record;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_EQ(form.text("MemJiSuan"), "untouched") << c.record;
        if (!c.lastFilled.empty()) {
            EXPECT_EQ(form.text(c.lastFilled), "z") << c.record;
        }
    }

    // A file of thirty fields: every field before the last is filled.
    thirtyFields.replace(0, 2, "\"N\"");
    writeAll(path("thirty.lrm"), thirtyFields + "\r\n");
    // A photo file lies beside the damaged record, yet the form must end without a photo, as the
    // load has already failed over the record.
    writeAll(path("thirty.Pic"), "\xFF\xD8 not read");
    MemoryForm form;
    EXPECT_THROW(loadLrmFile(form, path("thirty.lrm")), Error);
    EXPECT_EQ(form.text("MemXingMing"), "N");
    EXPECT_FALSE(form.photo());
}

TEST_F(LrmFileTest, TextBeyondItsFieldsLimitIsADamagedFile)
{
    // The blank record starts with an empty pair of quotes; dropping these two characters and
    // putting the quoted name in front fills the first field and leaves the others alone.
    const auto withName = [](const std::string& name) {
        return '"' + name + '"' + std::string(kBlankRecord.substr(2));
    };
    std::string familyCell(kBlankRecord);
    // The first run of nine @ signs is the first list, so text inserted before it becomes that
    // list's first entry, MemChengWei1.
    familyCell.insert(familyCell.find("@@@@@@@@@"), std::string(kMaxCellCharacters + 1, 'x'));

    MemoryForm form;
    // The limit counts characters: as many double-byte ones take twice the bytes.
    std::string wideName;
    for (std::size_t i = 0; i < kMaxCellCharacters; ++i)
        wideName += G("张");
    // Exactly kMaxCellCharacters characters must still be accepted; the damaged cases below have
    // one more. Together they fix the limit from both sides.
    parseLrmText(form, withName(wideName));
    EXPECT_EQ(form.text("MemXingMing"), wideName);

    const std::pair<std::string, std::string_view> damaged[] = {
        {withName(std::string(kMaxCellCharacters + 1, 'x')), "MemXingMing"},
        {familyCell, "MemChengWei1"},
    };
    for (const auto& [record, control] : damaged) {
        try {
            parseLrmText(form, record);
            ADD_FAILURE() << "accepted " << control;
        } catch (const DamagedFileError& error) {
            EXPECT_NE(std::string(error.what()).find(control), std::string::npos) << error.what();
        }
    }

    // The writer keeps the same limit as the reader, so a form cannot be saved into a file that
    // would not open again, and the refused save leaves no file behind.
    form.setText("MemJiSuan", std::string(kMaxCellCharacters + 1, 'x'));
    EXPECT_THROW(writeLrmFiles(form, path("long.lrm")), Error);
    EXPECT_FALSE(QFile::exists(path("long.lrm")));
}

TEST_F(LrmFileTest, FileIsReadAsLinesWithCrLf)
{
    // Lone CRs are dropped, LF becomes CR LF, byte 26 ends the file, and a
    // last line without a break gets one.
    std::string record(kBlankRecord);
    // The searched text is eight characters long and stands at the very start, so the first three
    // fields are replaced by one with a lone CR and a lone LF and by two empty ones.
    record.replace(record.find(R"("","","")"), 8, "\"a\rb\nc\",\"\",\"\"");
    // No line break is written before byte 26, so the record's last line is one without a break.
    writeAll(path("lines.lrm"), record + "\x1A\"ignored\"");
    MemoryForm form;
    loadLrmFile(form, path("lines.lrm"));
    EXPECT_EQ(form.text("MemXingMing"), "ab\r\nc");
}

TEST_F(LrmFileTest, UnreadableAndHugeFilesAreRefused)
{
    MemoryForm form;
    EXPECT_THROW(loadLrmFile(form, path("missing.lrm")), Error);

    QFile huge(path("huge.lrm"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is enough: the refusal must come from the size, and the form must
    // stay empty.
    ASSERT_TRUE(huge.resize(kMaxLrmFileBytes + 1)); // sparse: no real disk use
    huge.close();
    EXPECT_THROW(loadLrmFile(form, path("huge.lrm")), Error);
    EXPECT_EQ(form.text("MemXingMing"), "");
}

TEST_F(LrmFileTest, PhotoFileIsFoundWithoutRegardToCase)
{
    EXPECT_EQ(QFileInfo(photoFilePath(path("a.lrm"))).fileName(), "a.Pic");
    EXPECT_EQ(QFileInfo(photoFilePath(path("a.b.LRM"))).fileName(), "a.b.Pic");
    EXPECT_EQ(QFileInfo(photoFilePath(path("noext"))).fileName(), "noext.Pic");
    EXPECT_EQ(QFileInfo(photoFilePath(path("dot."))).fileName(), "dot.Pic"); // an empty extension
    EXPECT_EQ(photoFilePath(path("a.d/noext")), path("a.d/noext.Pic"));      // a point in the folder's name
    // With the second argument set, a photo file already in the folder is found whatever the case
    // of its extension. The calls above leave it out and get the name ending in .Pic.
    writeAll(path("a.PIC"), "x");
    EXPECT_EQ(QFileInfo(photoFilePath(path("a.lrm"), true)).fileName(), "a.PIC");
}

TEST_F(LrmFileTest, AnUnchangedPhotoIsSavedAsItWasRead)
{
    // Encoding again would lose quality at every save; a new picture is
    // encoded once.
    const QString example = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
    MemoryForm form;
    loadLrmFile(form, example);
    // Several rounds are needed because loss from encoding again would come with each save; after
    // three rounds the bytes must still equal the example's.
    for (int save = 0; save < 3; ++save) {
        writeLrmFiles(form, path("copy.lrm"));
        loadLrmFile(form, path("copy.lrm"));
    }
    EXPECT_EQ(readAll(path("copy.Pic")), readAll(photoFilePath(example)));

    // The pixels are the same, but a photo built from an image has no bytes read from a file to
    // write back. It has to be encoded, and so the file differs.
    form.setPhoto(photoFromImage(PhotoKind::Bitmap, photoImage(*form.photo())));
    writeLrmFiles(form, path("copy.lrm"));
    EXPECT_NE(readAll(path("copy.Pic")), readAll(photoFilePath(example)));
}

TEST_F(LrmFileTest, AFormSavedWithoutItsPhotoIsReadBackWithout)
{
    const QString example = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
    struct Case {
        const char* name;
        const char* photoBeside; // what stands in x.Pic before the save
        bool readFirst;          // the form was opened from x.lrm
        bool photoKept;
    };
    const Case cases[] = {
        {"the photo removed", "example", true, false},
        {"a new form saved over another", "example", false, false},
        {"a photo the form could not read", "not a picture", true, true},
        {"another's unreadable photo", "not a picture", false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // QFile::copy does not overwrite, so the two files must be removed at the end of each row
        // or the next copy would fail.
        ASSERT_TRUE(QFile::copy(example, path("x.lrm")));
        // The comparison with a string_view compares the characters; comparing two char pointers
        // would compare addresses.
        const QByteArray beside = row.photoBeside == std::string_view("example")
                                      ? readAll(photoFilePath(example))
                                      : QByteArray(row.photoBeside);
        writeAll(path("x.Pic"), beside.toStdString());
        MemoryForm form;
        // A photo file is deleted when the form had read it and then lost the photo, or when a new
        // form is saved over another record. It is kept when the form was opened from this record
        // and could not read the photo, since the user never saw it go.
        if (row.readFirst) {
            loadLrmFile(form, path("x.lrm"));
            form.state.editMode = EditMode::Edit;
            form.state.fileName = path("x.lrm");
            form.setPhoto(std::nullopt);
        } else {
            form.state.editMode = EditMode::Add;
        }
        ASSERT_TRUE(saveLrm(form, [&] { return path("x.lrm"); }).written);
        EXPECT_EQ(QFile::exists(path("x.Pic")), row.photoKept);
        if (row.photoKept) {
            // Kept means untouched, byte for byte. The bytes are no picture, so the form read back
            // below still has no photo.
            EXPECT_EQ(readAll(path("x.Pic")), beside);
        }
        MemoryForm reread;
        loadLrmFile(reread, path("x.lrm"));
        EXPECT_FALSE(reread.photo().has_value());
        QFile::remove(path("x.lrm"));
        QFile::remove(path("x.Pic"));
    }

    // Writing the texts alone (velmora-cli fix, write) leaves the photo be.
    ASSERT_TRUE(QFile::copy(example, path("y.lrm")));
    ASSERT_TRUE(QFile::copy(photoFilePath(example), path("y.Pic")));
    writeLrmFiles(MemoryForm(), path("y.lrm"));
    EXPECT_EQ(readAll(path("y.Pic")), readAll(photoFilePath(example)));
}

TEST_F(LrmFileTest, SaveFollowsEditMode)
{
    MemoryForm form;
    form.setText("MemXingMing", "N");
    // Counts the questions for a file name. Both callbacks raise it, so the checks can tell a save
    // that asked from one that did not.
    int asked = 0;
    const auto cancel = [&] {
        ++asked;
        return QString();
    };
    const auto choose = [&] {
        ++asked;
        return path("chosen.lrm");
    };

    form.state.editMode = EditMode::None;
    EXPECT_FALSE(saveLrm(form, choose).written); // after a failed load: nothing, no question
    EXPECT_EQ(asked, 0);

    form.state.editMode = EditMode::Add;
    EXPECT_FALSE(saveLrm(form, cancel).written);
    EXPECT_EQ(form.state.editMode, EditMode::Add);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 0);

    EXPECT_TRUE(saveLrm(form, choose).written);
    EXPECT_EQ(form.state.editMode, EditMode::Edit);
    EXPECT_EQ(form.state.fileName, path("chosen.lrm"));
    EXPECT_EQ(form.caption(), path("chosen.lrm"));

    form.setText("MemXingMing", "M");
    // The callback would cancel if it were called. The save succeeds and asked stays at 2, one for
    // each of the two saves in Add mode, so no question was put.
    EXPECT_TRUE(saveLrm(form, cancel).written); // "edit" writes without asking
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(readAll(path("chosen.lrm")).startsWith("\"M\""));

    // The edit mode is Add afterwards although the question was cancelled, so the next saveLrm
    // asks for a name again instead of writing to chosen.lrm.
    EXPECT_FALSE(saveLrmAs(form, cancel).written);
    EXPECT_EQ(form.state.editMode, EditMode::Add);
}

TEST_F(LrmFileTest, FailedSaveLeavesTheFormerFileWhole)
{
    MemoryForm form;
    form.setText("MemXingMing", "old");
    writeLrmFiles(form, path("keep.lrm"));
    const QByteArray before = readAll(path("keep.lrm"));

    form.setText("MemXingMing", "new");
    EXPECT_THROW(writeLrmFiles(form, path("no/such/dir/keep.lrm")), Error);
    form.state.editMode = EditMode::Add;
    // The name was chosen but nothing was written, so the form must stay in Add mode and must not
    // count the failed path as its file.
    EXPECT_THROW(saveLrm(form, [&] { return path("no/such/dir/x.lrm"); }), Error);
    EXPECT_EQ(form.state.editMode, EditMode::Add);
    EXPECT_EQ(readAll(path("keep.lrm")), before);
}

TEST_F(LrmFileTest, ListEntryWithBrokenCharactersReadsBackTheSameAfterEverySave)
{
    // Found by fuzzing: a lead byte followed by a control byte or a space
    // paired up differently once the writer or the reader dropped that byte.
    const GbkString entries[] = {"\xB9\xDC\xFF\x1A\xCB\xB6\xCA\xBF", "\xB9\xDC\xFF \xCB\xB6", "\xFF\"x",
                                 "a\xFF"};
    // The first trip may change broken bytes, so the original entry is not compared. From then on
    // the text must be stable: the second trip has to give what the first gave.
    for (const GbkString& entry : entries) {
        MemoryForm form;
        form.setText("MemZaiZhiXueWei", entry);
        form.setText("MemXingMing1", entry);
        MemoryForm once;
        parseLrmText(once, buildLrmRecord(form));
        MemoryForm twice;
        parseLrmText(twice, buildLrmRecord(once));
        EXPECT_EQ(twice.text("MemZaiZhiXueWei"), once.text("MemZaiZhiXueWei"));
        EXPECT_EQ(twice.text("MemXingMing1"), once.text("MemXingMing1"));
        // In the entry "a\xFF" the stray byte stands directly before the @ separator. Had the two
        // been taken as one character, the following entries would have moved.
        EXPECT_EQ(once.text("MemXingMing2"), ""); // nothing shifted into the next entry
    }
}
