/*
 * Shows the program's boxes and file dialogs, and lets another UserPrompts take their place.
 * Callers ask userPrompts(), which gives the installed object or else the one built on Qt dialogs.
 * File choices run through showFileDialog, which places the dialog, resolves names that look alike
 * and remembers the folder for the next time. Commands that may fail run inside runGuarded, which
 * turns their exceptions into an error box.
 */
#include "app/prompts/user_prompts.h"

#include "app/prompts/photo_frame_dialog.h"
#include "app/prompts/program_settings.h"
#include "base/error.h"
#include "base/gbk.h"
#include "document/output_check.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace velmora {
namespace {

QString messageTitle()
{
    return QApplication::applicationDisplayName();
}

// Named in Chinese whether or not Qt's translations are installed.
void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& text)
{
    QMessageBox box(icon, messageTitle(), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

// Where a file dialog starts: at a preset that names its folder (the form's
// own file), else in the folder this dialog used last, offering the preset.
void placeDialog(QFileDialog& dialog, const QString& preset)
{
    if (QDir::isAbsolutePath(preset) && QFileInfo(preset).isDir()) {
        dialog.setDirectory(preset);
        return;
    }
    // An absolute file preset brings its own folder along with its name, so the remembered folder
    // is not consulted.
    if (QDir::isAbsolutePath(preset)) {
        dialog.selectFile(preset);
        return;
    }
    // From here the preset is a bare name or empty. A remembered folder that no longer exists is
    // passed over and the dialog keeps its own starting place. The folder is set first, so that
    // the name is offered within it.
    const QString folder = settings::dialogFolder(dialog.objectName());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    if (!preset.isEmpty())
        dialog.selectFile(preset);
}

// Qt sizes the kind and date columns of its own file dialog for English
// samples ("mp3Folder", "10/29/81 02:02PM"); a Chinese kind and date are
// wider. So each folder the dialog lists widens them to the widest text they
// show there, measured as the list draws it, whatever the font. A column the
// user made wider stays so.
void widenColumnsForChinese(QFileDialog& dialog)
{
    // "treeView" is the name Qt's own dialog gives its detail list.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!list || !model)
        return; // a dialog of the platform's own
    QObject::connect(model, &QFileSystemModel::directoryLoaded, list, [list, model](const QString& path) {
        const QModelIndex folder = model->index(path);
        if (folder != list->rootIndex())
            return; // a folder on the way to the one shown
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.widget = list;
        QHeaderView* header = list->header();
        // In QFileSystemModel, column 2 is the kind and column 3 the date; 0 and 1 are name and
        // size.
        for (int column : {2, 3}) {
            int wanted = 0;
            // Measures each row with the delegate that draws it, and keeps the widest.
            for (int row = 0; row < model->rowCount(folder); ++row) {
                const QModelIndex item = model->index(row, column, folder);
                wanted = std::max(wanted, list->itemDelegate()->sizeHint(option, item).width());
            }
            if (header->sectionSize(column) < wanted)
                header->resizeSection(column, wanted);
        }
    });
}

// Of the files a dialog's choice may stand for (names that Qt shows alike,
// see pathsQtShowsAs), the one the user picks from their true names; empty
// when the user cancels.
QString pickAmongAlike(QWidget* parent, const QStringList& paths)
{
    // The usual case: the name stands for one file, and no question is asked.
    if (paths.size() == 1)
        return paths.constFirst();
    QStringList names;
    for (const QString& path : paths)
        names.append(displayPath(path.mid(path.lastIndexOf(u'/') + 1)));
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("AlikeNamesBox"));
    box.setWindowTitle(messageTitle());
    box.setLabelText(QStringLiteral("文件夹中有几个文件的名称在对话框中显示相同，请选择其中一个："));
    box.setComboBoxItems(names);
    box.setComboBoxEditable(false);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted)
        return {};
    // The names were added in the order of the paths, so the index of the chosen name is also that
    // of its path. value() gives an empty string for a name not found.
    return paths.value(names.indexOf(box.textValue()));
}

