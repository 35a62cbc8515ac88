#include "app/folder/folder_forms_model.h"

#include "app/folder/pool_work.h"

#include "base/error.h"
#include "batch/form_list.h"
#include "files/file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeData>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <utility>

namespace velmora {

namespace {

// Long enough to take a save's temporary file and rename as one change.
constexpr int kRefreshDelayMs = 50;

constexpr qsizetype kFilesPerWatcher = 1024;

constexpr int kShowIntervalMs = 100;

constexpr qsizetype kFormsPerTask = 32;

// A frame.
constexpr int kReadingDelayMs = 16;

// More new forms than this come in by one reset of the model, not one
// insertion each (which keeps the selection but costs a pass of the table).
constexpr qsizetype kInsertedOneByOne = 64;

QStringList watchedPaths(const QFileSystemWatcher& watcher)
{
    return watcher.files() + watcher.directories();
}

// Folders are listed and forms read in pools of their own: Qt draws large
// areas with the threads of its global pool, and the window would wait on
// them behind thousands of forms; and a reading keeps its pool's threads
// until every form is read, which a listing must not wait for.
QThreadPool& listingPool()
{
    static QThreadPool pool;
    return pool;
}

QThreadPool& readingPool()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

FolderFormsModel::FolderFormsModel(const QString& folder, QObject* parent)
    : QAbstractTableModel(parent), folder_(QDir(folder).absolutePath())
{
    checkFolderReadable(folder_);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &FolderFormsModel::refresh);
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowIntervalMs);
    connect(&showTimer_, &QTimer::timeout, this, &FolderFormsModel::showReadRows);
    watchTimer_.setSingleShot(true);
    connect(&watchTimer_, &QTimer::timeout, this, &FolderFormsModel::watchSomeFiles);
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, &refreshTimer_,
            qOverload<>(&QTimer::start));
    refresh();
}

FolderFormsModel::~FolderFormsModel()
{
    if (listing_)
        listing_->waitForFinished();
    for (QFutureWatcher<ReadResults>* reading : readings_) {
        reading->cancel();
        reading->waitForFinished();
    }
}

void FolderFormsModel::setRecursive(bool recursive)
{
    if (recursive == recursive_)
        return;
    recursive_ = recursive;
    refresh();
}

QString FolderFormsModel::pathOf(const QString& name) const
{
    return formPath(folder_, name);
}

// As QDir::filePath, without a QDir for each of thousands of forms.
QString FolderFormsModel::formPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

FolderFormsModel::Row FolderFormsModel::unreadRow(const QString& name) const
{
    Row row;
    row.record.path = pathOf(name);
    row.record.label = name;
    return row;
}

FolderFormsModel::Listing FolderFormsModel::listForms(const QString& folder, bool recursive,
                                                      const std::vector<KnownForm>& known, bool firstListing)
{
    Listing listing;
    try {
        // listFolderForms in its two steps: a first listing's rows are made
        // on another thread while the forms are put in order, since the
        // memory of thousands of records takes the system milliseconds to
        // give; the window's thread only takes them.
        const QStringList files = listFolderFiles(folder, u".lrm", recursive);
        std::future<std::vector<Row>> blankRows;
        if (firstListing)
            blankRows = std::async(std::launch::async,
                                   [count = std::size_t(files.size())] { return std::vector<Row>(count); });
        listing.names = applyAgendaOrder(files, readAgendaOrder(folder));
        if (firstListing) {
            listing.rows = blankRows.get();
            listing.rowByName.reserve(listing.names.size());
            for (qsizetype row = 0; row < listing.names.size(); ++row) {
                FormRecord& record = listing.rows[std::size_t(row)].record;
                record.label = listing.names[row];
                record.path = formPath(folder, record.label);
                listing.rowByName.insert(record.label, int(row));
            }
        }
    } catch (const Error& error) {
        listing.error = QString::fromUtf8(error.what());
        return listing;
    }
    for (const KnownForm& form : known)
        if (QFileInfo(form.path).lastModified() != form.modified)
            listing.changed.insert(form.label);
    return listing;
}

