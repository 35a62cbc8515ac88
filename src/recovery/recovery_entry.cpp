/*
 * Keeps a form's unsaved state in a folder of its own and loads it back. Each write puts the
 * record, and the photo where needed, under a new generation number, then replaces entry.json,
 * which names that generation, and only then removes the older files. Until entry.json is
 * replaced, the former state stays the valid one. Loading starts from the metadata, reads the
 * record it names, lays the separately kept texts over it and finds the photo last.
 */
#include "recovery/recovery_entry.h"

#include "base/error.h"
#include "document/field_limits.h"
#include "document/field_table.h"
#include "document/lrm_file.h"
#include "files/atomic_save.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace velmora {
namespace {

const QString kMetadataName = QStringLiteral("entry.json");
/// The metadata holds the texts beyond their fields' limits as well.
constexpr qint64 kMaxMetadataBytes = 64 * 1024 * 1024;

// Generation 3 is stored as "3.lrm"; nextGeneration reads the number back from the part before the
// first dot.
QString recordPath(const QString& folder, qint64 generation)
{
    return folder + u'/' + QString::number(generation) + QStringLiteral(".lrm");
}

// The photo file of the record: the name any form reader looks for.
QString photoPath(const QString& folder, qint64 generation)
{
    return photoFilePath(recordPath(folder, generation));
}

QString editModeName(EditMode mode)
{
    switch (mode) {
    case EditMode::None:
        return QStringLiteral("none");
    case EditMode::Add:
        return QStringLiteral("add");
    case EditMode::Edit:
        return QStringLiteral("edit");
    }
    // Reached only by a value outside the enumerators; infoFrom refuses the empty name as an
    // unknown mode.
    return {};
}

// Base64, because JSON strings hold Unicode and GBK bytes would not come through unchanged.
QByteArray bytesOf(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size())).toBase64();
}

// A value that is missing or not a string gives an empty text.
GbkString textOf(const QJsonValue& value)
{
    const QByteArray bytes = QByteArray::fromBase64(value.toString().toLatin1());
    return GbkString(bytes.constData(), std::size_t(bytes.size()));
}

// Never returns: callers go on after it as if their check had passed, with no return of their own.
[[noreturn]] void damaged(const QString& folder, const QString& reason)
{
    throw DamagedFileError(
        QStringLiteral("恢复文件 %1 已损坏：%2").arg(displayPath(folder), reason).toStdString());
}

QJsonObject readMetadata(const QString& folder)
{
    const CappedRead read = readFileCapped(folder + u'/' + kMetadataName, kMaxMetadataBytes);
    if (!read.ok())
        damaged(folder,
                read.status == CappedRead::Status::TooLarge ? QStringLiteral("文件太大") : read.errorString);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
    // Invalid JSON gives a null document, so this one test refuses it along with a top-level
    // array.
    if (!document.isObject())
        damaged(folder, error.errorString());
    return document.object();
}

qint64 generationOf(const QString& folder, const QJsonObject& metadata)
{
    // toInteger() gives 0 for a missing or non-numeric value, so the test below refuses those too.
    const qint64 generation = metadata.value(QStringLiteral("generation")).toInteger();
    if (generation <= 0)
        damaged(folder, QStringLiteral("没有内容的编号"));
    return generation;
}

// The generation after every one the folder holds files of, finished or not.
qint64 nextGeneration(const QString& folder)
{
    // With "3.lrm" and "4.lrm" in the folder the result is 5. "entry.json" counts as 0, since
    // "entry" is no number, and an empty folder gives 1, the lowest number generationOf accepts.
    qint64 last = 0;
    for (const QString& name : folderEntries(folder))
        last = std::max(last, name.section(u'.', 0, 0).toLongLong());
    return last + 1;
}

// The photo as the form's own photo file holds it now, if that is the one.
bool photoIsTheFormsOwn(const Form& form)
{
    const std::optional<Photo>& photo = form.photo();
    if (!photo || photo->bytes.isEmpty() || form.state.fileName.isEmpty())
        return false;
    // Compared byte by byte with the file as it is now. If it cannot be read or has changed, the
    // answer is false and the entry stores its own copy.
    const CappedRead own = readFileCapped(formPhotoFile(form.state.fileName), kMaxPhotoFileBytes);
    return own.ok() && own.bytes == photo->bytes;
}