// Qt's dialog takes several files only when each exists under the name it
// shows; a name that is not UTF-8 is shown otherwise (see pathsQtShowsAs)
// and would be refused. Such a name is taken when it stands for files.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const auto standsForFiles = [](const QString& file) {
            const QStringList paths = pathsQtShowsAs(file);
            return std::ranges::all_of(paths, [](const QString& path) {
                return fileStatus(path).kind == FileStatus::Kind::Regular;
            });
        };
        // Calling QDialog::accept directly passes by QFileDialog's check that each shown name
        // exists. Folders, single files and names to save under still go through Qt's own accept,
        // which also asks before overwriting.
        if (fileMode() == ExistingFiles && !files.isEmpty() && std::ranges::all_of(files, standsForFiles))
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

// The files chosen in the dialog `spec`, each among those Qt shows alike
// picked by its true name; empty when cancelled.
QStringList showFileDialog(QWidget* parent, const FileDialogSpec& spec, const QString& preset)
{
    FileDialog dialog(parent);
    // The object name is also the key of the remembered folder, so it must be set before
    // placeDialog reads it.
    dialog.setObjectName(spec.objectName);
    dialog.setNameFilters(qtNameFilters(spec.filter));
    dialog.setDefaultSuffix(spec.defaultSuffix);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A folder dialog ignores `multiple`. AnyFile accepts a name that does not exist yet, as
    // saving needs.
    dialog.setFileMode(spec.folder     ? QFileDialog::Directory
                       : spec.multiple ? QFileDialog::ExistingFiles
                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, spec.folder);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
    placeDialog(dialog, preset);
    widenColumnsForChinese(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen;
    for (const QString& selected : dialog.selectedFiles()) {
        const QString path = pickAmongAlike(parent, pathsQtShowsAs(selected));
        // Cancelling the question about one name gives up the whole choice, rather than returning
        // only some of the files.
        if (path.isEmpty())
            return {};
        chosen << path;
    }
    if (chosen.isEmpty())
        return {};
    const QString& first = chosen.constFirst();
    // Reached only with a complete choice, so cancelling leaves the remembered folder as it was. A
    // folder dialog remembers the chosen folder itself, a file dialog the one holding the first
    // file: "/a/x.lrm" gives "/a".
    settings::setDialogFolder(spec.objectName, spec.folder ? first : QFileInfo(first).absolutePath());
    return chosen;
}

// A report as a UTF-8 text file, named after its title at first.
void saveReportText(QWidget* parent, const QString& title, const QString& text)
{
    static const FileDialogSpec dialog{QStringLiteral("SaveReportDialog"), QStringLiteral("文本文件|*.txt"),
                                       QStringLiteral("txt"), true, true};
    const QString path =
        chooseOutputFile(parent, dialog, title + QStringLiteral(".txt"),
                         [](const QString& chosen) { return refusedOutput(chosen, {".txt"}, {}); });
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves an earlier report intact.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // Evaluated left to right: opening, writing every byte, then committing. The first step to
    // fail ends the chain, and the exception reaches the runGuarded call around the save button.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(
            QStringLiteral("无法写入 %1：%2").arg(displayPath(path), file.errorString()).toStdString());
}

// Answers each request with a modal dialog that lives on the stack for that one call. It has no
// fields, so one shared instance serves all callers, even when one box opens above another.
class DialogPrompts final : public UserPrompts {
public:
    std::optional<PhotoFrameAnswer> framePhoto(QWidget* parent, const QImage& picture) override
    {
        PhotoFrameDialog dialog(picture, parent);
        // The photo is read while the dialog still exists, since the dialog owns the framing. Any
        // code other than accepting or removing, such as Cancel or Escape, gives nullopt, which
        // callers can tell from a removed photo.
        switch (dialog.exec()) {
        case QDialog::Accepted:
            return PhotoFrameAnswer{false, dialog.framedPhoto()};
        case PhotoFrameDialog::kRemovePhoto:
            return PhotoFrameAnswer{true, {}};
        default:
            return std::nullopt;
        }
    }

