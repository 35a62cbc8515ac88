/*
 * Builds numbered form states that can be built again from the number alone, and tells which state
 * a form holds by building that state anew and comparing the two. The form file has to be written
 * first, because every third state takes its photo from the picture file beside it. That file must
 * also stay unchanged between writing a state and recognising it, as the photo is read from disk
 * each time.
 */
#include "recovery_states.h"

#include "document/field_table.h"
#include "document/lrm_file.h"
#include "files/capped_file.h"
#include "picture/photo_image.h"

#include "../base/gbk_literal.h"

#include <QImage>

#include <cstdlib>
#include <string>

using namespace velmora;

namespace {

// Gives nothing when the stream yields no photo. The view passed on points into `bytes`, which
// therefore has to live until the call returns.
std::optional<Photo> ownPhoto(const QString& lrmPath)
{
    const QByteArray bytes = readFileCapped(formPhotoFile(lrmPath), kMaxPhotoFileBytes).bytes;
    std::optional<Photo> photo;
    loadPhotoFromStream(std::string_view(bytes.constData(), std::size_t(bytes.size())), photo);
    return photo;
}

// The pictures of these states are filled with one colour, so after the size the centre pixel
// stands for the whole. JPEG changes colours slightly, so a channel may differ by up to 11; a
// difference of 12 counts as another picture.
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QColor x = a.pixelColor(a.width() / 2, a.height() / 2);
    const QColor y = b.pixelColor(b.width() / 2, b.height() / 2);
    constexpr int kJpegTolerance = 12;
    return std::abs(x.red() - y.red()) < kJpegTolerance && std::abs(x.green() - y.green()) < kJpegTolerance &&
           std::abs(x.blue() - y.blue()) < kJpegTolerance;
}

} // namespace

// The photo is 40 by 50, while the pictures made in recoveryState are 40 high, so size alone tells
// the form's own photo from theirs.
void writeOwnForm(const QString& lrmPath)
{
    MemoryForm form;
    form.setText("MemXingMing", G("原来的名字"));
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    form.setPhoto(photoFromImage(PhotoKind::Jpeg, picture));
    writeLrmFiles(form, lrmPath);
}

// Must give the same form for the same arguments whenever it is called, because
// recoveryStateNumber compares against a fresh one.
MemoryForm recoveryState(int n, const QString& lrmPath)
{
    MemoryForm form;
    form.state.editMode = EditMode::Edit;
    form.state.fileName = lrmPath;
    const std::string number = std::to_string(n);
    form.setText("MemXingMing", G("状态") + number);
    form.setText("MemShengYue", "1970.0" + std::to_string(n % 10)); // the reader drops the point,
    form.setText("MemChengWei1", G("父 亲") + number);              // the spaces of a family cell
    form.setText("MemXingMing1", "a@b#" + number);                  // and the separators
    form.setText("MemTianBiao", number);                            // a text the record has no field for
    // Nearly as long a resume as a form may hold (100,000 characters): 4,100
    // lines of 24 characters each.
    const std::string line = G("一九九零年九月至一九九四年七月在某大学学习") + number + "\r\n";
    // With a number of one digit a line is 21 characters, the digit and the break, 24 in all, so
    // 4,100 lines make 98,400 characters.
    std::string resume;
    for (int i = 0; i < 4100; ++i)
        resume += line;
    form.setText("MemJianLi", resume);

    // A remainder of 0 leaves the form without a photo, 1 takes the form's own and 2 makes a new
    // one. State 5 gets a picture 35 wide with hue 185, state 8 one 38 wide with hue 296.
    if (n % 3 == 1) {
        form.setPhoto(ownPhoto(lrmPath));
    } else if (n % 3 == 2) {
        QImage picture(30 + n % 50, 40, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 37 % 360, 200, 200));
        form.setPhoto(photoFromImage(PhotoKind::Bitmap, picture));
    }
    return form;
}

// The name merely suggests a number; the comparison with the rebuilt state decides. "状态" with no
// digits reads as 0, but state 0 is named "状态0", so the result is -1; a name with letters after
// its digits fails in the same way.
int recoveryStateNumber(const Form& form, const QString& lrmPath)
{
    const GbkString name = form.text("MemXingMing");
    const GbkString prefix = G("状态");
    if (name.rfind(prefix, 0) != 0)
        return -1;
    const int n = std::atoi(name.substr(prefix.size()).c_str());
    const MemoryForm expected = recoveryState(n, lrmPath);
    for (const FieldSpec& field : textFields())
        if (form.text(field.control) != expected.text(field.control))
            return -1;
    // The first condition settles that both forms have a photo or neither has, so the second may
    // dereference both after testing one.
    if (form.photo().has_value() != expected.photo().has_value() ||
        (form.photo() && !samePicture(photoImage(*form.photo()), photoImage(*expected.photo()))))
        return -1;
    if (form.state.editMode != expected.state.editMode || form.state.fileName != expected.state.fileName)
        return -1;
    return n;
}
