/*
 * Polls every 50 ms until the main window has an editor, then applies the entries of a JSON file
 * to the first one, once.
 */
#include "app/main/test_edits.h"

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "base/gbk.h"
#include "document/form_document.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace velmora {

void applyTestEditsWhenAsked(MainWindow& window)
{
    const QString path = qEnvironmentVariable("VELMORA_TEST_EDITS");
    if (path.isEmpty())
        return;
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, path] {
        const QList<EditorWindow*> editors = window.editorWindows();
        if (editors.isEmpty())
            return;
        // One try only, even when the file cannot be opened; deletion is deferred because this
        // runs inside the timer's own signal.
        poll->deleteLater();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // Malformed JSON gives an empty object, hence no edits.
        const QJsonObject edits = QJsonDocument::fromJson(file.readAll()).object();
        EditorWindow* editor = editors.constFirst();
        // Entries come sorted by key, not in file order.
        for (auto edit = edits.begin(); edit != edits.end(); ++edit) {
            if (edit.key() == u"photo")
                editor->loadPhotoFrom(edit.value().toString());
            else
                editor->document()->setText(edit.key().toStdString(),
                                            gbk::fromUnicode(edit.value().toString()));
        }
    });
    poll->start(50);
}

} // namespace velmora
