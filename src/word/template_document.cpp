#include "word/word_template.h"

#include "base/error.h"
#include "files/file_system.h"
#include "word/inline_picture.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>

namespace velmora {

TemplateDocument::TemplateDocument(const QString& templatePath)
{
    // A batch makes every document from the same template; one export alone
    // is written in the template's tree, which is never cut. The template is
    // cut by one thread while the others of a batch wait for it.
    using Cut = std::shared_future<std::shared_ptr<const WordTemplate>>;
    struct Cached {
        QString path;
        FileStatus status;
        std::shared_ptr<const std::string> bytes;
        Cut cut;
    };
    static std::mutex mutex;
    static Cached cached;

    const FileStatus before = fileStatus(templatePath);
    const auto holds = [&] {
        return cached.bytes && cached.path == templatePath && cached.status.unchangedAs(before);
    };
    std::shared_ptr<const std::string> bytes;
    Cut cut;
    std::optional<std::promise<std::shared_ptr<const WordTemplate>>> cutting;
    {
        const std::lock_guard lock(mutex);
        if (holds()) {
            bytes = cached.bytes;
            if (cached.cut.valid())
                cut = cached.cut;
            else
                cached.cut = cutting.emplace().get_future().share();
        }
    }
    if (!bytes) {
        bytes = std::make_shared<const std::string>(readFileBytes(templatePath, ZipLimits{}.maxFileBytes));
        // Kept only when the file did not change while it was read, and
        // where no other document kept it meanwhile.
        if (before.unchangedAs(fileStatus(templatePath))) {
            const std::lock_guard lock(mutex);
            if (!holds())
                cached = {templatePath, before, bytes, {}};
        }
        whole_ = WordDocument::fromTemplate(*bytes);
        for (const auto& [address, cell] : whole_->cells())
            wholeCells_.emplace(address, cell);
        return;
    }
    if (cut.valid()) {
        template_ = cut.get();
    } else {
        try {
            template_ = std::make_shared<const WordTemplate>(WordDocument::fromTemplate(*bytes));
        } catch (...) {
            // Those waiting fail with it; a later document tries again.
            cutting->set_exception(std::current_exception());
            const std::lock_guard lock(mutex);
            if (cached.bytes == bytes)
                cached.cut = {};
            throw;
        }
        cutting->set_value(template_);
    }
    copies_.resize(template_->cells_.size());
}

WordCell TemplateDocument::wholeCell(int table, int row, int column) const
{
    if (const auto found = wholeCells_.find({table, row, column}); found != wholeCells_.end())
        return found->second;
    return whole_->cell(table, row, column); // throws Word's error for it
}

pugi::xml_node TemplateDocument::writtenCell(int table, int row, int column)
{
    const std::size_t index = template_->cellIndex(table, row, column);
    if (!copies_[index])
        copies_[index] = written_.append_copy(template_->cells_[index].node);
    return copies_[index];
}

void TemplateDocument::setCellText(int table, int row, int column, const QString& value)
{
    if (whole_) {
        wholeCell(table, row, column).setText(value);
        return;
    }
    // A cell written for the first time is copied with its new text alone.
    const std::size_t index = template_->cellIndex(table, row, column);
    if (copies_[index])
        WordCell(copies_[index]).setText(value);
    else
        copies_[index] = WordCell(template_->cells_[index].node).copyWithText(written_, value).node();
}

void TemplateDocument::putInlinePicture(int table, int row, int column, const std::string& jpegBytes,
                                        double widthPoints, double heightPoints)
{
    if (whole_) {
        whole_->putInlinePicture(wholeCell(table, row, column), jpegBytes, widthPoints, heightPoints);
        return;
    }
    if (jpegBytes.empty())
        throw Error("没有可放入单元格的图片");
    if (!picture_.empty())
        throw std::logic_error("a document from a template takes one picture");
    const pugi::xml_node cell = writtenCell(table, row, column);
    // Writing a text keeps none of a cell's drawings and brings in none but
    // those of its first paragraph's formatting: a cell of the template
    // without drawings has none when written either.
    unsigned highest = template_->drawingIdOutsideCells_;
    for (std::size_t i = 0; i < copies_.size(); ++i)
        if (const unsigned inTemplate = template_->cells_[i].drawingId)
            highest = std::max(highest, copies_[i] ? highestDrawingId(copies_[i]) : inTemplate);
    picture_ = jpegBytes;
    velmora::putInlinePicture(cell, template_->pictureRelationship_, highest + 1, widthPoints, heightPoints);
}

std::string TemplateDocument::mainPart() const
{
    struct Appender final : pugi::xml_writer {
        explicit Appender(std::string& text) : text(text) {}
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const char*>(data), size);
        }
        std::string& text;
    };
    const WordTemplate& from = *template_;
    std::string bytes = picture_.empty() ? from.head_ : from.pictureHead_;
    bytes.reserve(from.mainPartSize_ + 16384); // the template's, and what the cells add
    bytes += from.between_[0];
    Appender appender(bytes);
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        if (copies_[i])
            copies_[i].print(appender, "", pugi::format_raw, pugi::encoding_utf8);
        else
            bytes += from.cells_[i].bytes;
        bytes += from.between_[i + 1];
    }
    return bytes;
}

std::string TemplateDocument::toBytes() &&
{
    if (whole_) {
        wholeCells_.clear();
        const OoxmlPackage package = std::move(*whole_).takePackage();
        whole_.reset();
        return package.toBytes();
    }
    const WordTemplate& from = *template_;
    OoxmlPackage package = picture_.empty() ? from.prototype_.package() : from.picturePackage_;
    package.setPart(from.mainPart_, mainPart());
    if (!picture_.empty())
        package.setPart(from.picturePart_, picture_);
    return package.toBytes();
}

} // namespace velmora