std::optional<Photo> photoFrom(const QByteArray& bytes)
{
    std::optional<Photo> photo;
    loadPhotoFromStream(std::string_view(bytes.constData(), std::size_t(bytes.size())), photo);
    return photo;
}

RecoveryEntryInfo infoFrom(const QString& folder, const QJsonObject& metadata)
{
    // Called for its check alone: an entry without a valid generation is refused here, before
    // anyone tries to load it.
    generationOf(folder, metadata);
    RecoveryEntryInfo info;
    info.folder = folder;
    const QString mode = metadata.value(QStringLiteral("editMode")).toString();
    if (mode == u"none")
        info.editMode = EditMode::None;
    else if (mode == u"edit")
        info.editMode = EditMode::Edit;
    else if (mode == u"add")
        info.editMode = EditMode::Add;
    else
        damaged(folder, QStringLiteral("未知的编辑状态"));
    // The path is kept as base64 of its native bytes, which need not be valid Unicode.
    const QByteArray path =
        QByteArray::fromBase64(metadata.value(QStringLiteral("form")).toString().toLatin1());
    info.formPath = pathFromNative(std::string_view(path.constData(), std::size_t(path.size())));
    info.changedAt =
        QDateTime::fromString(metadata.value(QStringLiteral("changed")).toString(), Qt::ISODateWithMs);
    if (!info.changedAt.isValid())
        damaged(folder, QStringLiteral("没有修改时间"));
    info.processId = metadata.value(QStringLiteral("processId")).toInteger();
    return info;
}

} // namespace

// Copies the texts, photo and state into a MemoryForm, so that the write can run on another thread
// while the form goes on changing.
RecoverySnapshot takeRecoverySnapshot(const Form& form, const QDateTime& changedAt)
{
    RecoverySnapshot snapshot{MemoryForm(), changedAt};
    for (const FieldSpec& field : textFields())
        snapshot.form.setText(field.control, form.text(field.control));
    snapshot.form.setPhoto(form.photo()); // the picture's data is shared, not copied
    snapshot.form.state = form.state;
    return snapshot;
}

void writeRecoveryEntry(const QString& folder, const RecoverySnapshot& snapshot, qint64 processId)
{
    createFolders(folder, FolderAccess::OwnerOnly);
    const Form& form = snapshot.form;
    // A number no file here uses yet, so the write cannot touch the files the present metadata
    // points to.
    const qint64 generation = nextGeneration(folder);

    // A text beyond its field's limit would make the record unreadable: the
    // record leaves it out and the metadata keeps it.
    QJsonObject exactTexts;
    // A second copy, since over-long texts are emptied in it while the comparison further down
    // needs the originals.
    MemoryForm recorded = snapshot.form;
    for (const FieldSpec& field : textFields()) {
        const GbkString text = form.text(field.control);
        if (fieldLengthFault(field.control, text)) {
            exactTexts.insert(QString::fromUtf8(field.control), QString::fromLatin1(bytesOf(text)));
            recorded.setText(field.control, {});
        }
    }
    const GbkString record = buildLrmRecord(recorded) + "\r\n";
    std::vector<FileContent> files{
        {recordPath(folder, generation), QByteArray(record.data(), qsizetype(record.size()))}};
    // "none", "file" for a photo identical to the form's own photo file, which is not stored
    // again, or "entry" for a copy kept in this folder.
    QString photoSource = QStringLiteral("none");
    if (const std::optional<Photo>& photo = form.photo()) {
        photoSource = photoIsTheFormsOwn(form) ? QStringLiteral("file") : QStringLiteral("entry");
        if (photoSource == u"entry")
            files.push_back({photoPath(folder, generation), photo->bytes});
    }
    // Must come before the metadata is saved: entry.json may only name a generation whose files
    // are already on the disk.
    saveFilesAtomically(files);

    // What the record, read back from the disk, does not give as it was.
    MemoryForm readBack;
    try {
        loadLrmTexts(readBack, files.front().path);
    } catch (const Error&) {
        // every text then differs and is kept below
    }
    // Catches texts that the record format changes on the way. Those already kept for their length
    // are skipped; the rest are compared with the original and kept where they differ.
    for (const FieldSpec& field : textFields()) {
        const GbkString text = form.text(field.control);
        const QString name = QString::fromUtf8(field.control);
        if (!exactTexts.contains(name) && readBack.text(field.control) != text)
            exactTexts.insert(name, QString::fromLatin1(bytesOf(text)));
    }

    // The names and formats here are what infoFrom and loadRecoveryEntry expect; change them
    // together.
    const QJsonObject metadata{
        {QStringLiteral("generation"), generation},
        {QStringLiteral("processId"), processId},
        {QStringLiteral("changed"), snapshot.changedAt.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("editMode"), editModeName(form.state.editMode)},
        {QStringLiteral("form"), QString::fromLatin1(nativePath(form.state.fileName).toBase64())},
        {QStringLiteral("photo"), photoSource},
        {QStringLiteral("texts"), exactTexts},
    };
    const QByteArray bytes = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    try {
        // Thrown inside the try block so that this case, too, removes the new generation's files.
        if (bytes.size() > kMaxMetadataBytes)
            throw WriteError(QStringLiteral("表的内容太多，无法保存恢复文件").toStdString());
        saveFilesAtomically({{folder + u'/' + kMetadataName, bytes}}); // the new state is whole from here
    } catch (const WriteError&) {
        // Without its metadata the new state is no state: the folder is left
        // as the former write left it.
        for (const FileContent& file : files)
            removeTree(file.path);
        throw;
    }

    // The photo's name may stand here without a file; the list only says what to spare.
    const QStringList current{files.front().path.section(u'/', -1),
                              photoPath(folder, generation).section(u'/', -1), kMetadataName};
    // Clears former generations and leftovers of interrupted writes. Everything else in the folder
    // goes too, so it must hold nothing but this entry.
    for (const QString& name : folderEntries(folder))
        if (!current.contains(name))
            removeTree(folder + u'/' + name);
}

