// Web archives (.mht) unpacked into one page that LibreOffice can read.

#include "base/error.h"
#include "word/mhtml.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The first byte is above 0x7F and ASCII follows, so the bytes can travel only in encoded form.
// archive() packs them as base64, and the page test encodes them again to build the URI it
// expects.
const std::string kPicture = "\x89PNG picture bytes";

// The page must arrive already quoted-printable, with "=" written as =3D. The declared boundary is
// "--b", so separator lines read "----b" and the closing one "----b--". The boundary parameter
// sits on a folded header line.
std::string archive(std::string_view page)
{
    const std::string picture = QByteArray::fromStdString(kPicture).toBase64().toStdString();
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\tboundary=\"--b\"; "
           "type=\"text/html\"\r\n\r\n"
           "----b\r\nContent-Location: file:///C:/D/form.htm\r\nContent-Transfer-Encoding: "
           "quoted-printable\r\n"
           "Content-Type: text/html; charset=\"gb2312\"\r\n\r\n" +
           std::string(page) +
           "\r\n----b\r\nContent-Location: file:///C:/D/form.files/image001.png\r\nContent-ID: <p1@x>\r\n"
           "Content-Transfer-Encoding: base64\r\nContent-Type: image/png\r\n\r\n" +
           picture + "\r\n----b--\r\n";
}

TEST(MhtmlTest, PageComesOutDecodedWithItsPicturesInside)
{
    // One image is named by a path relative to the page's Content-Location, the other by the
    // Content-ID. The "=" before the line break is a soft break and has to vanish.
    const std::string html =
        htmlFromMhtml(archive("<html><body><img src=3D\"form.files/image001.png\"><img src=3D'cid:p1@x'>=\r\n"
                              "<p>=D5=C5</p></body></html>"),
                      1 << 20);
    const std::string uri =
        "data:image/png;base64," + QByteArray::fromStdString(kPicture).toBase64().toStdString();
    EXPECT_TRUE(
        html.starts_with("<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"))
        << html;
    // The bytes D5 C5 stay in the page's own charset, which is why the meta element checked above
    // must name gb2312.
    EXPECT_NE(html.find("<img src=\"" + uri + "\"><img src='" + uri + "'><p>\xD5\xC5</p>"), std::string::npos)
        << html;
    EXPECT_EQ(html.find("form.files"), std::string::npos);
}

TEST(MhtmlTest, ArchiveWithoutPageOrTooLargeIsRefused)
{
    // Each tag is 20 characters. Swapping the 8 of cid:p1@x for a 46-character data URI makes it
    // 58, so 100 tags need 5800 against a limit of 2000.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "<img src=\"cid:p1@x\">";
    const std::pair<const char*, std::string> cases[] = {
        {"no page", "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=b\r\n\r\n--b\r\n"
                    "Content-Type: image/png\r\n\r\nxx\r\n--b--\r\n"},
        {"page grows past the limit", archive(many)},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(htmlFromMhtml(bytes, 2000), Error) << name;
}

TEST(MhtmlTest, KnownByItsHeaders)
{
    // Bare line feeds and folded headers count, and so does a single text/html part. The same
    // words after the blank line or inside markup do not.
    const std::pair<const char*, bool> cases[] = {
        {"MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=x\r\n\r\n", true},
        {"From: <Saved by a browser>\nSubject: form\nContent-Type: multipart/related;\n boundary=x\n\n",
         true},
        {"Content-Type: text/html; charset=utf-8\r\n\r\n<html>", true},
        {"<html><body>MIME-Version: 1.0</body></html>", false},
        {"From: someone\n\nmultipart/related in the body", false},
    };
    for (const auto& [head, expected] : cases)
        EXPECT_EQ(looksLikeMhtml(head), expected) << head;
}

} // namespace
} // namespace velmora
