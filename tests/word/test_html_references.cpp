// A page handed to LibreOffice refers to nothing outside itself.

#include "word/html_references.h"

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
        // What the page holds itself stays.
        {R"(<img src="data:image/png;base64,AAAA">)", R"(<img src="data:image/png;base64,AAAA">)"},
        {R"(<img src="cid:p1@x"><a href="#top">)", R"(<img src="cid:p1@x"><a href="#top">)"},
        {R"(<img src="form.files/image001.jpg" data-id="1">)",
         R"(<img src="form.files/image001.jpg" data-id="1">)"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(htmlWithoutOutsideReferences(html), expected) << html;
}

} // namespace
} // namespace velmora
