#pragma once

#include "batch/form_record.h"

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

template <typename T> class QFutureWatcher;

namespace velmora {

/// The forms of one folder as the folder view lists them: a row per LRM
/// file in the folder's agenda order, with the columns of SummaryColumn.
/// Rows appear at once with their file's name; their records are read on
/// worker threads (photos not read) and fill in as they come. The model
/// follows the folder: a form saved, added, renamed or removed shows at once.
class FolderFormsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// The MIME type of dragged rows: their file names, one a line.
    static inline const QString kRowsMimeType = QStringLiteral("application/x-velmora-form-names");

    /// Lists `folder` (rows come once it is listed); throws velmora::Error
    /// when it cannot be read.
    explicit FolderFormsModel(const QString& folder, QObject* parent = nullptr);
    ~FolderFormsModel() override;

    QString folder() const { return folder_; }

    /// With subfolders, their forms are listed too (as "sub/name.lrm").
    bool recursive() const { return recursive_; }
    void setRecursive(bool recursive);

    /// Lists the folder afresh, on a worker thread: once it is listed, rows
    /// of forms that are gone leave, new forms come in at their place in the
    /// agenda order, forms changed since they were read are read again. A
    /// folder that is gone or cannot be read leaves no rows.
    void refresh();

    /// The record of a row; only its path and label until it has been read.
    const FormRecord& record(int row) const { return rows_[std::size_t(row)].record; }
    bool isRead(int row) const { return rows_[std::size_t(row)].read; }
    /// The row of the form that the folder knows as `name` (its label), or -1.
    int rowOf(const QString& name) const { return rowByName_.value(name, -1); }
    /// The forms' labels in agenda order.
    QStringList names() const;

    /// The rows whose records have been read, of rowCount().
    int readCount() const { return readCount_; }
    /// While the folder is being listed, or rows are unread.
    bool isReading() const { return listing_ || readCount_ < rowCount(); }

    /// Puts the forms named `moved`, in their order, before the form named
    /// `before` (after the last one when empty; before the next form that
    /// stays when it is one of `moved`), and keeps the new order in
    /// the folder's agenda order file. Throws velmora::Error when that file
    /// cannot be written; the rows keep their new order.
    void moveForms(const QStringList& moved, const QString& before);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

signals:
    /// Records were read: `read` of `total` rows are.
    void readProgress(int read, int total);

private:
    struct Row {
        FormRecord record;
        bool read = false;
        quint64 request = 0; // the read whose result this row waits for
    };
    struct ReadRequest {
        quint64 id;
        QString path;
        QString name;
    };
    struct ReadResult {
        quint64 request;
        FormRecord record;
    };
    using ReadResults = std::vector<ReadResult>;

    struct KnownForm {
        QString label;
        QString path;
        QDateTime modified;
    };
    struct Listing {
        QStringList names;     // in agenda order
        QSet<QString> changed; // labels of the known forms changed since they were read
        std::optional<QString> error;
        // On a first listing, a row for every name, and the rows by name.
        std::vector<Row> rows;
        QHash<QString, int> rowByName;
    };

    static Listing listForms(const QString& folder, bool recursive, const std::vector<KnownForm>& known,
                             bool firstListing);
    static QString formPath(const QString& folder, const QString& name);

    void takeListing(Listing listing);
    void keepListedRows(const QStringList& listed);
    QList<QList<ReadRequest>> readingRequests(const std::vector<int>& rows);
    void startReading(QList<QList<ReadRequest>> chunks);
    void takeResults(QFutureWatcher<ReadResults>* reading, int begin, int end);
    void showReadRows();
    void reindex();
    void watchFolder();
    void watchSomeFiles();
    QString pathOf(const QString& name) const;
    Row unreadRow(const QString& name) const;

    QString folder_;
    bool recursive_ = false;
    std::vector<Row> rows_;
    QHash<QString, int> rowByName_;
    int readCount_ = 0;
    quint64 lastRequest_ = 0;
    QFutureWatcher<Listing>* listing_ = nullptr;         // a child of the model, while the folder is listed
    bool relist_ = false;                                // refresh() was called while listing
    std::vector<QFutureWatcher<ReadResults>*> readings_; // children of the model, until they finish
    QFileSystemWatcher folderWatcher_;
    // The forms' files, a thousand a watcher: a watcher checks each path it
    // is given against all it has, and each takes one of the system's few
    // inotify instances.
    std::vector<std::unique_ptr<QFileSystemWatcher>> fileWatchers_;
    QStringList unwatchedFiles_; // to be given to a watcher
    QTimer watchTimer_;
    QTimer refreshTimer_; // gathers the watcher's bursts of changes into one refresh
    // Records read are shown a few times a second, not one repaint each.
    QTimer showTimer_;
    int unshownFirst_ = -1;
    int unshownLast_ = -1;
};

} // namespace velmora
