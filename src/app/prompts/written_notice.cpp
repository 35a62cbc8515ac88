/*
 * Puts a one-line notice with a folder button into the status bar of the main window around a
 * widget. The notice is a single named child of the bar, and that name is how the next call finds
 * and replaces it.
 */
#include "app/prompts/written_notice.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

namespace velmora {

void showWrittenNotice(QWidget* parent, const QString& message, const QString& folder)
{
    auto* window = parent ? qobject_cast<QMainWindow*>(parent->window()) : nullptr;
    if (!window)
        return;
    QStatusBar* bar = window->statusBar();
    // Deleting nullptr does nothing, so the first notice needs no special case.
    delete bar->findChild<QWidget*>(QStringLiteral("WrittenNotice"), Qt::FindDirectChildrenOnly);
    auto* notice = new QWidget(bar);
    notice->setObjectName(QStringLiteral("WrittenNotice"));
    auto* layout = new QHBoxLayout(notice);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(message, notice);
    text->setObjectName(QStringLiteral("WrittenText"));
    // Keeps Qt from reading markup into a message that contains something like "<b>".
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* open = new QToolButton(notice);
    open->setObjectName(QStringLiteral("OpenWrittenFolder"));
    open->setText(QStringLiteral("打开文件夹(&F)"));
    open->setAutoRaise(true);
    open->setToolTip(QDir::toNativeSeparators(folder));
    const QUrl url = QUrl::fromLocalFile(folder);
    // With the notice as context, the connection ends when the notice is deleted.
    QObject::connect(open, &QToolButton::clicked, notice, [url] { QDesktopServices::openUrl(url); });
    layout->addWidget(open);
    bar->addWidget(notice, 1);
}

} // namespace velmora