// A folder whose first write never reached the metadata has no state, even if record files lie in
// it.
bool recoveryEntryHasState(const QString& folder)
{
    return fileStatus(folder + u'/' + kMetadataName).exists();
}

RecoveryEntryInfo readRecoveryEntryInfo(const QString& folder)
{
    return infoFrom(folder, readMetadata(folder));
}

// The form is filled step by step, so an error thrown after the record is read leaves it partly
// loaded.
void loadRecoveryEntry(const QString& folder, Form& form)
{
    const QJsonObject metadata = readMetadata(folder);
    const RecoveryEntryInfo info = infoFrom(folder, metadata);
    const qint64 generation = generationOf(folder, metadata);
    try {
        loadLrmTexts(form, recordPath(folder, generation));
    } catch (const Error& error) {
        damaged(folder, QString::fromUtf8(error.what()));
    }
    // Applied after the record, because these texts replace what it holds empty or altered.
    const QJsonObject texts = metadata.value(QStringLiteral("texts")).toObject();
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        const std::string control = text.key().toStdString();
        // Only names from the field table reach setText.
        if (!textFieldIndex(control))
            damaged(folder, QStringLiteral("未知的项目 %1").arg(text.key()));
        form.setText(control, textOf(text.value()));
    }

    const QString photoSource = metadata.value(QStringLiteral("photo")).toString();
    // A photo stored in the entry must be readable, or the entry counts as damaged; there is no
    // other copy to rely on.
    if (photoSource == u"entry") {
        const CappedRead read = readFileCapped(photoPath(folder, generation), kMaxPhotoFileBytes);
        std::optional<Photo> photo;
        try {
            if (read.ok())
                photo = photoFrom(read.bytes);
        } catch (const Error&) {
        }
        if (!photo)
            damaged(folder, QStringLiteral("照片无法读取"));
        form.setPhoto(std::move(photo));
    } else if (photoSource == u"file") {
        // The photo was the form's own: it is read from there as loading does.
        std::optional<Photo> photo;
        // Here a failure is no damage: the file belongs to the form and may be gone by now, and
        // the form is then loaded without a photo.
        try {
            photo = photoFrom(readFileCapped(formPhotoFile(info.formPath), kMaxPhotoFileBytes).bytes);
        } catch (const Error&) {
        }
        form.setPhoto(std::move(photo));
    } else if (photoSource == u"none") {
        form.setPhoto(std::nullopt);
    } else {
        damaged(folder, QStringLiteral("未知的照片来源"));
    }
    // Set after the last check, so a damaged entry does not get this far.
    form.state.editMode = info.editMode;
    form.state.fileName = info.formPath;
}

} // namespace velmora