void FolderFormsModel::refresh()
{
    if (listing_) {
        relist_ = true; // what is being listed may be out of date already
        return;
    }
    // The folder is listed, sorted and its read forms' times compared on a
    // worker thread: thousands of forms take longer than a frame.
    std::vector<KnownForm> known;
    for (const Row& row : rows_)
        if (row.read)
            known.push_back({row.record.label, row.record.path, row.record.modified});
    listing_ = new QFutureWatcher<Listing>(this);
    connect(listing_, &QFutureWatcherBase::finished, this, [this] {
        Listing listing = listing_->future().takeResult();
        listing_->deleteLater();
        listing_ = nullptr;
        if (std::exchange(relist_, false))
            refresh();
        else
            takeListing(std::move(listing));
    });
    listing_->setFuture(runOnPool(
        listingPool(), [folder = folder_, recursive = recursive_, known = std::move(known),
                        first = rows_.empty()] { return listForms(folder, recursive, known, first); }));
    // The folder is watched while it is listed: watching it takes the system
    // milliseconds for thousands of forms (it marks every entry it holds), a
    // wait the listing need not add to.
    if (!folderWatcher_.directories().contains(folder_) &&
        fileStatus(folder_).kind == FileStatus::Kind::Folder)
        folderWatcher_.addPath(folder_);
}

void FolderFormsModel::takeListing(Listing listing)
{
    if (listing.error) {
        // The folder is gone or unreadable: so are its forms.
        beginResetModel();
        rows_.clear();
        readCount_ = 0;
        reindex();
        endResetModel();
        showReadRows();
        return;
    }
    const QStringList& listed = listing.names;
    showReadRows(); // while the rows still stand where they were read

    if (!rows_.empty()) {
        keepListedRows(listed);
    } else if (!listing.rows.empty()) {
        beginResetModel();
        rows_ = std::move(listing.rows);
        rowByName_ = std::move(listing.rowByName);
        endResetModel();
    }

    // New forms come in where the agenda order puts them.
    if (listed.size() - rowCount() > kInsertedOneByOne) {
        beginResetModel();
        std::vector<Row> merged;
        merged.reserve(std::size_t(listed.size()));
        for (const QString& name : listed) {
            const int row = rowOf(name);
            merged.push_back(row < 0 ? unreadRow(name) : std::move(rows_[std::size_t(row)]));
        }
        rows_ = std::move(merged);
        reindex();
        endResetModel();
    }
    bool inserted = false;
    for (int row = 0; row < int(listed.size()); ++row) {
        const QString& name = listed[row];
        if (row < rowCount() && rows_[std::size_t(row)].record.label == name)
            continue;
        beginInsertRows({}, row, row);
        rows_.insert(rows_.begin() + row, unreadRow(name));
        endInsertRows();
        inserted = true;
    }
    if (inserted)
        reindex();

    // Forms read before their last change are read again; the old record
    // shows until the new one comes.
    std::vector<int> toRead;
    for (int row = 0; row < rowCount(); ++row) {
        const Row& entry = rows_[std::size_t(row)];
        if (entry.request == 0 || (entry.read && listing.changed.contains(entry.record.label)))
            toRead.push_back(row);
    }
    // The threads start a frame later, so that the rows just listed are
    // drawn first: thousands of forms read at once take every core, and the
    // results' lock.
    QTimer::singleShot(kReadingDelayMs, this, [this, chunks = readingRequests(toRead)]() mutable {
        startReading(std::move(chunks));
    });
    watchFolder();
    emit readProgress(readCount_, rowCount());
}

// Rows of forms that are gone leave, from the bottom up; rows that stay
// keep their order unless the order file now says otherwise.
void FolderFormsModel::keepListedRows(const QStringList& listed)
{
    const QSet<QString> kept(listed.cbegin(), listed.cend());
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (kept.contains(rows_[std::size_t(row)].record.label))
            continue;
        beginRemoveRows({}, row, row);
        readCount_ -= rows_[std::size_t(row)].read ? 1 : 0;
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
    reindex();

    QStringList staying;
    for (const QString& name : listed)
        if (rowByName_.contains(name))
            staying << name;
    if (staying == names())
        return;
    beginResetModel();
    std::vector<Row> reordered;
    for (const QString& name : staying)
        reordered.push_back(std::move(rows_[std::size_t(rowByName_[name])]));
    rows_ = std::move(reordered);
    reindex();
    endResetModel();
}

