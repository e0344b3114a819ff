/*
 * Feeds small XML exports, and one whole sample export, to ImportApplicationFromXml and checks the
 * scratch database it writes, the dialogs it shows and the errors it raises. The helper functions
 * build record elements as text, Convert wraps them in a SysDB root, parses them and runs the
 * import, and ScratchRows or ScratchContent read the scratch file back. The fixture declines the
 * import question unless a test asks otherwise, so most checks concern the conversion alone and
 * not the definitions database. Text and memo ids come from counters that live as long as the
 * process, so tests compare them with a value read beforehand instead of fixed numbers.
 */
#include "ImportFixture.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlTexts.h"
#include "localdb/DefApplication.h"
#include "localdb/VersionsList.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* const ParFields =
    "<Created>1</Created><Modified>2</Modified><DefStamp>3</DefStamp><PN>1</PN><SortOrder>0</SortOrder>"
    "<Mask>0</Mask><Typedef>12</Typedef><Options>0</Options><FK_UnitID>5</FK_UnitID><VersionBegin>0</VersionBegin>"
    "<VersionEnd>-1</VersionEnd><InternalName>P</InternalName><UserPrivilege>10</UserPrivilege><Factor>1</Factor>"
    "<Min>0</Min><Max>100</Max><Increment>1</Increment><FK_EnumID>0</FK_EnumID><Class>0</Class><Format/>"
    "<DefUserMin>0</DefUserMin><DefUserMax>0</DefUserMax>";

// A parameter with every value, `drop` (an element name) left out.
QString Par(int parID, const QString& extra = {}, const QString& drop = {})
{
    QString fields = QString::fromLatin1(ParFields);
    // The pattern takes out the element with its content, so the result lacks the column
    // altogether. It needs an opening and a closing tag: an element written as <Format/> would
    // stay.
    if (!drop.isEmpty())
        fields.remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(drop)));
    // The extra elements follow the standard ones, so a test can add columns such as EnumSelection
    // that ParFields does not have.
    return QStringLiteral("<Pars><ParID>%1</ParID>").arg(parID) + fields + extra + QStringLiteral("</Pars>");
}

QString Group(int groupID, const QString& pars = {})
{
    // The one arg() call fills all three %1 markers: group 1200 is named G1200 and labelled "Group
    // 1200". The parameters are joined on after it, so their text is not searched for markers.
    return QStringLiteral("<Groups><GroupID>%1</GroupID><Created>1</Created><Modified>2</Modified>"
                          "<InternalName>G%1</InternalName><LastParID>3</LastParID><DefStamp>1</DefStamp>"
                          "<FK_TextID><Text FK_LangID=\"2\" Stamp=\"1.5\">Group %1</Text></FK_TextID>")
               .arg(groupID) +
           pars + QStringLiteral("</Groups>");
}

QString Application(const QString& body)
{
    // The application has AppID 7 and AT 500, which the tests look for later. Its two texts share
    // one text id and its memo takes one memo id, so each converted application moves both
    // counters by one.
    return QStringLiteral("<Applications><AppID>7</AppID><Created>1</Created><Modified>2</Modified>"
                          "<Class>1</Class><AT>500</AT><InternalName>A</InternalName><Manager>M</Manager>"
                          "<AlarmIdent>I</AlarmIdent><ExportedDate>3</ExportedDate>"
                          "<FK_TextID><Text FK_LangID=\"1\">Lucht</Text><Text FK_LangID=\"2\">Air</Text></FK_TextID>"
                          "<FK_MemoID><Memo FK_LangID=\"2\" Created=\"4.5\">Air memo</Memo></FK_MemoID>") +
           body + QStringLiteral("</Applications>");
}

QString Version(const char* version, const char* structure = nullptr)
{
    QString element = QStringLiteral("<Versions><Version>%1</Version><Created>45000.5</Created>"
                                     "<VersionStamp>45001.25</VersionStamp>")
                          .arg(QLatin1String(version));
    // Null leaves the element out, while a blank string such as " " gives an element without
    // numbers; the two are different input for the conversion.
    if (structure)
        element += QStringLiteral("<NodeStructure>%1</NodeStructure>").arg(QLatin1String(structure));
    return element + QStringLiteral("</Versions>");
}

