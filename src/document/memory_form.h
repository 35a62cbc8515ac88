#pragma once

#include "document/form.h"

#include <vector>

namespace velmora {

/// A form held in plain strings: the core's tests and the command-line tool
/// use it where the program uses an editor window.
class MemoryForm final : public Form {
public:
    MemoryForm();

    GbkString text(std::string_view control) const override;
    void setText(std::string_view control, std::string_view text) override;

    const std::optional<Photo>& photo() const override { return photo_; }
    void setPhoto(std::optional<Photo> photo) override { photo_ = std::move(photo); }

    QString caption() const override { return caption_; }
    void setCaption(const QString& caption) override { caption_ = caption; }

private:
    std::vector<GbkString> texts_; // by textFieldIndex()
    std::optional<Photo> photo_;
    QString caption_ = QStringLiteral("MDIChild");
};

} // namespace velmora
