/*
 * Enters a file in the desktop's shared XBEL list of recent files. The list is read into a tree,
 * or begun anew if there is none; then the file's bookmark and this program's record in it are
 * found or made, stamped and counted, and the whole tree is written back. The helpers reuse nodes
 * that exist and append only what is lacking, which leaves the other entries in the tree.
 */
#include "app/prompts/desktop_recent_files.h"

#include "base/error.h"
#include "files/atomic_save.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <pugixml.hpp>

#include <sstream>

namespace velmora {

namespace {

constexpr const char* kBookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char* kMimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";
// The key by which this program's record is found again; another name would start a second record
// with its own count.
constexpr const char* kApplicationName = "Velmora";

// Returns the existing child or appends one, so repeated calls do not pile up duplicates.
pugi::xml_node childElement(pugi::xml_node parent, const char* name)
{
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}

// The first child element `name` whose attribute `key` is `value`, made
// when there is none.
pugi::xml_node entryOf(pugi::xml_node parent, const char* name, const char* key, const std::string& value,
                       bool& made)
{
    pugi::xml_node entry = parent.find_child_by_attribute(name, key, value.c_str());
    // Tells the caller whether the entry is new, so that values meant to be set only once are not
    // overwritten later.
    made = !entry;
    if (made) {
        entry = parent.append_child(name);
        entry.append_attribute(key) = value.c_str();
    }
    return entry;
}

void emptyList(pugi::xml_document& document)
{
    // The declaration is appended before the root because XML allows it only at the very start.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("xbel");
    root.append_attribute("version") = "1.0";
    root.append_attribute("xmlns:bookmark") = kBookmarkNamespace;
    root.append_attribute("xmlns:mime") = kMimeNamespace;
}

// Overwrites the attribute in place if it exists, as an element may not carry the same one twice.
void setAttribute(pugi::xml_node element, const char* name, const std::string& value)
{
    pugi::xml_attribute attribute = element.attribute(name);
    (attribute ? attribute : element.append_attribute(name)) = value.c_str();
}

} // namespace

bool addDesktopRecentFile(const QString& path)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // mkpath also succeeds when the folder is already there.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString listPath = QDir(folder).filePath(QStringLiteral("recently-used.xbel"));

    pugi::xml_document document;
    QFile existing(listPath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = existing.readAll();
        // parse_default alone drops the XML declaration; the added flag keeps the file's own for
        // saving. A list that does not parse or has another root element ends the call before
        // anything is written.
        if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size()),
                                  pugi::parse_default | pugi::parse_declaration) ||
            std::string_view(document.document_element().name()) != "xbel")
            return false;
        existing.close();
    } else {
        emptyList(document);
    }

    const std::string href =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded().toStdString();
    // Taken once, so all stamps of this call are equal.
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    bool made = false;
    pugi::xml_node bookmark = entryOf(document.document_element(), "bookmark", "href", href, made);
    // The time of adding is written only for a new bookmark; the two stamps below change on every
    // call.
    if (made)
        bookmark.append_attribute("added") = now.c_str();
    setAttribute(bookmark, "modified", now);
    setAttribute(bookmark, "visited", now);

    pugi::xml_node metadata = childElement(childElement(bookmark, "info"), "metadata");
    setAttribute(metadata, "owner", "http://freedesktop.org");
    setAttribute(childElement(metadata, "mime:mime-type"), "type", "application/x-velmora-lrm");
    // The flag is set anew here: the bookmark may exist from another program while this program's
    // record in it does not.
    pugi::xml_node application = entryOf(childElement(metadata, "bookmark:applications"),
                                         "bookmark:application", "name", kApplicationName, made);
    if (made)
        application.append_attribute("exec") = "'velmora %u'";
    setAttribute(application, "modified", now);
    // A missing count reads as 0, so the first call writes 1 and the next one 2.
    setAttribute(application, "count", std::to_string(application.attribute("count").as_int() + 1));

    // Written whole or not at all: the list is shared with every program.
    std::ostringstream text;
    // The text is complete in memory before the writer is opened on the list.
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    try {
        AtomicFileWriter out(listPath);
        out.device().write(text.str().data(), qint64(text.str().size()));
        out.commit();
    } catch (const Error&) {
        return false;
    }
    return true;
}

} // namespace velmora