QString EnumItem(int enumID, int itemID, const char* extra = "<Default>False</Default>",
                 const char* created = "45000.5")
{
    // The names carry language, enumeration and item: item 1 of enumeration 3 is "N3.1" in
    // language 1 and "E3.1" in language 2. That shows which language a comma text was made from.
    // There is no text in any other language.
    return QStringLiteral("<EnumItems><EnumID>%1</EnumID><ItemID>%2</ItemID><Created>%3</Created>"
                          "<Modified>45000.5</Modified><InternalName>I%2</InternalName>%4"
                          "<FK_TextID><Text FK_LangID=\"1\">N%1.%2</Text><Text FK_LangID=\"2\">E%1.%2</Text>"
                          "</FK_TextID></EnumItems>")
        .arg(enumID)
        .arg(itemID)
        .arg(QLatin1String(created), QLatin1String(extra));
}

QString Unit(int unitID, int quantity, const char* extra = "<Unit>m³/h</Unit>", const char* position = "3",
             const char* created = "45000.5")
{
    // The extra element is decoded as UTF-8 because its default holds "m³/h"; read as Latin-1 the
    // ³ would become two characters. The other strings are plain ASCII. Position and creation date
    // are passed as text so that tests can give values that are negative, empty or written with a
    // comma.
    return QStringLiteral("<Units><UnitID>%1</UnitID><FK_QuantityID>%2</FK_QuantityID><Created>%3</Created>"
                          "<Modified>1</Modified>%4<Position>%5</Position><Factor>1</Factor></Units>")
        .arg(unitID)
        .arg(quantity)
        .arg(QLatin1String(created), QString::fromUtf8(extra), QLatin1String(position));
}

class XmlImport : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        OpenLocal();
        // Only the path is set here. The conversion makes the file, which ANullRootDoesNothing
        // relies on when it checks that no file exists.
        scratchPath = folder.filePath(QStringLiteral("data/Exporthost.sqlite"));
        // With No as the standing answer the converted file is not imported, so the definitions
        // database keeps its content.
        Answer(mrNo);
    }

    void TearDown() override
    {
        // The runner set by Answer captures this fixture, so it must go before the fixture does.
        // The locale is put back because the units test changes the default for the whole process.
        SetDialogRunner({});
        QLocale::setDefault(QLocale::c());
        ImportFixture::TearDown();
    }

    void Answer(int answer)
    {
        // The runner gives the same answer to every dialog and records them in the order shown: a
        // message box by its text, another dialog by its window title.
        SetDialogRunner([this, answer](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box ? box->text() : dialog.windowTitle());
            return answer;
        });
    }

    void Convert(const QString& body)
    {
        const QByteArray text = (QStringLiteral("<?xml version=\"1.0\"?><SysDB>") + body + "</SysDB>").toUtf8();
        // A failed ASSERT leaves only Convert, not the test that called it: the import is then
        // skipped and the test's later checks still run.
        ASSERT_TRUE(document.Parse(text)) << document.ErrorText().toStdString();
        // The root element belongs to the document member, which therefore has to stay alive
        // during the import.
        ImportApplicationFromXml(editor.get(), document.FirstChildElement("SysDB"), scratchPath);
    }

    // The conversion raises EImportError; its message.
    QString ConvertFails(const QString& body)
    {
        // Only EImportError counts as the expected failure; another exception escapes and fails
        // the test. When nothing is raised the failure is recorded and the empty text returned
        // makes the caller's message checks fail too.
        try {
            Convert(body);
        } catch (const EImportError& error) {
            return QString::fromStdString(error.what());
        }
        ADD_FAILURE() << "the conversion did not fail";
        return {};
    }

    QStringList ScratchRows(const QString& sql)
    {
        // Each query opens its own read-only connection, so it reads what the conversion left in
        // the file and cannot change it. RowsOf joins the columns with "|" and shows NULL as empty
        // text, which is why some queries use ifnull, typeof or IS NULL to tell the two apart.
        db::TDatabase scratch;
        scratch.FileName = scratchPath;
        scratch.ReadOnly = true;
        scratch.Open();
        return RowsOf(scratch, sql);
    }

    // The scratch file's application as the definitions database reads it.
    std::unique_ptr<TDefApplication> ScratchApplication()
    {
        db::TDatabase scratch;
        scratch.FileName = scratchPath;
        scratch.ReadOnly = true;
        scratch.Open();
        // The table is declared after the database it points to and so is destroyed first.
        // LoadApplicationFromDataSet reads the row the table stands on after opening, the first
        // one; the conversion accepts no more than one application.
        db::TTable applications(&scratch);
        applications.TableName = QStringLiteral("Applications");
        applications.Open();
        auto read = std::make_unique<TDefApplication>();
        LoadApplicationFromDataSet(*read, applications);
        return read;
    }

    QStringList ScratchContent()
    {
        QStringList content;
        // Each row is prefixed with its table name and read in rowid order, so a row that moved,
        // changed or went missing in one of these tables makes two snapshots differ.
        for (const char* table : {"Applications", "Groups", "Pars", "AppGroups", "Alarms", "EnumItems",
                                  "EnumItemsCache", "Units", "Texts", "Memos"})
            for (const QString& row : ScratchRows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
                content << QLatin1String(table) + QLatin1Char(':') + row;
        return content;
    }

    QString scratchPath;
    TXmlDocument document;
    QStringList shown;
};

