#include "document/form_document.h"

#include "base/gbk.h"
#include "document/field_table.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

// Second and later lines of a resume paragraph start 108 points (144 pixels
// at 96 dpi) right of its first line, under the text after the dates.
constexpr int kResumeHangingIndent = 144;

// Text documents hold lines joined by LF; forms by CR LF.
QString toDocumentText(std::string_view text)
{
    QString unicode = gbk::toUnicode(text);
    unicode.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unicode.replace(u'\r', u'\n');
    return unicode;
}

GbkString fromDocumentText(QString text)
{
    text.replace(u'\n', QStringLiteral("\r\n"));
    return gbk::fromUnicode(text);
}

QTextBlockFormat hangingIndent()
{
    QTextBlockFormat format;
    format.setLeftMargin(kResumeHangingIndent);
    format.setTextIndent(-kResumeHangingIndent);
    return format;
}

bool hangs(const QTextBlock& block)
{
    return block.blockFormat().leftMargin() == kResumeHangingIndent &&
           block.blockFormat().textIndent() == -kResumeHangingIndent;
}

} // namespace

FormDocument::FormDocument(QObject* parent) : QObject(parent)
{
    for (const FieldSpec& field : textFields()) {
        auto text = std::make_unique<QTextDocument>();
        // Each field's undo stack knows whether its text is the saved one.
        connect(text.get(), &QTextDocument::modificationChanged, this, &FormDocument::updateModified);
        connect(text.get(), &QTextDocument::contentsChanged, this, [this, control = field.control] {
            emit textChanged(control);
            emit contentsChanged();
        });
        texts_.push_back(std::move(text));
    }
    QTextDocument* resume = textDocument("MemJianLi");
    QTextCursor cursor(resume);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(hangingIndent());
    connect(resume, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepResumeHanging(position, added); });
    startHistory();
}

FormDocument::~FormDocument() = default;

QTextDocument* FormDocument::textDocument(std::string_view control) const
{
    const auto index = textFieldIndex(control);
    if (!index)
        throw std::invalid_argument("no text control named " + std::string(control));
    return texts_[*index].get();
}

GbkString FormDocument::text(std::string_view control) const
{
    return fromDocumentText(textDocument(control)->toPlainText());
}

void FormDocument::setText(std::string_view control, std::string_view text)
{
    QTextDocument* document = textDocument(control);
    const QString unicode = toDocumentText(text);
    if (document->toPlainText() == unicode)
        return;
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(unicode);
}

void FormDocument::setPhoto(std::optional<Photo> photo)
{
    photoUndo_.push_back(std::move(photo_));
    photoRedo_.clear();
    if (savedPhotoStep_ && *savedPhotoStep_ > photoStep_)
        savedPhotoStep_.reset();
    ++photoStep_;
    showPhoto(std::move(photo));
}

void FormDocument::undoPhoto()
{
    stepPhoto(photoUndo_, photoRedo_, -1);
}

void FormDocument::redoPhoto()
{
    stepPhoto(photoRedo_, photoUndo_, +1);
}

// Brings back the latest photo of `from` and keeps the one it replaces on
// `to`, for the step back again.
void FormDocument::stepPhoto(std::vector<std::optional<Photo>>& from, std::vector<std::optional<Photo>>& to,
                             int step)
{
    if (from.empty())
        return;
    std::optional<Photo> brought = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(photo_));
    photoStep_ += step;
    showPhoto(std::move(brought));
}

void FormDocument::showPhoto(std::optional<Photo> photo)
{
    photo_ = std::move(photo);
    emit photoChanged();
    emit contentsChanged();
    updateModified();
}

void FormDocument::setCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    emit captionChanged(caption_);
}

// Every paragraph of the resume hangs, however it was made: typed, pasted,
// or left behind by a deletion that took the indent with it. The indent
// joins the edit that made the paragraph, so that undo takes both back.
void FormDocument::keepResumeHanging(int position, int added)
{
    QTextDocument* document = textDocument("MemJianLi");
    const QTextBlock last = document->findBlock(position + added);
    QTextCursor cursor(document);
    bool editing = false;
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        if (!hangs(block)) {
            if (!editing)
                cursor.joinPreviousEditBlock();
            editing = true;
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(hangingIndent());
        }
        if (block == last)
            break;
    }
    if (editing)
        cursor.endEditBlock();
}

void FormDocument::rewriteResume(GbkString (*rewrite)(std::string_view))
{
    const GbkString before = text("MemJianLi");
    const GbkString after = rewrite(before);
    if (after == before)
        return;
    // The inserted lines take the format of the block they go into, so the
    // hanging indent stays.
    QTextCursor cursor(textDocument("MemJianLi"));
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(toDocumentText(after));
    cursor.endEditBlock();
}

GbkString FormDocument::today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}

void FormDocument::startBlank()
{
    state.todayText = today();
    state.editMode = EditMode::Add;
    state.fileName.clear();
    setCaption(QStringLiteral("新任免表"));
    noteStateChange();
    startHistory();
}

LrmLoadReport FormDocument::load(const QString& path)
{
    state.todayText = today();
    state.editMode = EditMode::None;
    setCaption(path);
    LrmLoadReport report;
    try {
        report = loadLrmFile(*this, path);
    } catch (...) {
        // What the reading filled in is what the file held, not an edit.
        noteStateChange();
        startHistory();
        throw;
    }
    state.editMode = EditMode::Edit;
    state.fileName = path;
    fileOnDisk_ = fileStatus(path);
    noteStateChange();
    startHistory();
    return report;
}

SaveResult FormDocument::save(const ChooseSavePath& choosePath)
{
    return finishSave(saveLrm(*this, choosePath));
}

SaveResult FormDocument::saveAs(const ChooseSavePath& choosePath)
{
    return finishSave(saveLrmAs(*this, choosePath));
}

SaveResult FormDocument::finishSave(SaveResult result)
{
    if (result.written) {
        fileOnDisk_ = fileStatus(state.fileName);
        setSaved();
    }
    return result;
}

bool FormDocument::fileChangedOnDisk() const
{
    if (state.editMode != EditMode::Edit)
        return false;
    const FileStatus now = fileStatus(state.fileName);
    return now.exists() && !now.unchangedAs(fileOnDisk_);
}

void FormDocument::setSaved()
{
    // An unmodified document would keep its former clean step: marking it
    // changed first makes the present step the clean one. Whether the form
    // changed is told once, below, not twice for each text.
    {
        const QScopedValueRollback<bool> marking(markingSaved_, true);
        for (const auto& text : texts_) {
            text->setModified(true);
            text->setModified(false);
        }
    }
    savedPhotoStep_ = photoStep_;
    fileLost_ = false;
    updateModified();
}

void FormDocument::setFileLost()
{
    fileLost_ = true;
    updateModified();
}

void FormDocument::startHistory()
{
    for (const auto& text : texts_)
        text->clearUndoRedoStacks();
    photoUndo_.clear();
    photoRedo_.clear();
    photoStep_ = 0;
    setSaved();
}

void FormDocument::updateModified()
{
    if (markingSaved_)
        return;
    const bool modified = savedPhotoStep_ != photoStep_ || fileLost_ ||
                          std::ranges::any_of(texts_, [](const auto& text) { return text->isModified(); });
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

} // namespace velmora
