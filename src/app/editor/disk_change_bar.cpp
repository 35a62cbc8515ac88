/*
 * Compares the form's file with its state on disk when the focus enters the editor window, then
 * reloads the form or shows a bar about the difference. told_ holds the state last dealt with, so
 * that checkFile speaks once for each state; reload clears it and ignore sets it anew. While
 * asking_ is set, the focus changes around the reload question start no further check.
 */
#include "app/editor/disk_change_bar.h"

#include "app/editor/editor_window.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "document/form_document.h"
#include "files/file_path.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

bool sameState(const FileStatus& a, const FileStatus& b)
{
    // Two missing files count as the same state, so a file that stays gone is announced once.
    return a.unchangedAs(b) || (!a.exists() && !b.exists());
}

} // namespace

DiskChangeBar::DiskChangeBar(EditorWindow* editor) : QFrame(editor), editor_(editor)
{
    setObjectName(QStringLiteral("DiskChangeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    reload_ = new QPushButton(QStringLiteral("重新载入"), this);
    reload_->setObjectName(QStringLiteral("DiskChangeReload"));
    auto* ignore = new QPushButton(QStringLiteral("忽略"), this);
    ignore->setObjectName(QStringLiteral("DiskChangeIgnore"));
    always_ = new QCheckBox(QStringLiteral("总是重新载入未修改的表"), this);
    always_->setObjectName(QStringLiteral("DiskChangeAlwaysReload"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(message_, 1);
    layout->addWidget(always_);
    layout->addWidget(reload_);
    layout->addWidget(ignore);
    connect(reload_, &QPushButton::clicked, this, [this] { runGuarded(editor_, [this] { reload(); }); });
    connect(ignore, &QPushButton::clicked, this, &DiskChangeBar::ignore);
    connect(always_, &QCheckBox::toggled, this, [](bool on) { settings::setReloadUnchangedForms(on); });
    hide();

    if (auto* windowLayout = qobject_cast<QVBoxLayout*>(editor->layout()))
        windowLayout->insertWidget(0, this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Coming back from another program counts as entering, since old is then null; moving
        // between two boxes of the window does not.
        const bool cameIn = now && editor_->isAncestorOf(now) && !(old && editor_->isAncestorOf(old));
        if (cameIn)
            checkFile();
    });
}

void DiskChangeBar::checkFile()
{
    FormDocument& document = *editor_->document();
    if (document.state.editMode != EditMode::Edit || asking_)
        return;
    const QString path = document.state.fileName;
    const FileStatus now = fileStatus(path);
    const bool changed = document.fileChangedOnDisk();
    if (!changed && now.exists()) { // as the window read or saved it
        hide();
        told_.reset();
        return;
    }
    // Past the test above, the file is either changed or gone, so from here on !changed means
    // gone.
    if (told_ && sameState(now, *told_))
        return; // told of already, or ignored
    told_ = now;
    if (changed && !document.isModified() && settings::reloadUnchangedForms()) {
        reload();
        return;
    }
    message_->setText(
        changed ? QStringLiteral("文件 %1 已被其他程序修改。").arg(displayPath(path))
                : QStringLiteral("文件 %1 已被删除或移走。窗口中的内容仍在，保存时将重新写入此文件。")
                      .arg(displayPath(path)));
    if (!changed)
        document.setFileLost(); // closing the window asks before its text is gone
    reload_->setVisible(changed);
    always_->setVisible(changed);
    // If this flips the box, toggled stores the value just read, which leaves the setting as it
    // was.
    always_->setChecked(settings::reloadUnchangedForms());
    show();
}

void DiskChangeBar::reload()
{
    FormDocument& document = *editor_->document();
    const QString path = document.state.fileName;
    if (document.isModified()) {
        asking_ = true; // the question takes the focus, and gives it back
        const int answer =
            userPrompts().ask(editor_, QStringLiteral("重新载入将放弃本窗口中未保存的修改。要重新载入吗？"),
                              {QStringLiteral("重新载入(&R)"), QStringLiteral("取消(&C)")});
        asking_ = false;
        // The answer is the index of the button, 0 being the reload; any other leaves the bar and
        // told_ as they are.
        if (answer != 0)
            return;
    }
    hide();
    told_.reset();
    editor_->openDocument(path);
}

void DiskChangeBar::ignore()
{
    hide();
    // Takes the state at the click, not the one announced; checkFile stays silent until the file
    // differs from this one.
    told_ = fileStatus(editor_->document()->state.fileName);
}

} // namespace velmora