TEST_F(XmlImport, TextsAndMemosCarryEveryLanguageUnderOneNewId)
{
    Convert({});
    // Read after the empty conversion, because earlier tests in the same process may have moved
    // the counter.
    const int first = TXmlIdCounters::LastTextID();
    // A text the next conversion finds: emptied only while no id was handed out yet.
    Convert(Application(
        QString::fromUtf8("<AppGroups><ID>1</ID><OriginalID>1</OriginalID><ParentID>0</ParentID><Created>1</Created>"
                       "<Modified>1</Modified><Type>0</Type><FK_AppID>7</FK_AppID><Offset>0</Offset>"
                       "<ParCount>0</ParCount><MaxCount>0</MaxCount><AppVersionStart>0</AppVersionStart>"
                       "<AppVersionEnd>-1</AppVersionEnd><Selected>True</Selected><FK_GroupID>1</FK_GroupID>"
                       "<GroupVersion>0</GroupVersion>"
                       "<FK_TextID><Text FK_LangID=\"x\" Stamp=\"y\">\xC3\xA9\xC2\xB5</Text><Text FK_LangID=\"3\"/></FK_TextID>"
                       "<DefaultLabelTextID>12</DefaultLabelTextID></AppGroups>"
                       "<Alarms><ID>4</ID><Created>1</Created><Modified>1</Modified><FK_AppID>7</FK_AppID>"
                       "<Class>1</Class><AlarmCode>3</AlarmCode><AppVersionStart>0</AppVersionStart>"
                       "<AppVersionEnd>-1</AppVersionEnd><FK_TextID/>"
                       "<FK_MemoID><Memo Type=\"0\" FK_LangID=\"1\">nul</Memo><Memo Type=\"1\" FK_LangID=\"1\" "
                       "Modified=\"2.5\">een</Memo></FK_MemoID></Alarms>")));
    // The application's text is numbered before the application group's, so they get first + 1 and
    // first + 2. The alarm's empty FK_TextID uses no number.
    const int app = first + 1;
    EXPECT_EQ(TXmlIdCounters::LastTextID(), first + 2);
    // A language or stamp that is not a number is stored as 0 and does not stop the conversion,
    // unlike a bad number in a record's own column. A Text element without content still gives a
    // row, with an empty text.
    EXPECT_EQ(ScratchRows("SELECT TextID, FK_LangID, Stamp, Text FROM Texts ORDER BY rowid"),
              QStringList({QStringLiteral("%1|1|0|Lucht").arg(app), QStringLiteral("%1|2|0|Air").arg(app),
                           QStringLiteral("%1|0|0|éµ").arg(app + 1), QStringLiteral("%1|3|0|").arg(app + 1)}));
    // An application group's label without texts, an alarm's text without children: id 0.
    EXPECT_EQ(ScratchRows("SELECT FK_TextID, DefaultLabelTextID, Selected FROM AppGroups"),
              QStringList({QStringLiteral("%1|0|1").arg(app + 1)}));
    // The alarm's memo is converted last, so the counter holds its id. Both Memo elements share
    // that id and differ in Type; a date attribute that is absent is stored as 0.
    const int memo = TXmlIdCounters::LastMemoID();
    EXPECT_EQ(ScratchRows("SELECT FK_TextID, FK_MemoID FROM Alarms"), QStringList({QStringLiteral("0|%1").arg(memo)}));
    EXPECT_EQ(ScratchRows(QStringLiteral("SELECT Type, FK_LangID, Created, Modified, Memo FROM Memos WHERE MemoID = %1")
                              .arg(memo)),
              QStringList({"0|1|0|0|nul", "1|1|0|2.5|een"}));

    // A second conversion counts on and keeps the texts of the first.
    Convert(Application({}));
    // The application's text takes one more id but adds two rows, one for each language: 4 + 2 =
    // 6.
    EXPECT_EQ(TXmlIdCounters::LastTextID(), first + 3);
    EXPECT_EQ(ScratchRows("SELECT COUNT(*) FROM Texts").value(0), "6");

    // The lookup of one language: the first match; none for another language.
    const auto text = [this](const char* xml, int language) {
        TXmlDocument group;
        group.Parse(xml, std::strlen(xml));
        return GetTextFromXml(group.FirstChildElement(), language);
    };
    // The lookup also reads the language "x" as 0, so a search for 0 stops at that first element
    // and does not reach the one that really says 0.
    EXPECT_EQ(text("<T><Text FK_LangID=\"x\">no number</Text><Text FK_LangID=\"0\">zero</Text></T>", 0), "no number");
    EXPECT_EQ(text("<T><Text FK_LangID=\"2\">one</Text><Text FK_LangID=\"2\">two</Text></T>", 2), "one");
    EXPECT_EQ(text("<T><Text FK_LangID=\"2\">one</Text></T>", 3), "");
    // These two bytes are not valid UTF-8 and are read as single characters of the code page,
    // giving the same text as the UTF-8 bytes in the conversion above.
    EXPECT_EQ(text("<T><Text FK_LangID=\"1\">\xE9\xB5</Text></T>", 1), "éµ"); // the code page
    EXPECT_EQ(GetTextFromXml(nullptr, 1), "");
}