void FolderFormsModel::watchFolder()
{
    QStringList folders{folder_};
    if (recursive_) {
        QDirIterator below(folder_, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (below.hasNext())
            folders << below.next();
    }
    // Only the folders that came or went: the folder itself was watched
    // while it was listed.
    const QStringList watchedFolders = watchedPaths(folderWatcher_);
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    const QSet<QString> had(watchedFolders.cbegin(), watchedFolders.cend());
    if (const QSet<QString> gone = had - wanted; !gone.isEmpty())
        folderWatcher_.removePaths(gone.values());
    if (const QSet<QString> added = wanted - had; !added.isEmpty())
        folderWatcher_.addPaths(added.values());

    // Files too: a form rewritten in place changes no folder. A watcher
    // lets go of a file that is replaced, so the set is compared afresh.
    QStringList files;
    for (const Row& row : rows_)
        files << row.record.path;
    QStringList watched = unwatchedFiles_;
    for (const auto& watcher : fileWatchers_)
        watched += watcher->files();
    if (watched.size() == files.size() &&
        QSet<QString>(watched.cbegin(), watched.cend()) == QSet<QString>(files.cbegin(), files.cend()))
        return;
    fileWatchers_.clear();
    unwatchedFiles_ = files;
    watchTimer_.start(kReadingDelayMs); // as the reading, once the rows are drawn
}

// A thousand files take the system a few milliseconds to watch: they are
// given a thousand an event loop's turn, so the window never waits long.
void FolderFormsModel::watchSomeFiles()
{
    if (unwatchedFiles_.isEmpty())
        return;
    auto watcher = std::make_unique<QFileSystemWatcher>();
    watcher->addPaths(unwatchedFiles_.first(std::min(kFilesPerWatcher, unwatchedFiles_.size())));
    unwatchedFiles_.remove(0, std::min(kFilesPerWatcher, unwatchedFiles_.size()));
    // What the system cannot watch stays unwatched.
    connect(watcher.get(), &QFileSystemWatcher::fileChanged, &refreshTimer_, qOverload<>(&QTimer::start));
    fileWatchers_.push_back(std::move(watcher));
    if (!unwatchedFiles_.isEmpty())
        watchTimer_.start(0);
}

// The rows are marked as waiting for their reads at once: a listing that
// comes meanwhile does not read them again.
QList<QList<FolderFormsModel::ReadRequest>> FolderFormsModel::readingRequests(const std::vector<int>& rows)
{
    // Handed to the threads a few dozen at a time: one at a time, the
    // threads and the window take turns at the results' lock.
    QList<QList<ReadRequest>> chunks;
    for (int row : rows) {
        Row& entry = rows_[std::size_t(row)];
        entry.request = ++lastRequest_;
        if (chunks.isEmpty() || chunks.last().size() == kFormsPerTask)
            chunks.append(QList<ReadRequest>());
        chunks.last().append({entry.request, entry.record.path, entry.record.label});
    }
    return chunks;
}

void FolderFormsModel::startReading(QList<QList<ReadRequest>> chunks)
{
    if (chunks.isEmpty())
        return;
    auto* watcher = new QFutureWatcher<ReadResults>(this);
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this,
            [this, watcher](int begin, int end) { takeResults(watcher, begin, end); });
    // Deleted later: the watcher is still in its own signal.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        std::erase(readings_, watcher);
        watcher->deleteLater();
    });
    const qsizetype count = chunks.size();
    watcher->setFuture(mapOnPool(readingPool(), count, [chunks = std::move(chunks)](qsizetype i) {
        ReadResults results;
        results.reserve(std::size_t(chunks[i].size()));
        for (const ReadRequest& request : chunks[i]) {
            results.push_back({request.id, readFormRecord(request.path)});
            results.back().record.label = request.name;
        }
        return results;
    }));
    readings_.push_back(watcher);
}

