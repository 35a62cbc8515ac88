// "导入Word" and "导出Word": a form read from a Word document into a new
// editor window, and the active form written into one (or the forms chosen
// in the active folder view, a document each).

#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/prompts/file_dialogs.h"
#include "base/gbk.h"
#include "document/field_limits.h"
#include "document/form_document.h"
#include "document/output_check.h"
#include "word/word_exchange.h"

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

// Imports the document at `path` into a new editor window; a missing file is
// reported and opens nothing.
void openWord(MainWindow& window, const QString& path)
{
    if (!window.requireExistingFile(path))
        return;
    EditorWindow* editor = window.createEditorWindow();
    ExchangeMessages messages;
    messages.show(&window, importWordFile(*editor->document(), path, messages));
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
    const FormDocument& document = *editor->document();
    checkFieldLimits(document);
    const QString form = document.state.fileName;
    const QString path =
        chooseOutputFile(&window, dialogs::SaveWordDialog, besideForm(form, proposedWordFileName(document)),
                         [&](const QString& chosen) {
                             return refusedOutput(chosen, {".docx", ".doc"},
                                                  form.isEmpty() ? std::vector<QString>() : formInputs(form));
                         });
    if (path.isEmpty())
        return;
    ExchangeMessages messages;
    messages.show(&window, exportWordFile(document, path, messages));
}

} // namespace

void installWordCommands(MainWindow& window)
{
    window.setHandler(ActionId::ImportFromWord, [&window] { importFromWord(window); });
    window.setHandler(ActionId::ExportToWord, [&window] { exportToWord(window); });
}

} // namespace velmora