TEST_F(XmlImport, TheFirstTextsOfARunEmptyTheTable)
{
    // Only meaningful in a fresh process (as the test runner starts each test).
    if (TXmlIdCounters::LastTextID() != 0)
        GTEST_SKIP() << "texts were converted before in this process";
    Convert(Application({}));
    db::TDatabase scratch;
    scratch.FileName = scratchPath;
    scratch.Open();
    scratch.ExecuteScript(QStringLiteral("INSERT INTO Texts VALUES (900, 1, 0, 'stale')"));
    scratch.Close();
    // The application's two language rows both have id 1, the first number a fresh process hands
    // out.
    EXPECT_EQ(ScratchRows("SELECT TextID FROM Texts ORDER BY rowid"), QStringList({"1", "1", "900"}));
}

TEST_F(XmlImport, EnumerationsFormRunsAndCommaTexts)
{
    // Neighbouring items with the same EnumID form a run. The ids here come as 3 3, 4 4 4, 3, 6,
    // which gives four cache rows, with enumeration 3 in two of them. The items of enumeration 4
    // are given as 2, 0, 1 to show that the comma text is sorted while EnumItems keeps the
    // document's order.
    Convert(EnumItem(3, 0, "<Default>True</Default>") + EnumItem(3, 1, "<Default>true</Default>") +
            EnumItem(4, 2, "<Default>1</Default>") + EnumItem(4, 0, "<Default/>") + EnumItem(4, 1) +
            EnumItem(3, 5) +
            QStringLiteral("<EnumItems><EnumID>6</EnumID><ItemID>0</ItemID><Created>1</Created><Modified>1</Modified>"
                           "<InternalName/><Default>False</Default></EnumItems>"));
    // Only the exact word "True" sets the default; "true", "1" and an empty element give 0. The
    // text id is only compared with 0, since its number depends on the counter.
    EXPECT_EQ(ScratchRows("SELECT EnumID, ItemID, InternalName, \"Default\", FK_TextID > 0 FROM EnumItems "
                          "ORDER BY rowid"),
              QStringList({"3|0|I0|1|1", "3|1|I1|0|1", "4|2|I2|0|1", "4|0|I0|0|1", "4|1|I1|0|1", "3|5|I5|0|1",
                           "6|0||0|0"}));
    // Item names in the editor's first language (1), items in value order, one row per run.
    EXPECT_EQ(ScratchRows("SELECT EnumID, CAST(CommaText AS TEXT), typeof(CommaText) FROM EnumItemsCache "
                          "ORDER BY rowid"),
              QStringList({"3|\"0=N3.0\",\"1=N3.1\"|blob", "4|\"0=N4.0\",\"1=N4.1\",\"2=N4.2\"|blob",
                           "3|\"5=N3.5\"|blob", "6|\"0=\"|blob"}));

    // A first column in a language no item has: empty names.
    editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{3, 2, 1, 4, 5}, 2);
    // EnumItem writes names in languages 1 and 2, while the editor's first language is now 3, so
    // the item becomes "0=" with nothing behind it.
    Convert(EnumItem(5, 0));
    EXPECT_EQ(ScratchRows("SELECT CAST(CommaText AS TEXT) FROM EnumItemsCache"), QStringList({"\"0=\""}));
    // The seven items of the first conversion are gone: enumeration items are replaced by each
    // conversion, whereas texts are kept.
    EXPECT_EQ(ScratchRows("SELECT COUNT(*) FROM EnumItems"), QStringList({"1"}));
}