void FolderFormsModel::takeResults(QFutureWatcher<ReadResults>* reading, int begin, int end)
{
    for (int i = begin; i < end; ++i) {
        for (ReadResult& result : reading->resultAt(i)) {
            const int row = rowOf(result.record.label);
            if (row < 0 || rows_[std::size_t(row)].request != result.request)
                continue; // gone, or read again since
            Row& entry = rows_[std::size_t(row)];
            readCount_ += entry.read ? 0 : 1;
            entry.record = std::move(result.record);
            entry.read = true;
            unshownFirst_ = unshownFirst_ < 0 ? row : std::min(unshownFirst_, row);
            unshownLast_ = std::max(unshownLast_, row);
        }
    }
    if (!isReading())
        showReadRows();
    else if (!showTimer_.isActive())
        showTimer_.start();
}

void FolderFormsModel::showReadRows()
{
    showTimer_.stop();
    if (unshownFirst_ >= 0 && unshownLast_ < rowCount())
        emit dataChanged(index(unshownFirst_, 0), index(unshownLast_, kSummaryColumnCount - 1));
    unshownFirst_ = unshownLast_ = -1;
    emit readProgress(readCount_, rowCount());
}

void FolderFormsModel::reindex()
{
    rowByName_.clear();
    rowByName_.reserve(qsizetype(rows_.size()));
    for (int row = 0; row < rowCount(); ++row)
        rowByName_.insert(rows_[std::size_t(row)].record.label, row);
}

QStringList FolderFormsModel::names() const
{
    QStringList names;
    names.reserve(rowCount());
    for (const Row& row : rows_)
        names << row.record.label;
    return names;
}

void FolderFormsModel::moveForms(const QStringList& moved, const QString& before)
{
    showReadRows();
    const QSet<QString> moving(moved.cbegin(), moved.cend());
    // Dropped onto a moved form: before the first form after it that stays.
    QString target = before;
    for (int row = rowOf(before); row >= 0 && row < rowCount() && moving.contains(target); ++row)
        target = row + 1 < rowCount() ? rows_[std::size_t(row + 1)].record.label : QString();
    std::vector<Row> staying;
    std::vector<Row> taken;
    for (Row& row : rows_)
        (moving.contains(row.record.label) ? taken : staying).push_back(std::move(row));
    if (taken.empty())
        return;
    auto at = std::ranges::find_if(staying, [&](const Row& row) { return row.record.label == target; });
    const int insertAt = int(at - staying.begin());

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> oldRows;
    for (const QModelIndex& index : persistent)
        oldRows.push_back(index.row());
    const QStringList oldNames = names();
    staying.insert(staying.begin() + insertAt, std::make_move_iterator(taken.begin()),
                   std::make_move_iterator(taken.end()));
    rows_ = std::move(staying);
    reindex();
    QModelIndexList updated;
    for (qsizetype i = 0; i < persistent.size(); ++i)
        updated << index(rowOf(oldNames[oldRows[std::size_t(i)]]), persistent[i].column());
    changePersistentIndexList(persistent, updated);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    // Forms of the order file that are not listed now (in a subfolder while
    // subfolders are not shown) keep their places after those listed.
    QStringList order = names();
    for (const QString& name : readAgendaOrder(folder_))
        if (!rowByName_.contains(name))
            order << name;
    writeAgendaOrder(folder_, order);
}

int FolderFormsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int FolderFormsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSummaryColumnCount;
}

QVariant FolderFormsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    const auto column = SummaryColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return summaryText(row.record, column, index.row() + 1);
    case Qt::ToolTipRole:
        if (column == SummaryColumn::ResumeCheck || column == SummaryColumn::File)
            return QDir::toNativeSeparators(row.record.path) + u'\n' + row.record.resumeCheckText();
        return {};
    case Qt::TextAlignmentRole:
        if (column == SummaryColumn::Number || column == SummaryColumn::Age)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FolderFormsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section >= 0 && section < kSummaryColumnCount ? summaryColumnHead(SummaryColumn(section))
                                                             : QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FolderFormsModel::flags(const QModelIndex& index) const
{
    // Rows are dropped between rows, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList FolderFormsModel::mimeTypes() const
{
    return {kRowsMimeType};
}

QMimeData* FolderFormsModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        rows.push_back(index.row());
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList names;
    for (int row : rows)
        names << rows_[std::size_t(row)].record.label;
    auto* data = new QMimeData;
    data->setData(kRowsMimeType, names.join(u'\n').toUtf8());
    return data;
}

} // namespace velmora
