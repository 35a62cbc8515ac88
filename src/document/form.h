#pragma once

#include "base/gbk.h"
#include "picture/photo.h"

#include <QString>

#include <optional>
#include <string_view>

namespace velmora {

/// Whether saving writes to the form's file or asks for one first.
enum class EditMode {
    None, ///< after a failed load: saving does nothing
    Add,  ///< a new or imported form: saving asks for a file
    Edit, ///< a form read from its file: saving writes it back
};

/// The four small texts a form keeps beside its fields.
struct FormState {
    EditMode editMode = EditMode::None;
    QString fileName;        ///< path of the LRM file the form belongs to
    GbkString todayText;     ///< YYYYMMDD of the day the window was started
    GbkString checkMessages; ///< the resume checker's last report
    /// The photo file that stood beside the form's file when it was read
    /// but gave no photo (unreadable, too large, not a picture); empty when
    /// there was none or it was read.
    QString unreadablePhoto;
};

/// One form, as every operation sees it: the texts of the controls of the
/// field table by control name, the photo, the state texts and the caption.
/// FormDocument implements it for the program's windows, MemoryForm over
/// plain strings. Unknown control names are a programming error
/// (std::invalid_argument).
class Form {
public:
    virtual ~Form() = default;

    /// The control's whole text: GBK bytes, lines joined by CR LF.
    virtual GbkString text(std::string_view control) const = 0;
    /// Replaces the control's whole text.
    virtual void setText(std::string_view control, std::string_view text) = 0;

    virtual const std::optional<Photo>& photo() const = 0;
    virtual void setPhoto(std::optional<Photo> photo) = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    /// Puts the keyboard focus on a control; nothing for a form without window.
    virtual void focusControl(std::string_view control) { (void)control; }

    /// Called by the operations that change `state`, once they have.
    virtual void noteStateChange() {}

    FormState state;
};

} // namespace velmora
