// The thumbnailer run as a file manager runs it: the Exec line of
// resources/desktop/velmora.thumbnailer with %i, %u, %o and %s filled in,
// for every form of a folder, each thumbnail going to the thumbnail cache
// under the MD5 of the form's URI.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Reads the program line and MIME types from the desktop entry, then runs that line with the built
// velmora-cli on copies of the example form. SetUp fills one temporary folder with a form with a
// photo, one without and a damaged one, and a second folder serves as the cache. The tests compare
// the resulting pictures with the photo or look for ink on the page, and they check exit codes and
// that refused calls leave no picture behind.
struct Thumbnailer {
    QStringList exec;
    QStringList mimeTypes;
};

Thumbnailer readThumbnailer()
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/resources/desktop/velmora.thumbnailer"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    Thumbnailer thumbnailer;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Any group header switches the flag, so an Exec or MimeType key in another group of the
        // file is ignored.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Thumbnailer Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            thumbnailer.exec = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (inEntry && line.startsWith(QLatin1String("MimeType=")))
            thumbnailer.mimeTypes = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return thumbnailer;
}

class ThumbnailerTest : public testing::Test {
protected:
    // Runs the Exec line for `form` as a file manager does and returns the
    // exit code; the thumbnail lands at `output`.
    int thumbnail(const QString& form, const QString& output, int size)
    {
        QStringList arguments;
        // Placeholders are filled in after the line was split at spaces, so a path that contains
        // spaces still arrives as one argument. Just a whole word counts as a placeholder.
        for (const QString& word : thumbnailer_.exec) {
            if (word == QLatin1String("%i"))
                arguments << form;
            else if (word == QLatin1String("%u"))
                arguments << QUrl::fromLocalFile(form).toString(QUrl::FullyEncoded);
            else if (word == QLatin1String("%o"))
                arguments << output;
            else if (word == QLatin1String("%s"))
                arguments << QString::number(size);
            else
                arguments << word;
        }
        // The name in the entry is checked, then dropped by mid(1) in favour of the built program,
        // so no installed copy is needed. value(0) gives an empty string for an empty Exec line,
        // which fails here without an out-of-range access.
        EXPECT_EQ(arguments.value(0), QLatin1String("velmora-cli")) << "the thumbnailer runs velmora-cli";
        QProcess process;
        process.start(QStringLiteral(VELMORA_CLI), arguments.mid(1));
        EXPECT_TRUE(process.waitForFinished(60000));
        // A crash gives -1, so it cannot pass for the exit code 2 that the refusal tests expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Where a file manager keeps the thumbnail of `form` at `folder` size.
    QString cachePath(const QString& form, const QString& folder) const
    {
        // The hash is taken over the percent-encoded URI, so the Chinese file names enter it as
        // ASCII escapes and not as raw characters.
        const QByteArray uri = QUrl::fromLocalFile(form).toEncoded();
        return cache_.filePath(
            folder + QLatin1Char('/') +
            QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
            QStringLiteral(".png"));
    }

    QString formsPath(const QString& name) const { return forms_.filePath(name); }

    void SetUp() override
    {
        // The size folders are made up front, so the thumbnailer finds the folder of its output
        // already there.
        ASSERT_TRUE(QDir().mkpath(cache_.filePath(QStringLiteral("normal"))));
        ASSERT_TRUE(QDir().mkpath(cache_.filePath(QStringLiteral("large"))));
        const QString example = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远");
        ASSERT_TRUE(QFile::copy(example + QStringLiteral(".lrm"), formsPath(QStringLiteral("张明远.lrm"))));
        ASSERT_TRUE(QFile::copy(example + QStringLiteral(".Pic"), formsPath(QStringLiteral("张明远.Pic"))));
        // The same form under another name has no .Pic of that name beside it, which makes it the
        // form without a photo.
        ASSERT_TRUE(QFile::copy(example + QStringLiteral(".lrm"), formsPath(QStringLiteral("无照片.lrm"))));
        QFile damaged(formsPath(QStringLiteral("damaged.lrm")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The opening quote is never closed, so the file cannot be read as a whole form.
        damaged.write("\"unterminated");
    }

    Thumbnailer thumbnailer_ = readThumbnailer();
    QTemporaryDir forms_;
    QTemporaryDir cache_;
};

// Mean difference of the colour channels of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    // Both pictures must have the same size, since the loops run over the first one's pixels. The
    // result lies between 0 and 255: if each pixel differs by 3, 0 and 3 in its channels, the mean
    // is 2.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum +=
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST_F(ThumbnailerTest, EntryIsForForms)
{
    EXPECT_EQ(thumbnailer_.mimeTypes, QStringList{QStringLiteral("application/x-velmora-lrm")});
    EXPECT_TRUE(thumbnailer_.exec.contains(QStringLiteral("%o")));
    EXPECT_TRUE(thumbnailer_.exec.contains(QStringLiteral("%s")));
}

TEST_F(ThumbnailerTest, FolderOfFormsGetsItsThumbnails)
{
    const QString withPhoto = formsPath(QStringLiteral("张明远.lrm"));
    const QString withoutPhoto = formsPath(QStringLiteral("无照片.lrm"));
    const QString damaged = formsPath(QStringLiteral("damaged.lrm"));
    for (const QString& folder : {QStringLiteral("normal"), QStringLiteral("large")}) {
        const int size = folder == QLatin1String("normal") ? 128 : 256;
        SCOPED_TRACE(folder.toStdString());

        // The photo, scaled into the size.
        ASSERT_EQ(thumbnail(withPhoto, cachePath(withPhoto, folder), size), 0);
        const QImage photoThumbnail(cachePath(withPhoto, folder));
        ASSERT_FALSE(photoThumbnail.isNull());
        const QImage photo(formsPath(QStringLiteral("张明远.Pic")), "JPEG");
        ASSERT_FALSE(photo.isNull());
        const QSize expected = photo.size().scaled(size, size, Qt::KeepAspectRatio);
        // A photo that fits is not enlarged. A larger one keeps its proportions: 300 x 400 into
        // 128 would give 96 x 128.
        EXPECT_EQ(photoThumbnail.size(),
                  photo.width() > size || photo.height() > size ? expected : photo.size());
        // The reference is scaled to the thumbnail's exact size, so the pixels line up. The limit
        // of 8 out of 255 leaves room for differences in scaling and JPEG decoding but not for
        // another picture.
        EXPECT_LT(meanDifference(photoThumbnail, photo.scaled(photoThumbnail.size(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)),
                  8);

        // The first page: paper upright, `size` high, with something drawn.
        ASSERT_EQ(thumbnail(withoutPhoto, cachePath(withoutPhoto, folder), size), 0);
        const QImage page(cachePath(withoutPhoto, folder));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.height(), size);
        EXPECT_LT(page.width(), page.height());
        int drawn = 0;
        // A pixel counts as drawn when its grey value is below 224, so faint shades are left out.
        // More than a twentieth of the page must be drawn, which a blank page fails.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                drawn += qGray(page.pixel(x, y)) < 224;
        EXPECT_GT(drawn, page.width() * page.height() / 20) << "the page shows no lines or text";

        // A damaged form gets none, and the file manager is told.
        EXPECT_EQ(thumbnail(damaged, cachePath(damaged, folder), size), 2);
        EXPECT_FALSE(QFile::exists(cachePath(damaged, folder)));
    }
}

TEST_F(ThumbnailerTest, RefusesAnOutputThatIsNoPngOrASizeThatIsNone)
{
    const QString form = formsPath(QStringLiteral("张明远.lrm"));
    // The first call has a valid size but an output ending in .Pic. The next two have a .png
    // output but sizes 0 and 99999, so each call breaks one rule alone.
    EXPECT_EQ(thumbnail(form, formsPath(QStringLiteral("张明远.Pic")), 128), 2);
    EXPECT_EQ(thumbnail(form, formsPath(QStringLiteral("out.png")), 0), 2);
    EXPECT_EQ(thumbnail(form, formsPath(QStringLiteral("out.png")), 99999), 2);
    EXPECT_FALSE(QFile::exists(formsPath(QStringLiteral("out.png"))));
}

} // namespace
