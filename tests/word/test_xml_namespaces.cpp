#include "word/xml_part.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct NamespaceCase {
    const char* name;
    const char* part;
    const char* canonical; // the part as written after parsing, without its declaration
};

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const NamespaceCase kNamespaceCases[] = {
    {"AlreadyCanonicalKeepsItsNames",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:p r:id="a" w:rsidR="1"/></w:body></w:document>)",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:p r:id="a" w:rsidR="1"/></w:body></w:document>)"},
    {"AnotherPrefixTakesTheUsualOne",
     R"(<ns0:document xmlns:ns0="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><ns0:body ns0:x="1"/></ns0:document>)",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body w:x="1"/></w:document>)"},
    {"DefaultNamespaceGetsItsPrefixButAttributesStayUnqualified",
     R"(<document xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><body x="1"/></document>)",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body x="1"/></w:document>)"},
    {"APrefixBoundAgainInsideMeansItsOwnNamespaceThere",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p xmlns:w="urn:other"><w:r/></w:p><w:p/></w:body></w:document>)",
     R"(<w:document xmlns:ns1="urn:other" xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><ns1:p><ns1:r/></ns1:p><w:p/></w:body></w:document>)"},
    {"StrictNamespaceBecomesTransitional",
     R"(<x:document xmlns:x="http://purl.oclc.org/ooxml/wordprocessingml/main"><x:body/></x:document>)",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body/></w:document>)"},
    {"IgnorableListsAreRenamedToo",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:x14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="x14"><w:p x14:paraId="1"/></w:document>)",
     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14"><w:p w14:paraId="1"/></w:document>)"},
};

class NamespaceTest : public testing::TestWithParam<NamespaceCase> {};

TEST_P(NamespaceTest, APartIsReadUnderTheUsualPrefixes)
{
    pugi::xml_document document;
    parseXmlPart(document, GetParam().part, "word/document.xml");
    std::string written = serializeXmlPart(document);
    written.erase(0, written.find("?>\r\n") + 4);
    EXPECT_EQ(written, GetParam().canonical);
    EXPECT_NE(written.find(kW), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Parts, NamespaceTest, testing::ValuesIn(kNamespaceCases),
                         [](const testing::TestParamInfo<NamespaceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
