#pragma once

#include "document/form.h"
#include "document/lrm_file.h"
#include "files/file_system.h"

#include <QObject>

#include <memory>
#include <vector>

class QTextDocument;

namespace velmora {

/// One form as the program holds it: the text of every field, each in a
/// QTextDocument of its own that the editor's boxes show, the photo, the
/// state texts and the caption. It is the form's only store; windows are
/// views of it, and every operation takes it as a Form.
///
/// Each field keeps its own undo steps, as each box undoes its own edits,
/// and the photo its own. The form is modified while some field or the
/// photo is away from its saved step.
class FormDocument final : public QObject, public Form {
    Q_OBJECT

public:
    explicit FormDocument(QObject* parent = nullptr);
    ~FormDocument() override;

    // Form
    GbkString text(std::string_view control) const override;
    /// One undo step of the field, as if typed over its whole text; the
    /// same text again changes nothing.
    void setText(std::string_view control, std::string_view text) override;
    const std::optional<Photo>& photo() const override { return photo_; }
    /// One undo step of the photo.
    void setPhoto(std::optional<Photo> photo) override;
    QString caption() const override { return caption_; }
    void setCaption(const QString& caption) override;
    void noteStateChange() override { emit stateChanged(); }
    /// Asks the views to put the keyboard focus on a control.
    void focusControl(std::string_view control) override { emit focusRequested(control); }

    /// The text document of a text control of the field table; throws
    /// std::invalid_argument for any other name.
    QTextDocument* textDocument(std::string_view control) const;

    /// The blank form "新任免表", saved under a name yet to be chosen.
    void startBlank();
    /// The form of the LRM file at `path`. A damaged file throws
    /// DamagedFileError after filling what it could, and the form keeps
    /// EditMode::None, so that saving cannot overwrite the file.
    LrmLoadReport load(const QString& path);

    /// "保存" and "另存为" (velmora::saveLrm, velmora::saveLrmAs); a form
    /// written is saved as it stands now.
    SaveResult save(const ChooseSavePath& choosePath);
    SaveResult saveAs(const ChooseSavePath& choosePath);
    /// True when the form's file was changed on disk by someone else since
    /// the form read or last wrote it.
    bool fileChangedOnDisk() const;

    /// Replaces the resume by `rewrite` of it as one undo step; nothing when
    /// it stays the same.
    void rewriteResume(GbkString (*rewrite)(std::string_view));

    /// The photo as it was before its last step, and that step again.
    bool isPhotoUndoAvailable() const { return !photoUndo_.empty(); }
    bool isPhotoRedoAvailable() const { return !photoRedo_.empty(); }
    void undoPhoto();
    void redoPhoto();

    /// True while the form has changes that were not saved.
    bool isModified() const { return modified_; }
    /// What the form holds now is its saved state.
    void setSaved();
    /// The form's file went away: what the form holds is nowhere on disk, so
    /// it counts as changed until it is saved.
    void setFileLost();
    /// What the form holds now is where it starts: no undo step behind it,
    /// and nothing changed.
    void startHistory();

    /// Today as the form's date of filling, "YYYYMMDD".
    static GbkString today();

signals:
    /// The text of a field changed (typed, pasted, undone or set).
    void textChanged(std::string_view control);
    void photoChanged();
    /// An operation changed the state texts.
    void stateChanged();
    void captionChanged(const QString& caption);
    /// A field or the photo changed.
    void contentsChanged();
    void modifiedChanged(bool modified);
    void focusRequested(std::string_view control);

private:
    SaveResult finishSave(SaveResult result);
    void updateModified();
    void keepResumeHanging(int position, int added);
    void showPhoto(std::optional<Photo> photo);
    void stepPhoto(std::vector<std::optional<Photo>>& from, std::vector<std::optional<Photo>>& to, int step);

    std::vector<std::unique_ptr<QTextDocument>> texts_; // by textFieldIndex()
    std::optional<Photo> photo_;
    QString caption_ = QStringLiteral("MDIChild");
    // The photos that undo and redo bring back, the latest last. The steps
    // count the photo's changes since the form started; the saved step is
    // none once the steps behind it were undone and replaced.
    std::vector<std::optional<Photo>> photoUndo_;
    std::vector<std::optional<Photo>> photoRedo_;
    int photoStep_ = 0;
    std::optional<int> savedPhotoStep_ = 0;
    bool fileLost_ = false;
    bool modified_ = false;
    bool markingSaved_ = false; // setSaved() tells of the change once
    FileStatus fileOnDisk_;     // state.fileName as the form last read or wrote it
};

} // namespace velmora
