/*
 * Writes small XML files into temporary folders and checks what the settings readers return for
 * them. The fixture points the reader at a fresh folder before each test; a test then writes a
 * file there and reads keys by section and name. Because the folder settings outlive a single
 * call, they are set back to empty strings when a test is done with them.
 */
#include "app/core/XmlSettings.h"
#include "platform/sys/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class XmlSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetXmlSettingsFolder(folder.path()); }
    void TearDown() override { SetXmlSettingsFolder(QString()); }

    // Replaces any earlier file of that name. The QFile closes on return, so the content is on
    // disk before the next read. A failed ASSERT_TRUE leaves only this helper, not the calling
    // test.
    void Write(const QByteArray& content, const QString& name = QStringLiteral("ZurArovoViewer.xml"))
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir folder;
};

TEST_F(XmlSettingsTest, KeysAreFoundBelowTheRootOrAtTheTopLevel)
{
    // Nothing has been written yet, so this covers a missing file.
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "");
    Write("<ZurArovoViewer><Server><DefaultHost> plant-1 </DefaultHost><ServerName>Z\xc3\xbcrich</ServerName>"
          "</Server><General><AdditionalDisplayName>Kas 3</AdditionalDisplayName></General></ZurArovoViewer>");
    // Surrounding blanks are part of a string value; the reader doesn't trim them.
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), " plant-1 ");
    EXPECT_EQ(ReadXmlSetting("Server", "ServerName"), QStringLiteral("Zürich"));
    EXPECT_EQ(ReadXmlSetting("General", "AdditionalDisplayName"), "Kas 3");
    EXPECT_EQ(ReadXmlSetting("General", "Missing"), "");
    EXPECT_EQ(ReadXmlSetting("SysDB", "ReadOnly"), "");

    // The next file's name differs only in case. Without this removal, a case-sensitive file
    // system would hold both files.
    QFile::remove(folder.filePath("ZurArovoViewer.xml"));
    Write("<Server><DefaultHost>top</DefaultHost><ServerName>Z\xfcrich</ServerName></Server>",
          QStringLiteral("zurarovoviewer.XML"));
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "top");
    EXPECT_EQ(ReadXmlSetting("Server", "ServerName"), QStringLiteral("Zürich")); // not UTF-8: the code page
}

TEST_F(XmlSettingsTest, ABrokenFileReadsAsEmptyAndKeysTakeTheirDefaults)
{
    // DefaultHost is complete before the text breaks off, yet it must read as empty: a malformed
    // file yields no partial values.
    Write("<ZurArovoViewer><Server><DefaultHost>h</DefaultHost><DefaultPort>x");
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "");
    EXPECT_EQ(ReadXmlInteger("Server", "DefaultPort", 2685), 2685);
    EXPECT_EQ(ReadXmlHatchStyle(), 3);
    EXPECT_FALSE(ReadXmlBoolean("SysDB", "ReadOnly"));
}

TEST_F(XmlSettingsTest, BooleansFollowTheRuleOfTheirKey)
{
    struct Case {
        const char* text;
        bool trim;
        bool ignoreCase;
        bool expected;
    };
    // Each row gives text, trim, ignoreCase and the expected result. " true" passes only with
    // trim, and "TRUE" only with ignoreCase.
    const Case cases[] = {
        {"true", true, true, true},   {"TRUE", true, true, true},   {"Waar", true, true, true},
        {"1", true, true, true},      {" \ttrue\n", true, true, true}, {"yes", true, true, false},
        {"0", true, true, false},     {"", true, true, false},      {"TRUE", true, false, false},
        {"true", true, false, true},  {" true", false, true, false}, {" true", true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlBoolean(QString::fromLatin1(c.text), c.trim, c.ignoreCase), c.expected)
            << '"' << c.text << "\" trim " << c.trim << " ignoreCase " << c.ignoreCase;

    Write("<ZurArovoViewer><SysDB><ReadOnly>TRUE</ReadOnly></SysDB></ZurArovoViewer>");
    EXPECT_TRUE(ReadXmlBoolean("SysDB", "ReadOnly"));
}

TEST_F(XmlSettingsTest, NumbersColoursAndHatchStyles)
{
    struct Case {
        const char* hatch;
        int expected;
    };
    // 60 and "abc" fall back to style 3, while 52 and 10 are kept. The file from the last round
    // stays in place for the colour checks below.
    for (const Case& c : {Case{"60", 3}, Case{"abc", 3}, Case{"52", 52}, Case{"10", 10}}) {
        Write(QByteArray("<ZurArovoViewer><TableView><HatchStyle>") + c.hatch +
              "</HatchStyle><ColorMeasured>16711680</ColorMeasured><ColorInfo>x</ColorInfo>"
              "<ColorSum>1193046</ColorSum></TableView></ZurArovoViewer>");
        EXPECT_EQ(ReadXmlHatchStyle(), c.expected) << c.hatch;
    }
    // The first and third colour bytes swap places: 16711680 is 0xFF0000 and reads as 0x0000FF.
    EXPECT_EQ(ReadXmlColor("TableView", "ColorMeasured"), 0x0000FFu);
    EXPECT_EQ(ReadXmlColor("TableView", "ColorSum"), 0x563412u); // 0x123456
    // Text that is no number gives 0, as does the absent key below.
    EXPECT_EQ(ReadXmlColor("TableView", "ColorInfo"), 0u);
    EXPECT_EQ(ReadXmlColor("TableView", "ColorControl"), 0u);
}

TEST_F(XmlSettingsTest, TheFileBesideTheProgramComesBeforeTheOneInTheMachineSettingsFolder)
{
    QTemporaryDir user;
    QTemporaryDir machine;
    sys::SetRegistryFolders(user.path(), machine.path());
    const auto writeMachine = [&](const QByteArray& host, const QString& name) {
        QFile file(QDir(machine.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<ZurArovoViewer><Server><DefaultHost>" + host + "</DefaultHost></Server></ZurArovoViewer>");
    };
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "") << "neither";
    writeMachine("machine", QStringLiteral("zurarovoviewer.xml"));
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "machine") << "only the machine's, any case";
    Write("<ZurArovoViewer><Server><DefaultPort>2700</DefaultPort></Server></ZurArovoViewer>",
          QStringLiteral("ZURAROVOVIEWER.xml"));
    // Files aren't merged key by key: the machine's file still has DefaultHost, but it is no
    // longer consulted.
    EXPECT_EQ(ReadXmlSetting("Server", "DefaultHost"), "") << "the file beside the program holds, whole";
    EXPECT_EQ(ReadXmlInteger("Server", "DefaultPort", 2685), 2700);
    // Runs before the two temporary folders are deleted, so later tests don't inherit their paths.
    sys::SetRegistryFolders(QString(), QString());
}

} // namespace