TEST_F(XmlImport, UnitsKeepTheirIdsAndTheLowBitsOfTheirQuantity)
{
    // Under the German locale a date may be written with a decimal comma, and one with a point is
    // still read.
    QLocale::setDefault(QLocale(QLocale::German));
    Convert(Unit(5, 70000) + Unit(9, 65535, "<Unit/>") + Unit(12, 3, "", "-1", "44865,5"));
    // The quantity keeps its low 16 bits: 70000 - 65536 = 4464, while 65535 just fits. Position -1
    // is stored as the unsigned 32-bit value 4294967295. An empty Unit element gives empty text
    // and a missing one NULL. Factor stays NULL although each element has one.
    EXPECT_EQ(ScratchRows("SELECT UnitID, FK_QuantityID, ifnull(Unit, 'null'), Position, Created, ifnull(Factor, 'null') FROM Units "
                          "ORDER BY rowid"),
              QStringList({"5|4464|m³/h|3|45000.5|null", "9|65535||3|45000.5|null",
                           "12|3|null|4294967295|44865.5|null"}));
}

TEST_F(XmlImport, ApplicationRowsFollowTheDocument)
{
    // The application's elements stand in reverse order here, so its columns must be found by name
    // and not by position.
    const QString reordered = QStringLiteral(
        "<Applications><ExportedDate>3</ExportedDate><AlarmIdent>I</AlarmIdent><Manager>M</Manager>"
        "<InternalName>A</InternalName><AT>500</AT><Class>1</Class><Modified>2</Modified><Created>1</Created>"
        "<AppID>7</AppID>%1</Applications>");
    // The parameters cover the three forms of EnumSelection: absent is stored as NULL, empty as a
    // value of no bytes, and "3,5" as two 16-bit words with the low byte first, 03000500. The last
    // parameter brings its own ID 77 and FK 5, which are ignored: it is stored as number 4 of
    // group 1400. The first version has the largest 32-bit number and the third a blank structure.
    const QString body = Version("2147483647") + Version("6553600", "12,13,14") + Version("100", " ") +
                         Group(1200, Par(1) + Par(2, "<EnumSelection>3,5</EnumSelection>") +
                                         Par(3, "<EnumSelection/>")) +
                         Group(1300) + Group(1400, Par(1, "<ID>77</ID><FK>5</FK>"));
    Convert(reordered.arg(body));
    EXPECT_EQ(ScratchRows("SELECT AppID, AT, Class, InternalName, Manager, AlarmIdent, ExportedDate FROM Applications"),
              QStringList({"7|500|1|A|M|I|3"}));
    // Parameter ids count on over the groups; the group's own id is their group.
    EXPECT_EQ(ScratchRows("SELECT ID, FK, ParID, hex(EnumSelection), EnumSelection IS NULL FROM Pars ORDER BY ID"),
              QStringList({"1|1200|1||1", "2|1200|2|03000500|0", "3|1200|3||0", "4|1400|1||1"}));
    // A group without parameters still gets its row, and the parameter numbers run on past it.
    EXPECT_EQ(ScratchRows("SELECT GroupID, FK_AppID, LastParID FROM Groups ORDER BY rowid"),
              QStringList({"1200|7|3", "1300|7|3", "1400|7|3"}));
    // The box showed the first version's structure only: here the second has it, so none.
    EXPECT_TRUE(shown.filter(QStringLiteral("12,13,14")).isEmpty());

    // The version list as the definitions database reads it.
    const auto read = ScratchApplication();
    ASSERT_EQ(read->Versions.Count(), 3);
    // The order comes from the second version, the only one whose structure holds numbers.
    EXPECT_EQ(read->GroupOrder, std::vector<std::int32_t>({12, 13, 14}));
    EXPECT_DOUBLE_EQ(read->Versions.Entry(0)->Created, 45000.5);
}

