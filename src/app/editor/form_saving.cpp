#include "app/editor/form_saving.h"

#include "app/prompts/file_dialogs.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "document/output_check.h"
#include "document/unstored_fields.h"
#include "files/file_path.h"

#include <QRegularExpression>

namespace velmora {
namespace {

// The form's own file; for a form without file its person's name, which
// the dialog offers in the folder it used last.
QString proposedSavePath(const FormDocument& document)
{
    if (!document.state.fileName.isEmpty())
        return document.state.fileName;
    QString name = gbk::toUnicode(document.text("MemXingMing")).simplified();
    static const QRegularExpression notInFileNames(QStringLiteral(R"([\\/:*?"<>|])"));
    name.replace(notInFileNames, QStringLiteral("_"));
    return name.isEmpty() ? QString() : name + QStringLiteral(".lrm");
}

ChooseSavePath savePathChooser(QWidget* parent, const FormDocument& document)
{
    return [parent, &document] {
        return chooseOutputFile(parent, dialogs::SaveLRMDialog, proposedSavePath(document),
                                [](const QString& path) { return refusedFormOutput(path, {}); });
    };
}

bool finishSave(QWidget* parent, const FormDocument& document, const SaveResult& result)
{
    if (!result.written)
        return false;
    settings::addRecentFile(document.state.fileName);
    if (const QString notes = lrmSaveNotes(result.report); !notes.isEmpty())
        userPrompts().showMessage(parent, notes);
    // A line in the status bar, not a box at every save: the boxes say it too.
    showStatusNote(
        parent, unstoredFieldsNote(unstoredControlsWithText(document), QStringLiteral("，本次没有写入文件")));
    return true;
}

// False when the form's file changed on disk since the form read or saved
// it and the user does not want it overwritten.
bool mayOverwriteFile(QWidget* parent, const FormDocument& document)
{
    if (!document.fileChangedOnDisk())
        return true;
    const QString question =
        QStringLiteral("文件已被其他程序修改……\n%1\n自本窗口读入或上次保存以来，它已被其他程序或窗口改过。"
                       "要用本窗口中的内容覆盖这些修改吗？")
            .arg(displayPath(document.state.fileName));
    return userPrompts().ask(parent, question, {QStringLiteral("覆盖(&O)"), QStringLiteral("取消(&C)")}) == 0;
}

} // namespace

bool saveForm(QWidget* parent, FormDocument& document)
{
    if (document.state.editMode == EditMode::None) {
        // The file did not load completely: writing this form over it would
        // lose what the reader could not show. Another name is safe.
        const int answer = userPrompts().ask(
            parent, QStringLiteral("这份任免表没有完整读入，不能保存到原来的文件。要另存为其他文件吗？"),
            {QStringLiteral("另存为(&A)"), QStringLiteral("取消(&C)")});
        return answer == 0 && saveFormAs(parent, document);
    }
    if (!mayOverwriteFile(parent, document))
        return false;
    return finishSave(parent, document, document.save(savePathChooser(parent, document)));
}

bool saveFormAs(QWidget* parent, FormDocument& document)
{
    return finishSave(parent, document, document.saveAs(savePathChooser(parent, document)));
}

bool maySaveBeforeClosing(QWidget* parent, FormDocument& document)
{
    if (!document.isModified())
        return true;
    const int answer = userPrompts().ask(
        parent, QStringLiteral("“%1”已经修改，要保存吗？").arg(document.caption()),
        {QStringLiteral("保存(&S)"), QStringLiteral("不保存(&N)"), QStringLiteral("取消(&C)")});
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    bool saved = false;
    runGuarded(parent, [&] { saved = saveForm(parent, document); });
    return saved;
}

} // namespace velmora
