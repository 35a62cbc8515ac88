// "导入Word" and "导出Word": a form read from a Word document into a new
// editor window, and the forms of the active window written into one each.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/prompts/exchange_messages.h"
#include "app/prompts/file_dialogs.h"
#include "app/shared/forms_view.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "word/word_exchange.h"

namespace velmora {

namespace {

// Imports the document at `path` into a new editor window, captioned as a
// new form of its person; a missing file is reported and opens nothing, and
// a failed import leaves no window behind.
void openWord(MainWindow& window, const QString& path)
{
    if (!window.requireExistingFile(path))
        return;
    EditorWindow* editor = window.createEditorWindow();
    ExchangeMessages messages;
    FormDocument& form = *editor->document();
    const WordExchangeResult result = importWordFile(form, path, messages);
    if (result.succeeded) {
        const QString name = gbk::toUnicode(form.text("MemXingMing")).simplified();
        form.setCaption(name.isEmpty() ? QStringLiteral("新任免表") : QStringLiteral("新任免表 - ") + name);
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

} // namespace

void installWordCommands(MainWindow& window)
{
    window.setHandler(ActionId::ImportFromWord, [&window] { importFromWord(window); });
    window.setHandler(
        ActionId::ExportToWord,
        [&window] {
            if (FormsView* view = window.activeFormsView())
                view->exportToWord();
        },
        [&window] { return window.activeFormsView() != nullptr; });
}

} // namespace velmora