TEST_F(XmlImport, TheFirstVersionsStructureIsShownAndStoredAsInt32s)
{
    Convert(Application(Version("100", "12,13,14")));
    // The structure box comes before the import question. value(0) gives an empty text if no box
    // was shown, so the check fails instead of reading past the list.
    EXPECT_EQ(shown.value(0), "12,13,14");
    // root: version, structure (12 bytes), count 1.
    const QString tree = ScratchRows("SELECT hex(Versions) FROM Applications").value(0);
    // Each number takes four bytes, low byte first: 12 is 0C000000, and three of them make the 12
    // bytes. Only this part of the tree is compared.
    EXPECT_TRUE(tree.contains(QStringLiteral("0C0000000D0000000E000000"))) << tree.toStdString();

    shown.clear();
    Convert(Application({}));
    EXPECT_TRUE(shown.filter(QStringLiteral("12")).isEmpty());
    // The new application replaced the earlier one, so no version of the first conversion remains.
    EXPECT_EQ(ScratchApplication()->Versions.Count(), 0);
}

TEST_F(XmlImport, AFailureLeavesTheScratchFileAndTheCountersAsTheyWere)
{
    // This successful conversion fills several tables, so a failed one that cleared or partly
    // rewrote the file would show up against the snapshot.
    Convert(Application(Group(1, Par(1))) + EnumItem(1, 0) + Unit(1, 1));
    const QStringList before = ScratchContent();
    const int texts = TXmlIdCounters::LastTextID();
    const int memos = TXmlIdCounters::LastMemoID();
    struct Case {
        QString body;
        const char* message;
    };
    // Several documents break only after good records: the first fails at the last of six
    // parameters, so rows already converted must be undone. The date "44865,5" is refused here
    // because the locale is the plain C one, unlike in the units test. Two items with the same key
    // are refused by the database itself.
    const Case cases[] = {
        {Application(Group(1100, Par(1) + Par(2) + Par(3)) + Group(1200, Par(1) + Par(2) + Par(3, {}, "FK_UnitID"))),
         "FK_UnitID is missing in parameter 3 of group 1200"},
        {Application(Version("-1")), "\"-1\" in Version of version 1 of application 1"},
        {Application(Group(5, Par(1, "<EnumSelection>3,x</EnumSelection>"))), "\"x\" in EnumSelection"},
        {EnumItem(1, 0, "<Default>True</Default>", "44865,5"), "\"44865,5\" in Created of enumeration item 1"},
        {EnumItem(1, 0) + EnumItem(1, 0), "the database refused the data of enumeration item 2"},
        {Unit(1, 1) + Unit(2, 1, "", ""), "\"\" in Position of unit 2"},
        {Application({}) + Application({}), "more than one application"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString message = ConvertFails(c.body);
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("scratch file is as it was"))) << message.toStdString();
        // "constraint" is a word from SQLite's own error text, which must not reach the user.
        EXPECT_FALSE(message.contains(QLatin1String("constraint"), Qt::CaseInsensitive)) << message.toStdString();
        // Every case is compared with the same snapshot, so something left behind by one failure
        // would also fail the cases after it.
        EXPECT_EQ(ScratchContent(), before);
        // Numbers taken for the texts of a failed document must not stay used up.
        EXPECT_EQ(TXmlIdCounters::LastTextID(), texts);
        EXPECT_EQ(TXmlIdCounters::LastMemoID(), memos);
    }
}

