// "导入Word" and "导出Word": a form read from a Word document into a new
// editor window, and the active form written into one (or the forms chosen
// in the active folder view, a document each).

#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/written_notice.h"
#include "base/gbk.h"
#include "document/field_limits.h"
#include "document/output_check.h"
#include "files/file_path.h"
#include "word/word_exchange.h"

#include <QFileInfo>

#include <vector>

namespace velmora {

namespace {

// Keeps an exchange's messages until it has ended, then shows them; its
// last one, "导入Word失败" or "写入Word失败" after a failure, as an error that
// says why in the same box.
class ExchangeMessages final : public MessageSink {
public:
    void showMessage(const GbkString& text) override { texts_.push_back(gbk::toUnicode(text)); }

    void show(QWidget* parent, const WordExchangeResult& result) const
    {
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (!result.succeeded && i + 1 == texts_.size())
                userPrompts().showError(parent, texts_[i] + QStringLiteral("：") +
                                                    QString::fromStdString(result.failure));
            else
                userPrompts().showMessage(parent, texts_[i]);
        }
    }

private:
    std::vector<QString> texts_;
};

// Imports the document at `path` into a new editor window, captioned as a
// new form of its person; a missing file is reported and opens nothing, and
// a failed import leaves no window behind.
void openWord(MainWindow& window, const QString& path)
{
    if (!window.requireExistingFile(path))
        return;
    EditorWindow* editor = window.createEditorWindow();
    ExchangeMessages messages;
    const WordExchangeResult result = importWordFile(*editor, path, messages);
    if (result.succeeded) {
        const QString name = gbk::toUnicode(editor->text("MemXingMing")).simplified();
        editor->setCaption(name.isEmpty() ? QStringLiteral("新任免表") : QStringLiteral("新任免表 - ") + name);
    } else {
        delete editor->parentWidget(); // its sub-window, without asking to save what was read
    }
    messages.show(&window, result);
}

void importFromWord(MainWindow& window)
{
    const QString path = userPrompts().chooseFile(&window, dialogs::OpenWordDialog, {});
    if (!path.isEmpty())
        openWord(window, path);
}

void exportToWord(MainWindow& window)
{
    if (FolderWindow* folder = activeFolderView(window)) {
        folder->exportDocuments(); // the chosen forms of a folder view
        return;
    }
    EditorWindow* editor = window.activeEditor();
    if (!editor)
        return;
    checkFieldLimits(*editor);
    const QString form = editor->state.fileName;
    const QString path =
        chooseOutputFile(&window, dialogs::SaveWordDialog, besideForm(form, proposedWordFileName(*editor)),
                         [&](const QString& chosen) {
                             return refusedOutput(chosen, {".docx", ".doc"},
                                                  form.isEmpty() ? std::vector<QString>() : formInputs(form));
                         });
    if (path.isEmpty())
        return;
    ExchangeMessages messages;
    const WordExchangeResult result = exportWordFile(*editor, path, messages);
    messages.show(&window, result);
    if (result.succeeded)
        showWrittenNotice(&window, QStringLiteral("已导出Word：%1").arg(displayPath(path)),
                          QFileInfo(path).absolutePath());
}

} // namespace

void installWordCommands(MainWindow& window)
{
    window.setHandler(ActionId::ImportFromWord, [&window] { importFromWord(window); });
    window.setHandler(
        ActionId::ExportToWord, [&window] { exportToWord(window); },
        [&window] { return window.activeEditor() || activeFolderView(window); });
}

} // namespace velmora
