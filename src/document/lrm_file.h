#pragma once

#include "document/form.h"

#include <QString>

#include <functional>
#include <string_view>
#include <vector>

namespace velmora {

/// Largest LRM file we read; real forms are a few kilobytes.
inline constexpr qint64 kMaxLrmFileBytes = 16 * 1024 * 1024;

struct LrmLoadReport {
    /// The last save of this form was cut off between writing the LRM file
    /// and its photo file: the photo may belong to another save.
    bool photoMayBelongToAnotherSave = false;
};

/// Reads an LRM file into the form, then its photo file. A damaged record
/// fills the controls up to the first missing item and throws
/// velmora::Error("第 N 项缺失"); a file that cannot be
/// read throws before anything is filled. A missing or undecodable photo
/// leaves the form without photo, silently.
LrmLoadReport loadLrmFile(Form& form, const QString& path);

/// The second half of loadLrmFile: the photo of the LRM file at `path`,
/// for a form whose texts were read with loadLrmTexts.
LrmLoadReport loadLrmPhoto(Form& form, const QString& path);

/// loadLrmPhoto without its report, for work that tells no warning of a
/// save cut off (a batch export): the photo alone.
void readLrmPhoto(Form& form, const QString& path);

/// The warning to show for a report that has one, or an empty text.
QString lrmLoadWarning(const LrmLoadReport& report);

/// Fills the form's controls from a whole record text.
void parseLrmText(Form& form, std::string_view text);

/// The text controls of loadLrmFile without the photo, for tools that read
/// many forms and need only their texts (velmora-cli check).
void loadLrmTexts(Form& form, const QString& path);

/// The photo file of an LRM file: its extension replaced by ".Pic". When
/// `existing` is set and no ".Pic" exists, an existing file whose extension
/// is ".pic" in other letter case (".pic", ".PIC", …) is returned instead.
QString photoFilePath(const QString& lrmPath, bool existing = false);

/// The photo file that belongs to a form file, for reading and writing
/// alike: beside the file a symbolic link names (not beside the link), and
/// the existing spelling of ".Pic" in any letter case, so that a save
/// replaces the very file the reader finds.
QString formPhotoFile(const QString& lrmPath);

/// What the writer had to change to keep the record readable, and which
/// fields hold characters that GBK cannot store (kept in GB18030 form).
struct LrmWriteReport {
    std::vector<std::string_view> adjustedControls;
    std::vector<std::string_view> nonGbkControls;
    bool clean() const { return adjustedControls.empty() && nonGbkControls.empty(); }
};

/// The note to show after a save whose report is not clean, naming each
/// field by the label of its cell (with the member's number in the family
/// columns); an empty text for a clean report.
QString lrmSaveNotes(const LrmWriteReport& report);

/// The record of the form: 31 quoted fields joined by commas, without the
/// closing CR LF.
GbkString buildLrmRecord(const Form& form, LrmWriteReport* report = nullptr);

/// Writes the LRM file and, when the form has a photo, its photo file
/// (formPhotoFile), both atomically: on failure the former files stay whole
/// and velmora::WriteError is thrown. A photo read from the photo file is
/// written with the bytes it was read from.
LrmWriteReport writeLrmFiles(const Form& form, const QString& path);

/// Asks for the path to save under; an empty result means cancelled.
using ChooseSavePath = std::function<QString()>;

struct SaveResult {
    bool written = false;
    LrmWriteReport report;
};

/// "保存": in "add" mode asks for a path and ties the form to it, in "edit"
/// mode writes to FileName, with EditMode empty does nothing. A form
/// without a photo removes the photo file beside the path, unless it is the
/// one the form could not read (FormState::unreadablePhoto).
SaveResult saveLrm(Form& form, const ChooseSavePath& choosePath);
/// "另存为": EditMode becomes "add", then saveLrm.
SaveResult saveLrmAs(Form& form, const ChooseSavePath& choosePath);

} // namespace velmora