// A row the file refuses is told in the user's language, naming the record; the database's own
// (English) words stay out of the message.
TEST_F(XmlImport, ARefusedRowIsToldInTheUsersLanguage)
{
    const std::int32_t before = VuskCore->tblAppTexts.LanguageID();
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    const QString message = ConvertFails(Unit(4, 1) + Unit(4, 1));
    // The language is shared by the whole program, so it is put back before the checks and a
    // failing check cannot leave it changed.
    VuskCore->SetLanguage(before);
    // "eenheid 2" is the record's place in the document: both units have id 4, and the second is
    // the one refused.
    EXPECT_TRUE(message.startsWith(QLatin1String("Het omzetten van de XML-export is gestopt: de database weigerde de "
                                                 "gegevens van eenheid 2.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("UNIQUE"))) << message.toStdString();
}

TEST_F(XmlImport, YesImportsTheConvertedFileAndNoLeavesIt)
{
    const QString body = Application(Group(1200, Par(1))) + Unit(5, 1);
    Convert(body);
    // The question is the last dialog of a conversion, after any structure box.
    EXPECT_TRUE(shown.last().contains(QLatin1String("Import its definitions"))) << shown.last().toStdString();
    // Rows queries the definitions database, not the scratch file. The zero shows that No left it
    // alone, and also that the rows counted after Yes come from the import.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Applications WHERE AT = 500"), QStringList({"0"}));
    Answer(mrYes);
    Convert(body);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Applications WHERE AT = 500"), QStringList({"1"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Groups WHERE GroupID = 1200"), QStringList({"1"}));
    // The imported group must also be in the groups list held in memory, not just in its table.
    EXPECT_NE(sysDB->Groups->FindByID(1200), nullptr);
}

TEST_F(XmlImport, ANullRootDoesNothing)
{
    // Without a root the function returns before it makes the scratch file or asks anything.
    ImportApplicationFromXml(editor.get(), nullptr, scratchPath);
    EXPECT_FALSE(QFile::exists(scratchPath));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace

TEST_F(XmlImport, TheSampleXmlImportsAsTheSampleDatabaseExportDoes)
{
    // In the definitions language, the only one the import is offered in.
    OpenSample(1);
    ImportApplicationFromAbs(editor.get(), OpenSampleExport(QStringLiteral("ApplicationExport")));
    const QStringList fromDatabase = Application500();
    // Guards the comparison below: two empty results would also be equal.
    ASSERT_EQ(fromDatabase.filter(QStringLiteral("Air handling")).size(), 1);

    // The comma texts are made in the editor's first language, the definitions language.
    OpenSample(1);
    QFile sample(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/ApplicationExport.xml"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    ASSERT_TRUE(document.Parse(text)) << document.ErrorText().toStdString();
    Answer(mrYes);
    // The parsed sample takes the same way as the small documents, and the Yes set above carries
    // its rows into the definitions database.
    ImportApplicationFromXml(editor.get(), document.FirstChildElement("SysDB"), scratchPath);
    // The structure comes with the second version: no box.
    EXPECT_EQ(shown.size(), 1);
    const QStringList fromXml = Application500();
    // The rows imported through the database export serve as the expected result, so both import
    // paths have to give the same definitions.
    EXPECT_EQ(fromXml, fromDatabase) << fromXml.join(QLatin1Char('\n')).toStdString() << "\n--\n"
                                     << fromDatabase.join(QLatin1Char('\n')).toStdString();
}