    QString chooseFile(QWidget* parent, const FileDialogSpec& spec, const QString& preset) override
    {
        // A cancelled choice is an empty list, for which value(0) gives an empty string.
        return showFileDialog(parent, spec, preset).value(0);
    }

    QStringList chooseFiles(QWidget* parent, const FileDialogSpec& spec, const QString& preset) override
    {
        return showFileDialog(parent, spec, preset);
    }

    void showMessage(QWidget* parent, const QString& text) override
    {
        showBox(QMessageBox::Information, parent, text);
    }

    void showError(QWidget* parent, const QString& text) override
    {
        showBox(QMessageBox::Warning, parent, text);
    }

    void showReport(QWidget* parent, const QString& title, const QString& text,
                    const QString& faultsOnly) override
    {
        QDialog box(parent);
        box.setObjectName(QStringLiteral("ReportBox"));
        box.setWindowTitle(title);
        auto* view = new QPlainTextEdit(text, &box);
        view->setReadOnly(true);
        view->setAccessibleName(title);
        auto* layout = new QVBoxLayout(&box);
        // Without a text of faults only there is nothing to switch to, and the check box is left
        // out.
        if (!faultsOnly.isEmpty()) {
            auto* onlyFaults = new QCheckBox(QStringLiteral("只显示有问题的表(&F)"), &box);
            onlyFaults->setObjectName(QStringLiteral("OnlyFaults"));
            // The box swaps the whole text of the view, so saving and printing, which read the
            // view, put out what is shown at that moment.
            QObject::connect(onlyFaults, &QCheckBox::toggled, view,
                             [=](bool on) { view->setPlainText(on ? faultsOnly : text); });
            layout->addWidget(onlyFaults);
        }
        layout->addWidget(view);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
        QPushButton* save = buttons->addButton(QStringLiteral("保存(&S)…"), QDialogButtonBox::ActionRole);
        QPushButton* print = buttons->addButton(QStringLiteral("打印(&P)…"), QDialogButtonBox::ActionRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        // This lambda and the next capture locals by reference; they run only during box.exec()
        // below, while those locals still exist.
        QObject::connect(save, &QPushButton::clicked, &box, [&] {
            // An exception must not travel out of a slot through Qt's event loop, so a failed save
            // is shown as an error and the report stays open.
            runGuarded(&box, [&] { saveReportText(&box, title, view->toPlainText()); });
        });
        QObject::connect(print, &QPushButton::clicked, &box, [&] {
            QPrinter printer;
            QPrintDialog dialog(&printer, &box);
            if (dialog.exec() == QDialog::Accepted)
                view->document()->print(&printer);
        });
        layout->addWidget(buttons);
        box.resize(640, 480);
        box.exec();
    }

    int ask(QWidget* parent, const QString& text, const QStringList& buttons) override
    {
        QMessageBox box(QMessageBox::Question, messageTitle(), text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> added;
        for (const QString& caption : buttons)
            added << box.addButton(caption, QMessageBox::ActionRole);
        // There must be at least one caption, because first and last are taken without a check.
        // Enter picks the first button and Escape the last, so callers should put the choice that
        // changes nothing at the end.
        box.setDefaultButton(static_cast<QPushButton*>(added.constFirst()));
        box.setEscapeButton(added.constLast());
        box.exec();
        // Finds the index by the button itself. If no added button was clicked, the answer is the
        // last one: 2 for three captions.
        const qsizetype chosen = added.indexOf(box.clickedButton());
        return chosen >= 0 ? int(chosen) : int(buttons.size()) - 1;
    }

    std::optional<int> askNumber(QWidget* parent, const QString& text, int value, int minimum,
                                 int maximum) override
    {
        QInputDialog box(parent);
        box.setObjectName(QStringLiteral("NumberBox"));
        box.setWindowTitle(messageTitle());
        box.setLabelText(text);
        // The range comes before the value, because the value is clamped to whatever range is in
        // force when it is set.
        box.setIntRange(minimum, maximum);
        box.setIntValue(value);
        box.setOkButtonText(QStringLiteral("确定(&O)"));
        box.setCancelButtonText(QStringLiteral("取消(&C)"));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.intValue();
    }
};

DialogPrompts& dialogPrompts()
{
    static DialogPrompts prompts;
    return prompts;
}

// Not owned. Null means that the Qt dialogs answer.
UserPrompts* installedPrompts = nullptr;

} // namespace

// Turns "Word文档|*.docx;*.doc" into the single filter "Word文档 (*.docx *.doc)". A description
// already ending in its pattern in brackets is taken as it stands.
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes the parts in pairs of description and pattern. A last part without a partner is
    // dropped, so an empty filter, as the folder dialogs have, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        if (description.endsWith(u'(' + pattern + u')'))
            filters << description;
        else // Qt separates the patterns of one filter by spaces
            filters << description + QStringLiteral(" (") + QString(pattern).replace(u';', u' ') + u')';
    }
    return filters;
}

