#pragma once

// Everything the windows ask of the user goes through one replaceable
// object: file dialogs, messages and questions. The program uses real
// dialogs; the tests install a scripted set of answers instead, so that no
// dialog ever waits for a click.

#include "base/message_sink.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace velmora {

/// A file dialog as the windows define it. The filter is written as
/// "description|pattern" pairs joined by "|", e.g. "LRM files|*.lrm".
struct FileDialogSpec {
    QString objectName;
    QString filter;
    QString defaultSuffix; ///< without its dot; empty for none
    bool save = false;
    bool confirmOverwrite = false; ///< only for save dialogs
    bool folder = false;           ///< chooses a folder, not a file
    bool multiple = false;         ///< an open dialog that takes several files (chooseFiles)
};

/// The filter in Qt's notation: "LRM files|*.lrm" becomes "LRM files (*.lrm)";
/// a description that already ends in its pattern in parentheses stays as it is.
QStringList qtNameFilters(const QString& filter);

/// What the photo dialog gave: the picture to store, or the photo removed.
struct PhotoFrameAnswer {
    bool removePhoto = false;
    QImage picture;
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    /// Frames a chosen picture as the photo (see PhotoFrameDialog); nothing
    /// when cancelled. Without a dialog, the picture as it is.
    virtual std::optional<PhotoFrameAnswer> framePhoto(QWidget* parent, const QImage& picture)
    {
        Q_UNUSED(parent);
        return PhotoFrameAnswer{false, picture};
    }

    /// The chosen path, or empty when cancelled. `preset` is the file name
    /// the dialog offers.
    virtual QString chooseFile(QWidget* parent, const FileDialogSpec& dialog, const QString& preset) = 0;
    /// The files chosen in an open dialog that takes several; empty when
    /// cancelled. Otherwise as chooseFile().
    virtual QStringList chooseFiles(QWidget* parent, const FileDialogSpec& dialog, const QString& preset)
    {
        const QString path = chooseFile(parent, dialog, preset);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    /// A plain message with one button "确定".
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    /// An error, with the warning icon; otherwise as showMessage().
    virtual void showError(QWidget* parent, const QString& text) { showMessage(parent, text); }
    /// A long text, such as the report of many forms, in a box that scrolls
    /// it and can save it to a file or print it; otherwise as showMessage().
    /// With `faultsOnly`, the box offers to show that shorter text instead.
    virtual void showReport(QWidget* parent, const QString& title, const QString& text,
                            const QString& faultsOnly = {})
    {
        Q_UNUSED(title);
        Q_UNUSED(faultsOnly);
        showMessage(parent, text);
    }
    /// A question with the given buttons; the index of the chosen one. The
    /// last button is the one Esc and the close box choose.
    virtual int ask(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
    /// A whole number between `minimum` and `maximum`, `value` proposed;
    /// nothing when cancelled.
    virtual std::optional<int> askNumber(QWidget* parent, const QString& text, int value, int minimum,
                                         int maximum) = 0;
};

/// A note in the status bar of the main window that `parent` belongs to,
/// for what needs saying without a box to close; nothing for an empty text.
void showStatusNote(QWidget* parent, const QString& text);

/// The prompts in use: real dialogs unless setUserPrompts() installed others.
UserPrompts& userPrompts();
/// Installs `prompts` (not owned); nullptr returns to the real dialogs.
void setUserPrompts(UserPrompts* prompts);

/// chooseFile for a file to write: a path that `refusal` refuses (an input
/// of the command, a wrong extension: document/output_check.h) is named in
/// an error message and counts as cancelled.
QString chooseOutputFile(QWidget* parent, const FileDialogSpec& dialog, const QString& preset,
                         const std::function<std::optional<QString>(const QString&)>& refusal);

/// `name` in the folder of `formFile`, where a file dialog for that form
/// starts; `name` alone (the dialog's last folder) for a form without file.
/// An empty name gives the folder itself.
QString besideForm(const QString& formFile, const QString& name);

/// The program's default error handler: runs `command` and shows the text of
/// any error that escapes it in a message box; the program goes on.
void runGuarded(QWidget* parent, const std::function<void()>& command);

/// "文件 X 已损坏，无法完整读取：…": the file named and said to be damaged
/// before the reader's own text (which may name the file itself first).
QString damagedFileMessage(const QString& path, const std::exception& error);

/// Messages of core operations, shown as message boxes.
class PromptMessageSink final : public MessageSink {
public:
    explicit PromptMessageSink(QWidget* parent) : parent_(parent) {}
    void showMessage(const GbkString& text) override;

private:
    QWidget* parent_;
};

} // namespace velmora
