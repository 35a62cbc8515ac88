#include "app/prompts/desktop_recent_files.h"

#include "base/error.h"
#include "files/atomic_save.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace velmora {

namespace {

const QString kBookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kApplicationName = QStringLiteral("Velmora");

QDomElement childElement(QDomElement parent, const QString& name, bool create)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull() && create)
        child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    return child;
}

QDomDocument emptyList()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNamespace);
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNamespace);
    document.appendChild(root);
    return document;
}

} // namespace

bool addDesktopRecentFile(const QString& path)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString listPath = QDir(folder).filePath(QStringLiteral("recently-used.xbel"));

    QDomDocument document;
    QFile existing(listPath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly) || !document.setContent(&existing) ||
            document.documentElement().tagName() != QLatin1String("xbel"))
            return false;
        existing.close();
    } else {
        document = emptyList();
    }

    const QString href =
        QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QDomElement root = document.documentElement();
    QDomElement bookmark;
    for (QDomElement entry = root.firstChildElement(QStringLiteral("bookmark")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("bookmark")))
        if (entry.attribute(QStringLiteral("href")) == href)
            bookmark = entry;
    if (bookmark.isNull()) {
        bookmark = root.appendChild(document.createElement(QStringLiteral("bookmark"))).toElement();
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement metadata =
        childElement(childElement(bookmark, QStringLiteral("info"), true), QStringLiteral("metadata"), true);
    metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    QDomElement mime = childElement(metadata, QStringLiteral("mime:mime-type"), true);
    mime.setAttribute(QStringLiteral("type"), QStringLiteral("application/x-velmora-lrm"));
    QDomElement applications = childElement(metadata, QStringLiteral("bookmark:applications"), true);
    QDomElement application;
    for (QDomElement entry = applications.firstChildElement(QStringLiteral("bookmark:application"));
         !entry.isNull(); entry = entry.nextSiblingElement(QStringLiteral("bookmark:application")))
        if (entry.attribute(QStringLiteral("name")) == kApplicationName)
            application = entry;
    if (application.isNull()) {
        application = applications.appendChild(document.createElement(QStringLiteral("bookmark:application")))
                          .toElement();
        application.setAttribute(QStringLiteral("name"), kApplicationName);
        application.setAttribute(QStringLiteral("exec"), QStringLiteral("'velmora %u'"));
    }
    application.setAttribute(QStringLiteral("modified"), now);
    application.setAttribute(QStringLiteral("count"),
                             application.attribute(QStringLiteral("count")).toInt() + 1);

    // Written whole or not at all: the list is shared with every program.
    try {
        AtomicFileWriter out(listPath);
        out.device().write(document.toByteArray(2));
        out.commit();
    } catch (const Error&) {
        return false;
    }
    return true;
}

} // namespace velmora
