/*
 * Tests the XML reader that the import uses: which text an element gives, how elements and
 * attributes are found, which input is refused with which message, and how one document object
 * behaves when used again. A document is parsed from bytes or loaded from a file, then walked from
 * the root by child and sibling calls that return null when nothing matches. A failed read leaves
 * an error text and no elements, so the tests check for success before they follow the tree.
 */
#include "defeditor/import/XmlDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Turns both kinds of null into readable words, so a missing element and an element without text
// can be told apart in a failed check. Building a std::string from a null pointer would be
// undefined.
std::string ElementText(const TXmlElement* element)
{
    if (!element)
        return "(no element)";
    return element->GetText() ? element->GetText() : "(no text)";
}

TEST(XmlDocument, ReadsTextsAsTheExportsNeedThem)
{
    struct Case {
        const char* Xml;
        std::string Text; // of the first child of the root
    };
    // An element's text is its first node, comments aside: in <A><B>1</B>2</A> that node is an
    // element, so there is no text. Blanks alone count as no text, but blanks around a text are
    // kept. Each of \\r\\n, \\r and \\n\\r becomes a single \\n, also inside CDATA.
    const Case cases[] = {
        {"<R><A>42</A></R>", "42"},
        {"<R><A>a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;</A></R>", "a&b <c> \"d\" 'e'"},
        {"<R><A>&#233;&#xB5;&#x20AC;&#x1F600;</A></R>", "\xC3\xA9\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // What is no entity stays as it is.
        {"<R><A>&bogus; & &#x; &#12a; &#99999999;</A></R>", "&bogus; & &#x; &#12a; &#99999999;"},
        {"<R><A>1\r\n2\r3\n\r4</A></R>", "1\n2\n3\n4"},
        {"<R><A><![CDATA[<b> &amp;\r\n]]></A></R>", "<b> &amp;\n"},
        {"<R><A>  padded  </A></R>", "  padded  "},
        {"<R><A>   </A></R>", "(no text)"},
        {"<R><A></A></R>", "(no text)"},
        {"<R><A/></R>", "(no text)"},
        // A comment before the text is passed over; only the first text counts.
        {"<R><A><!-- note -->after</A></R>", "after"},
        {"<R><A>first<!-- - -->second</A></R>", "first"},
        {"<R><A><B>1</B>2</A></R>", "(no text)"},
        {"<R><A><?pi data?>5</A></R>", "(no text)"},
        // Bytes of any code page are kept for the import to decode.
        {"<R><A>\xE9\xB5</A></R>", "\xE9\xB5"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE R><R>\n  <A>bom</A>\n</R>\n", "bom"},
        {"<R><A\n>spaced</A ></R>", "spaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Xml);
        TXmlDocument document;
        // Stops here on a failure, because the next lines follow the root element without checking
        // it for null.
        ASSERT_TRUE(document.Parse(QByteArray(c.Xml))) << document.ErrorText().toStdString();
        EXPECT_FALSE(document.Error());
        EXPECT_EQ(ElementText(document.FirstChildElement("R")->FirstChildElement()), c.Text);
    }
}

TEST(XmlDocument, FindsElementsAndAttributesByName)
{
    TXmlDocument document;
    // The attributes cover both kinds of quotes, blanks around the equals sign and two attributes
    // with no blank between them.
    ASSERT_TRUE(document.Parse(QByteArray("<?xml version=\"1.0\"?><SysDB>"
                                          "<Units><Unit>m</Unit></Units>"
                                          "<Texts><Text FK_LangID=\"1\" Stamp='46000.5'>een</Text>"
                                          "<Memo Type = \"0\"/><Text FK_LangID=\"2\"a=\"&lt;&#10;\">two</Text></Texts>"
                                          "<Units><Unit>s</Unit></Units></SysDB>")));
    const TXmlElement* root = document.FirstChildElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "SysDB");
    EXPECT_EQ(document.FirstChildElement("Other"), nullptr);

    const TXmlElement* units = root->FirstChildElement("Units");
    EXPECT_EQ(ElementText(units->FirstChildElement("Unit")), "m");
    // With a name, the search passes over siblings of other names, here Texts; without one it
    // returns the very next element.
    EXPECT_EQ(ElementText(units->NextSiblingElement("Units")->FirstChildElement("Unit")), "s");
    EXPECT_EQ(units->NextSiblingElement("Units")->NextSiblingElement("Units"), nullptr);
    EXPECT_STREQ(units->NextSiblingElement()->Name(), "Texts");

    const TXmlElement* first = root->FirstChildElement("Texts")->FirstChildElement("Text");
    EXPECT_STREQ(first->Attribute("FK_LangID"), "1");
    EXPECT_STREQ(first->Attribute("Stamp"), "46000.5");
    // An attribute that is not there gives null, which differs from one with an empty value.
    EXPECT_EQ(first->Attribute("Type"), nullptr);
    EXPECT_STREQ(first->NextSiblingElement()->Attribute("Type"), "0");
    const TXmlElement* second = first->NextSiblingElement("Text");
    EXPECT_EQ(ElementText(second), "two");
    EXPECT_STREQ(second->Attribute("FK_LangID"), "2");
    // Entities and character references are decoded in attribute values too: &lt; gives < and
    // &#10; a line feed.
    EXPECT_STREQ(second->Attribute("a"), "<\n");
    EXPECT_EQ(second->NextSiblingElement("Text"), nullptr);
    // The text inside an element does not count as a child element.
    EXPECT_EQ(second->FirstChildElement(), nullptr);
}

TEST(XmlDocument, RefusesWhatIsNotWellFormedAndSaysWhere)
{
    struct Case {
        std::string Xml;
        std::string Error;
    };
    const Case cases[] = {
        {"", "line 1: the document is empty"},
        {" \n ", "line 2: the document is empty"},
        {"<SysDB><Applications>", "line 1: element <Applications> is not closed"},
        {"<R>\n<A>\n</B></R>", "line 3: end tag </B> does not match <A>"},
        {"<R></R></R>", "line 1: end tag </R> without its start"},
        {"<R></R x>", "line 1: a broken end tag"},
        {"<R><1A/></R>", "line 1: a tag has no element name"},
        {"<R>a <= b</R>", "line 1: a tag has no element name"},
        {"<R a></R>", "line 1: a broken tag <R>"},
        {"<R a=1></R>", "line 1: a value without quotes in <R>"},
        {"<R a=\"1></R>", "line 1: an attribute value is not closed in <R>"},
        {"<R a=\"1\" a='2'></R>", "line 1: attribute a twice in <R>"},
        {"<R><!-- open </R>", "line 1: a comment is not closed"},
        {"<R><![CDATA[ open </R>", "line 1: a CDATA section is not closed"},
        {"<?xml version=\"1.0\"<R/>", "line 1: a declaration is not closed"},
        {"<R/>\ntrailing", "line 2: text after the last element"},
        {"<R></" + std::string(100, 'N') + ">", "line 1: end tag </" + std::string(60, 'N') + "\xE2\x80\xA6> does not match <R>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Xml);
        TXmlDocument document;
        EXPECT_FALSE(document.Parse(QByteArray::fromStdString(c.Xml)));
        EXPECT_TRUE(document.Error());
        EXPECT_EQ(document.ErrorText().toStdString(), c.Error);
        // Whatever was read before the fault is not handed out, so a caller cannot import half a
        // document.
        EXPECT_EQ(document.FirstChildElement(), nullptr);
    }
}

TEST(XmlDocument, EndsAtANulAndReadsAgainFromScratch)
{
    TXmlDocument document;
    const char bytes[] = "<R>1</R>\0<broken";
    // The length leaves out the literal's own final NUL but includes the one in the middle.
    // Reading ends there, so the broken tag behind it causes no error.
    EXPECT_TRUE(document.Parse(bytes, sizeof bytes - 1));
    EXPECT_EQ(ElementText(document.FirstChildElement("R")), "1");

    // A failed read leaves nothing of the one before; a good one clears the error.
    EXPECT_FALSE(document.Parse(QByteArray("<R>")));
    EXPECT_EQ(document.FirstChildElement(), nullptr);
    EXPECT_TRUE(document.Parse(QByteArray("<S>2</S>")));
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(ElementText(document.FirstChildElement("S")), "2");
}

TEST(XmlDocument, LoadsAFileAndNamesOneThatCannotBeRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<SysDB><AppID>7</AppID></SysDB>");
    // Closing writes the buffered bytes to disk; the document opens the file by its path and would
    // otherwise risk finding it empty.
    file.close();

    TXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path));
    EXPECT_EQ(ElementText(document.FirstChildElement("SysDB")->FirstChildElement("AppID")), "7");

    // Uses the document that has just loaded a file, so this also checks that a failed load clears
    // the earlier elements.
    EXPECT_FALSE(document.LoadFile(folder.filePath(QStringLiteral("missing.xml"))));
    EXPECT_FALSE(document.ErrorText().isEmpty());
    EXPECT_EQ(document.FirstChildElement(), nullptr);
}

} // namespace