QString chooseOutputFile(QWidget* parent, const FileDialogSpec& dialog, const QString& preset,
                         const std::function<std::optional<QString>(const QString&)>& refusal)
{
    const QString path = userPrompts().chooseFile(parent, dialog, preset);
    if (path.isEmpty())
        return {};
    // `refusal` sees only a path that was really chosen, and returns the reason to show or nullopt
    // to accept. The caller gets an empty path both for cancelled and for refused, and has nothing
    // left to tell the user.
    if (const std::optional<QString> refused = refusal(path)) {
        userPrompts().showError(parent, *refused);
        return {};
    }
    return path;
}

UserPrompts& userPrompts()
{
    // Looked up at each call, so a change made by setUserPrompts takes effect with the next
    // prompt.
    return installedPrompts ? *installedPrompts : dialogPrompts();
}

void setUserPrompts(UserPrompts* prompts)
{
    // The caller keeps ownership: the object must live until another one or null is set here. Null
    // brings back the dialogs.
    installedPrompts = prompts;
}

void runGuarded(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        // The exception's text is read as UTF-8, so messages thrown by commands must be encoded
        // that way. Exceptions not derived from std::exception pass through.
        userPrompts().showError(parent, QString::fromUtf8(error.what()));
    }
}

QString besideForm(const QString& formFile, const QString& name)
{
    // For a form never saved, the bare name makes placeDialog use the folder remembered for that
    // dialog.
    if (formFile.isEmpty())
        return name;
    const QDir folder = QFileInfo(formFile).absoluteDir();
    // Beside "/a/b.lrm", the name "c.docx" gives "/a/c.docx" and an empty name gives "/a", which
    // placeDialog opens as a folder.
    return name.isEmpty() ? folder.path() : folder.filePath(name);
}

QString damagedFileMessage(const QString& path, const std::exception& error)
{
    const QString file = displayPath(path); // as the readers name it
    QString reason = QString::fromUtf8(error.what());
    // The message below names the file itself, so a leading "name: " is cut from the reason; the 2
    // counts the colon and the space. A reason that starts otherwise is kept whole.
    if (reason.startsWith(file + QStringLiteral(": ")))
        reason.remove(0, file.size() + 2);
    return QStringLiteral("文件 %1 已损坏，无法完整读取：%2").arg(file, reason);
}

void PromptMessageSink::showMessage(const GbkString& text)
{
    userPrompts().showMessage(parent_, gbk::toUnicode(text));
}

void showStatusNote(QWidget* parent, const QString& text)
{
    constexpr int kShownMilliseconds = 20000;
    // The parent may be any widget inside the window. The note is dropped when there is no parent
    // or its window is not a QMainWindow, and an empty text leaves the note already showing in
    // place.
    if (auto* window = parent ? qobject_cast<QMainWindow*>(parent->window()) : nullptr;
        window && !text.isEmpty())
        window->statusBar()->showMessage(text, kShownMilliseconds);
}

} // namespace velmora
