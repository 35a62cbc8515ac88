// "选择照片…" (ChoosePhoto) and "删除照片" (RemovePhoto) of the active editor
// window, the same as its photo box offers; 删除照片 is greyed while the form
// has no photo.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/form_document.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmora {

void installPhotoCommands(MainWindow& window)
{
    window.setHandler(
        ActionId::ChoosePhoto,
        [&window] {
            if (EditorWindow* editor = window.activeEditor())
                editor->choosePhoto();
        },
        [&window] { return window.activeEditor() != nullptr; });
    window.setHandler(
        ActionId::RemovePhoto,
        [&window] {
            if (EditorWindow* editor = window.activeEditor())
                editor->removePhoto();
        },
        [&window] { return window.activeEditor() && window.activeEditor()->document()->photo(); });
    // The active form's photo coming or going changes what 删除照片 can do.
    QObject::connect(window.mdiArea(), &QMdiArea::subWindowActivated, &window, [&window] {
        if (EditorWindow* editor = window.activeEditor())
            QObject::connect(editor->document(), &FormDocument::photoChanged, &window,
                             &MainWindow::updateActions, Qt::UniqueConnection);
    });
}

} // namespace velmora
