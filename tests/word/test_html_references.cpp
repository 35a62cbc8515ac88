// A page handed to LibreOffice refers to nothing outside itself.

#include "word/html_references.h"
#include "word/rtf_fields.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HtmlReferencesTest, OutsideReferencesBecomeHarmless)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<img src="http://host/logo.png">)", R"(<img src="#">)"},
        {R"(<IMG SRC='file:///etc/passwd' width=3>)", R"(<IMG SRC='#' width=3>)"},
        {R"(<img src=//host/a.png>)", R"(<img src=#>)"},
        {R"(<a href = "/home/user/secret">)", R"(<a href = "#">)"},
        {R"(<td background="\\server\share\a.png">)", R"(<td background="#">)"},
        {R"x(<div style="background: url( 'https://host/y.png' )">)x",
         R"x(<div style="background: url( '#' )">)x"},
        {R"(<object data="C:\x.swf">)", R"(<object data="#">)"},
        {R"(<img/src="http://host/a.png">)", R"(<img/src="#">)"},
        {R"(<img alt="x"src='http://host/a.png'>)", R"(<img alt="x"src='#'>)"},
        // Character references spell what they stand for.
        {R"(<img src="http&#58;//127.0.0.1/a.png">)", R"(<img src="#">)"},
        {R"(<img src="http&#x3a;//127.0.0.1/a.png">)", R"(<img src="#">)"},
        {R"(<img src="&#47;tmp/planted.png">)", R"(<img src="#">)"},
        {R"(<body background="file&colon;///etc/passwd">)", R"(<body background="#">)"},
        {R"(<link rel="stylesheet" href="&#104;ttp://host/s.css">)", R"(<link rel="stylesheet" href="#">)"},
        {R"(<base href="http&#0000058;//host/">)", R"(<base href="#">)"},
        {R"(<img src="&unknown;//host/a.png">)", R"(<img src="#">)"},
        // Any control character separates an attribute.
        {"<img\vsrc=\"http://host/a.png\">", "<img\vsrc=\"#\">"},
        // A relative name may not climb out of the converter's folder.
        {R"(<img src="../../etc/hostname">)", R"(<img src="#">)"},
        {R"(<img src="a\..\..\b.png">)", R"(<img src="#">)"},
        {R"(<img src=".&#46;/x.png">)", R"(<img src="#">)"},
        // What the page holds itself stays.
        {R"(<img src="data:image/png;base64,AAAA">)", R"(<img src="data:image/png;base64,AAAA">)"},
        {R"(<img src="cid:p1@x"><a href="#top">)", R"(<img src="cid:p1@x"><a href="#top">)"},
        {R"(<img src="form.files/image001.jpg" data-id="1">)",
         R"(<img src="form.files/image001.jpg" data-id="1">)"},
        {R"(<img src="a&amp;b..c.png" alt="&#58;">)", R"(<img src="a&amp;b..c.png" alt="&#58;">)"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(htmlWithoutOutsideReferences(html), expected) << html;
}

// An RTF field that would read a file or URL only shows its text.
TEST(RtfFieldsTest, FieldsThatReadFilesBecomeQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({\field{\*\fldinst INCLUDEPICTURE "file:///etc/x.png" \\d}{\fldrslt}})",
         R"({\field{\*\fldinst QUOTE "file:///etc/x.png" \\d}{\fldrslt}})"},
        {R"({\field{\*\fldinst{ includetext "http://host/a.rtf"}}})",
         R"({\field{\*\fldinst{ QUOTE "http://host/a.rtf"}}})"},
        {R"({\field{\*\fldinst LINK Word.Document.8 "C:\\a.doc"}})",
         R"({\field{\*\fldinst QUOTE Word.Document.8 "C:\\a.doc"}})"},
        // Other fields, and the words in the text, stay.
        {R"({\field{\*\fldinst PAGE}} INCLUDEPICTURE {\field{\*\fldinst LINKED}})",
         R"({\field{\*\fldinst PAGE}} INCLUDEPICTURE {\field{\*\fldinst LINKED}})"},
    };
    for (const auto& [rtf, expected] : cases)
        EXPECT_EQ(rtfWithoutIncludedFiles(rtf), expected) << rtf;
}

} // namespace
} // namespace velmora
