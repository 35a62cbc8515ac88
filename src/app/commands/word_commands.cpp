// "导入Word" and "导出Word": a form read from a Word document into a new
// editor window, and the active form written into one.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/prompts/file_dialogs.h"
#include "document/field_limits.h"
#include "document/gbk.h"
#include "document/output_check.h"
#include "word/word_exchange.h"

#include <vector>

namespace velmora {

namespace {

// Keeps an operation's messages until it has ended.
class HeldMessages final : public MessageSink {
public:
    void showMessage(const GbkString& text) override { texts.push_back(gbk::toUnicode(text)); }
    std::vector<QString> texts;
};

// Imports the document at `path` into a new editor window; a missing file is
// reported and opens nothing. "导入Word失败" says why in the same box.
void OpenWord(TFrmMain& window, const QString& path)
{
    if (!window.requireExistingFile(path))
        return;
    TMDIChild* editor = window.createEditorWindow();
    HeldMessages held;
    const WordExchangeResult result = ImportWordFile(*editor, path, held);
    for (std::size_t i = 0; i < held.texts.size(); ++i) {
        if (!result.succeeded && i + 1 == held.texts.size())
            userPrompts().showError(&window, held.texts[i] + QStringLiteral("：") +
                                                 QString::fromStdString(result.failure));
        else
            userPrompts().showMessage(&window, held.texts[i]);
    }
}

void ImportFromWordExecute(TFrmMain& window)
{
    const QString path = userPrompts().chooseFile(&window, dialogs::OpenWordDialog, {});
    if (!path.isEmpty())
        OpenWord(window, path);
}

void ExportToWordExecute(TFrmMain& window)
{
    TMDIChild* editor = window.activeEditor();
    if (!editor)
        return;
    checkFieldLimits(*editor);
    const QString form = editor->state.FileName;
    const QString path =
        chooseOutputFile(&window, dialogs::SaveWordDialog, besideForm(form, ProposedWordFileName(*editor)),
                         [&](const QString& chosen) {
                             return refusedOutput(chosen, {".docx", ".doc"},
                                                  form.isEmpty() ? std::vector<QString>() : formInputs(form));
                         });
    if (path.isEmpty())
        return;
    PromptMessageSink sink(&window);
    ExportWordFile(*editor, path, sink);
}

} // namespace

void installWordCommands(TFrmMain& window)
{
    window.setHandler(ActionId::ImportFromWord, [&window] { ImportFromWordExecute(window); });
    window.setHandler(ActionId::ExportToWord, [&window] { ExportToWordExecute(window); });
}

} // namespace velmora
