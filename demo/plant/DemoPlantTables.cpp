/*
 * Fills the plant's server tables with a fixed set of demo records: sites, explorer tree, forms
 * with their rows and objects, chat, exports and holidays. Small helpers pack each record as a
 * byte payload in a fixed field order with its texts as child nodes, and LoadDemoTables hands the
 * lists to the tables. Only the sites and their host nodes come from the plant; the rest is built
 * from constants that refer to each other by number, so a form, its explorer node and its rows
 * must agree. The per-form tables share one filter that reads the form at offset 4. After the
 * records are in, the tables named by StationTables are set to keep what stations write.
 */
#include "demo/plant/DemoPlantTables.h"

#include "demo/server/FakeChat.h"
#include "demo/plant/DemoInstallation.h"

#include <QDateTime>

namespace fake {

namespace {

// Table numbers of the server.
constexpr std::uint16_t FormsTable = 3;
// No records for the users, user groups (17) and access lists (18) are made here; LoadDemoTables
// only sets these tables to keep writes.
constexpr std::uint16_t UsersTable = 4;
constexpr std::uint16_t GroupsPerFormTable = 10;
constexpr std::uint16_t ParsPerFormTable = 11;
constexpr std::uint16_t ObjectsPerFormTable = 12;
constexpr std::uint16_t GraphsPerFormTable = 13;
constexpr std::uint16_t NodesTable = 14;
constexpr std::uint16_t UserGroupsTable = 17;
constexpr std::uint16_t AclsTable = 18;
constexpr std::uint16_t ChatTable = 19;
constexpr std::uint16_t ExpDefsTable = 22;
constexpr std::uint16_t SitesTable = 23;
constexpr std::uint16_t HolidaysTable = 24;
constexpr std::uint16_t NamedRefsTable = 25;

// Explorer node kinds and the hosts they hang below.
constexpr std::uint16_t HostKind = 9;
constexpr std::uint16_t FormKind = 10;
constexpr std::uint16_t FolderKind = 12;
constexpr std::uint16_t ReportKind = 13;
constexpr std::uint16_t ExportDefKind = 14;
// Host numbers go into the link field of a host node, where a form node has its form ID.
constexpr std::uint32_t UserFormsHost = 100;
constexpr std::uint32_t ReportsHost = 120;

// One number ties three places together: the link of the export node, the ExpDefID in its
// properties and the word at offset 4 of both export rows. If one differs, the node points at a
// definition without rows.
constexpr std::uint32_t ExportDefinitionID = 1;

// The child's own ID tells which text it is: 1 for a record's name, caption or property line, 2
// for a further text. A record can therefore leave out text 2 without changing the meaning of text
// 1.
TreeNode Text(std::uint16_t id, const QString& text)
{
    return TreeNode{id, text.toUtf8(), {}};
}

// The meaning of `link` depends on `kind`: a host number for a host, a form ID for a form, the
// export definition for an export, and 1 for the reports, which name their report in the
// properties. Folders leave it 0. `parent` is the ID of another node, or of a site for the hosts,
// so site 2 leads to 3011, then NorthFormsFolder, then TableFormNode.
TreeNode NodeRecord(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, const QString& name,
                    std::uint32_t link = 0, const QString& properties = {})
{
    // The fields have no names on the wire, only places: ID at 0, parent at 4, kind at 8, link at
    // 10 and a zero word at 14. Changing the width of one moves all that follow.
    TreeNode node{1, U32(id) + U32(parent) + U16(kind) + U32(link) + U32(0), {Text(1, name)}};
    // Nodes without properties get no second text at all, rather than an empty one.
    if (!properties.isEmpty())
        node.children.push_back(Text(2, properties));
    return node;
}

// Properties as comma text: "Caption=..." first.
TreeNode FormRecord(std::uint32_t id, std::uint16_t type, const QString& caption, const QString& more = {})
{
    // A line with blanks is quoted, as comma text has it.
    QString properties = QStringLiteral("Caption=") + caption;
    // The quotes go round the caption item alone, before `more` is added: "Klimaat kas 1" becomes
    // "Caption=Klimaat kas 1" inside quotes, while Ketelhuis stays Caption=Ketelhuis without them.
    if (properties.contains(QLatin1Char(' ')))
        properties = QLatin1Char('"') + properties + QLatin1Char('"');
    // `more` is added as it stands, so a caller quotes its own items where needed. The graph form
    // does so for SortOrder, whose value holds commas that would otherwise split it into several
    // items.
    if (!more.isEmpty())
        properties += QLatin1Char(',') + more;
    return TreeNode{1, U32(id) + U16(type), {Text(1, properties)}};
}

// Per-form tables carry the form in the word at offset 4; their subscriptions name it first.
bool OfForm(const TreeNode& record, const QByteArray& filter)
{
    // Bytes 0 to 3 are the row's own ID and 4 to 7 the form or, for export rows, the definition.
    // Bytes of the filter after the fourth are ignored. A filter shorter than four bytes, an empty
    // one included, matches no complete row.
    return record.payload.mid(4, 4) == filter.left(4);
}

// Builds the explorer tree as a flat list in which each node names its parent. Form nodes repeat
// the caption of the form record they link to, so renaming a form here means changing both.
std::vector<TreeNode> Nodes(const DemoPlant& plant)
{
    using I = DemoInstallation;
    std::vector<TreeNode> nodes;
    for (const DemoPlant::Site& site : plant.Sites()) {
        // Each site has a block of ten node IDs, of which two are used: site 2 gets 3011 and 3012,
        // site 3 gets 3021 and 3022. The numbers run into those written out below when site IDs
        // grow; site 21 would give 3201, the node of Ketelhuis.
        const std::uint32_t base = 3000 + 10 * (site.id - 1); // 3010 for the first site
        nodes.push_back(NodeRecord(base + 1, site.id, HostKind, QStringLiteral("Formulieren"), UserFormsHost));
        nodes.push_back(NodeRecord(base + 2, site.id, HostKind, QStringLiteral("Rapporten"), ReportsHost));
    }
    // The parents 3011, 3012 and 3021 from here on are written out, not computed. They are the
    // forms and reports hosts of site 2 and the forms host of site 3, so these nodes lose their
    // parent if the plant's site IDs change.
    nodes.push_back(NodeRecord(I::NorthFormsFolder, 3011, FolderKind, QStringLiteral("Kassen noord")));
    nodes.push_back(NodeRecord(I::TableFormNode, I::NorthFormsFolder, FormKind, QStringLiteral("Klimaat kas 1"), I::TableFormID));
    nodes.push_back(NodeRecord(I::GraphFormNode, I::NorthFormsFolder, FormKind, QStringLiteral("Temperaturen"), I::GraphFormID));
    nodes.push_back(NodeRecord(3103, I::NorthFormsFolder, FormKind, QStringLiteral("Overzicht kassen"), I::PictureFormID));
    nodes.push_back(NodeRecord(I::DesktopFormNode, I::NorthFormsFolder, FormKind, QStringLiteral("Bedieningsoverzicht"),
                               I::DesktopFormID));
    nodes.push_back(NodeRecord(I::LightsFormNode, I::NorthFormsFolder, FormKind, QStringLiteral("Belichting kas 1"),
                               I::LightsFormID));
    nodes.push_back(NodeRecord(I::MetafileFormNode, I::NorthFormsFolder, FormKind, QStringLiteral("Kassen (WMF)"),
                               I::MetafileFormID));
    nodes.push_back(NodeRecord(I::EnhancedMetafileFormNode, I::NorthFormsFolder, FormKind,
                               QStringLiteral("Kassen (EMF)"), I::EnhancedMetafileFormID));
    // A week of quarter-hour values of the two rows of definition 1.
    nodes.push_back(NodeRecord(3104, 3011, ExportDefKind, QStringLiteral("Export klimaat"), ExportDefinitionID,
                               QStringLiteral("Int=15,IntUnit=1,Dur=7,ExpDefID=%1").arg(ExportDefinitionID)));
    nodes.push_back(NodeRecord(3105, 3012, ReportKind, QStringLiteral("Dagrapport"), 1,
                               QStringLiteral("ReportID=1,SubTitle=Klimaat kassen noord")));
    // ReportID 133 here, and 446 and 472 below, equal the plant's group definitions
    // InstallationGroup, EnergyMeterGroup and GreenLabelGroup.
    nodes.push_back(NodeRecord(I::EnergyReportNode, 3012, ReportKind, QStringLiteral("Bron registratie"), 1,
                               QStringLiteral("ReportID=133")));
    nodes.push_back(NodeRecord(I::WkoReportNode, 3012, ReportKind, QStringLiteral("WKO monitoring"), 1,
                               QStringLiteral("ReportID=100,\"AdresWKO=Kasweg 12\",PlaatsWKO=Naaldwijk,Besluitnummer=PZH-2019-0417")));
    nodes.push_back(NodeRecord(I::KwhReportNode, 3012, ReportKind, QStringLiteral("Registratie kWh"), 1,
                               QStringLiteral("ReportID=446")));
    nodes.push_back(NodeRecord(I::GreenLabelReportNode, 3012, ReportKind, QStringLiteral("Groenlabel warmtepomp"), 1,
                               QStringLiteral("ReportID=472")));
    nodes.push_back(NodeRecord(I::PhytotronReportNode, 3012, ReportKind, QStringLiteral("Export fytotron F202"), 1,
                               QStringLiteral("ReportID=508")));
    nodes.push_back(NodeRecord(I::SouthFormsFolder, 3021, FolderKind, QStringLiteral("Techniek zuid")));
    nodes.push_back(NodeRecord(3201, I::SouthFormsFolder, FormKind, QStringLiteral("Ketelhuis"), I::SouthFormID));
    return nodes;
}

// The groups each table-like form shows. A group is named by terminal and by its number on that
// terminal, so group 1 occurs for terminals 1 to 4 and means a different group each time.
std::vector<TreeNode> GroupsPerForm()
{
    using I = DemoInstallation;
    auto row = [](std::uint32_t id, std::uint32_t form, std::uint16_t terminal, std::uint32_t group,
                  std::uint16_t sort, const QString& caption) {
        return TreeNode{1, U32(id) + U32(form) + U16(terminal) + U32(group) + U16(sort) + U16(90), {Text(1, caption)}};
    };
    // Row IDs run on over all forms, while the sort number starts again at 0 for each form. The
    // row's text is the caption for the group.
    return {row(1, I::TableFormID, 1, 1, 0, QStringLiteral("Kas 1 A")), row(2, I::TableFormID, 1, 2, 1, QStringLiteral("Kas 1 B")),
            row(3, I::TableFormID, 2, 1, 2, QStringLiteral("Kas 2 A")), row(4, I::SouthFormID, 4, 1, 0, QStringLiteral("Ketelhuis")),
            row(5, I::SouthFormID, 3, 1, 1, QStringLiteral("Ventilatie")),
            row(6, I::LightsFormID, 1, 20, 0, QStringLiteral("Belichting")),
            row(7, I::LightsFormID, 1, 23, 1, QStringLiteral("Belichting gebruiker")),
            row(8, I::LightsFormID, 1, 24, 2, QStringLiteral("Teeltklok")),
            row(9, I::LightsFormID, 1, 12, 3, QStringLiteral("Lampen"))};
}

// The parameters the same forms show. Unlike the group rows, these name the group's definition and
// not a terminal's group, so one row serves every group of that definition on the form.
std::vector<TreeNode> ParsPerForm()
{
    using I = DemoInstallation;
    std::vector<TreeNode> rows;
    std::uint32_t id = 1;
    // Both forms get the same nine parameters in the same order. `id` is declared outside the loop
    // because row IDs must stay unique in the whole table: the first form takes 1 to 9, the second
    // 10 to 18.
    for (std::uint32_t form : {I::TableFormID, I::SouthFormID}) {
        std::uint16_t sort = 0;
        for (std::uint32_t par : {9u, 1u, 14u, 6u, 12u, 31u, 33u, 3u, 2u})
            rows.push_back(TreeNode{1, U32(id++) + U32(form) + U32(DemoPlant::GeneralGroup) + U32(par) + U16(sort++), {}});
    }
    std::uint16_t sort = 0;
    // Pairs of definition and ParID, in the order shown. The sort number runs on across the
    // definitions, 0 to 9, and the row IDs continue at 19 and end at 28.
    const std::pair<std::uint32_t, std::uint32_t> lights[] = {
        {DemoPlant::StrategyGroup, 17}, {DemoPlant::StrategyGroup, 1},  {DemoPlant::StrategyGroup, 2},
        {DemoPlant::StrategyGroup, 3},  {DemoPlant::StrategyGroup, 40}, {DemoPlant::UserStrategyGroup, 4},
        {DemoPlant::UserStrategyGroup, 2},
        {DemoPlant::ClockGroup, 13},    {DemoPlant::ClockGroup, 11},   {DemoPlant::LightGroup, 25}};
    for (const auto& [definition, par] : lights)
        rows.push_back(TreeNode{1, U32(id++) + U32(I::LightsFormID) + U32(definition) + U32(par) + U16(sort++), {}});
    return rows;
}

// The lines of the graph form, each one parameter of a terminal's group with its scale and colour.
// Their IDs 1 to 4 are also the numbers in that form's SortOrder property, so keep the two in step
// when adding a line.
std::vector<TreeNode> GraphsPerForm()
{
    auto line = [](std::uint32_t id, std::uint16_t terminal, std::uint32_t group, std::uint32_t par, double min,
                   double max, std::uint32_t colour) {
        // QByteArray(1, 1) is one byte with the value 1: the first argument is the length, the
        // second the fill. The byte stands before the two doubles, so leaving it out would shift
        // the scale and everything after it.
        return TreeNode{1, U32(id) + U32(DemoInstallation::GraphFormID) + U16(terminal) + U32(group) + U32(par) +
                               QByteArray(1, 1) + F64(min) + F64(max) + U32(colour) + U16(0) + U16(2), {}};
    };
    // The three room temperatures (ParID 9) share the scale 10 to 30 so that their lines can be
    // compared; the fourth line runs from 0 to 100.
    return {line(1, 1, 1, 9, 10, 30, 0x0000C0), line(2, 1, 2, 9, 10, 30, 0xC00000), line(3, 2, 1, 9, 10, 30, 0x008000),
            line(4, 1, 1, 33, 0, 100, 0x808000)};
}

// The picture's objects, the stored desktop's panels (a clock and the table form), and object 1
// of form 99: the server-wide settings with the logo.
std::vector<TreeNode> FormObjects()
{
    // Object IDs are unique over all forms, not per form, which is why the forms below take
    // different numbers. Text 1 is the name and text 2 the properties, an order the KeepWrites
    // call for this table counts on.
    auto object = [](std::uint32_t id, std::uint32_t form, std::uint16_t number, const QString& name,
                     const QString& properties) {
        return TreeNode{1, U32(id) + U32(form) + U16(number), {Text(1, name), Text(2, properties)}};
    };
    using I = DemoInstallation;
    const std::uint32_t picture = I::PictureFormID;
    // Each greenhouse's room temperature (ParID 9 of its terminal's group 1) in a value box.
    const QString value = QStringLiteral("Left=%1,Top=240,Width=96,Height=24,Parameter.CanID=%2,"
                                         "Parameter.ScadaGroupID=1,Parameter.SysGroupID=1,Parameter.ParID=9,"
                                         "Transparent=false,FontSize=11,Align=Center");
    // Terminal 1's group 1, for the other kinds on the picture.
    const QString kas1 = QStringLiteral("Parameter.CanID=1,Parameter.ScadaGroupID=1,Parameter.ParID=%1,");
    // Each arg call fills the lowest marker left, so value.arg(132).arg(1) puts 132 in Left and 1
    // in CanID; swapping them would ask for terminal 132. kas1 ends in a comma, so more properties
    // can follow directly. The balloon's value box takes the ID after BalloonObjectID, which must
    // stay free for it. At 10,10 with a size of 130 by 30 it leaves a margin of 10 within the
    // balloon's 150 by 50. The link object's FormID holds an explorer node's ID, whereas the
    // desktop panel gives the form's ID and the node's separately.
    return {object(1, picture, 1, QStringLiteral("Kas 1"), value.arg(132).arg(1)),
            object(2, picture, 1, QStringLiteral("Kas 2"), value.arg(572).arg(2)),
            object(6, picture, 11, QStringLiteral("Naam kas 1"),
                   QStringLiteral("Left=132,Top=200,Width=96,Height=24,\"Caption=Kas 1\",FontSize=10")),
            object(7, picture, 11, QStringLiteral("Naam kas 2"),
                   QStringLiteral("Left=572,Top=200,Width=96,Height=24,\"Caption=Kas 2\",FontSize=10")),
            object(8, picture, 122, QStringLiteral("Verwarming kas 1"),
                   kas1.arg(14) + QStringLiteral("Left=200,Top=296,Width=100,Height=110")),
            object(9, picture, 12, QStringLiteral("Aan/uit kas 1"),
                   kas1.arg(6) + QStringLiteral("Left=100,Top=360,Width=40,Height=40")),
            object(10, picture, 10, QStringLiteral("Bedrijf kas 1"), kas1.arg(12) + QStringLiteral("Left=280,Top=8")),
            object(11, picture, 2, QStringLiteral("Verwarming"),
                   kas1.arg(14) + QStringLiteral("Left=560,Top=300,Width=120,Height=24,ColorValue0=12632256,"
                                                 "ColorValue1=65535,ColorThreshold1=1,ColorValue2=33023,"
                                                 "ColorThreshold2=5,ColorValue3=255,ColorThreshold3=10,"
                                                 "RoundedCorners=true")),
            object(12, picture, 129, QStringLiteral("Naar de tabel"),
                   QStringLiteral("Left=357,Top=308,Width=103,Height=120,FormID=%1,DrawBorder=true")
                       .arg(I::TableFormNode)),
            // A balloon over greenhouse 2 with its room temperature inside, its tail on the name.
            object(I::BalloonObjectID, picture, 121, QStringLiteral("Ballon kas 2"),
                   QStringLiteral("Left=610,Top=12,BWidth=150,BHeight=50,TailPtX=40,TailPtY=188,ColorBG=8421376")),
            object(I::BalloonObjectID + 1, picture, 1, QStringLiteral("Temperatuur kas 2"),
                   QStringLiteral("ParentObjID=%1,Parameter.CanID=2,Parameter.ScadaGroupID=1,Parameter.SysGroupID=1,"
                                  "Parameter.ParID=9,Left=10,Top=10,Width=130,Height=30,FontSize=12,Align=Center,"
                                  "BackgroundColor=8421376,FontColor=16777215,Transparent=false")
                       .arg(I::BalloonObjectID)),
            // Greenhouse 1's room temperature and heating side by side.
            object(I::ParListObjectID, picture, 123, QStringLiteral("Kas 1 samen"),
                   QStringLiteral("Left=530,Top=405,Width=260,Height=90,\"Caption=Kas 1\",CellCount=2,"
                                  "C0.Parameter.CanID=1,C0.Parameter.ScadaGroupID=1,C0.Parameter.ParID=9,"
                                  "C1.Parameter.CanID=1,C1.Parameter.ScadaGroupID=1,C1.Parameter.ParID=14")),
            // The greenhouses' room temperatures on the two metafile pictures, over their roofs.
            object(16, I::MetafileFormID, 1, QStringLiteral("Kas 1"), value.arg(172).arg(1)),
            object(17, I::MetafileFormID, 1, QStringLiteral("Kas 2"), value.arg(532).arg(2)),
            object(18, I::EnhancedMetafileFormID, 1, QStringLiteral("Kas 1"), value.arg(172).arg(1)),
            object(19, I::EnhancedMetafileFormID, 1, QStringLiteral("Kas 2"), value.arg(532).arg(2)),
            object(4, I::DesktopFormID, 200, QStringLiteral("Klok"), QStringLiteral("Left=20,Top=40,Width=150,Height=170")),
            object(5, I::DesktopFormID, 202, QStringLiteral("Klimaat kas 1"),
                   QStringLiteral("Left=190,Top=40,Width=560,Height=330,FormIDFrame=%1,NodeID=%2")
                       .arg(I::TableFormID)
                       .arg(I::TableFormNode)),
            object(3, 99, 1, QStringLiteral("Settings"),
                   QStringLiteral("Latitude=52.0,Longitude=4.3,LogoBlobID=%1").arg(DemoInstallation::LogoBlobID))};
}

// A logbook entry, a message to the operator and one between two others, written this morning.
std::vector<TreeNode> ChatMessages()
{
    // The date is taken once, so all messages fall on the day the tables are loaded and do not
    // move along with the clock afterwards.
    const QDate today = QDate::currentDate();
    auto at = [&](int hour, int minute) {
        const QDateTime local(today, QTime(hour, minute));
        // Converts to days since 1899-12-30 in universal time: milliseconds divided by those of a
        // day, plus 25569, the day number of 1970-01-01. Noon UTC on 1970-01-02 is 129600000 ms,
        // so 1.5 + 25569 = 25570.5.
        return local.toUTC().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    };
    auto message = [](std::uint32_t id, std::uint32_t sender, char kind, std::uint32_t recipient, double time,
                      const QString& text) {
        ChatMessage m;
        m.id = id;
        m.senderUser = sender;
        m.recipientKind = kind;
        m.recipient = recipient;
        m.utcTime = time;
        m.text = text;
        return ChatRecord(m);
    };
    // Kind 'G' with recipient 0 is the logbook entry; 'U' addresses the user whose ID follows, 11
    // being the operator.
    return {message(1, 13, 'G', 0, at(6, 30), QStringLiteral("Ketel 2 staat in onderhoud tot vrijdag.")),
            message(2, 12, 'U', 11, at(7, 5),
                    QStringLiteral("Wil je de luchtramen van kas 2 vanmiddag controleren? De motor maakte geluid.")),
            message(3, 13, 'U', 12, at(7, 40), QStringLiteral("Nieuwe filters liggen in het magazijn."))};
}

std::vector<TreeNode> Holidays()
{
    auto day = [](std::uint32_t id, std::uint32_t site, double from, double to, std::uint8_t yearly,
                  const QString& name) {
        // Dates are whole day numbers and `to` is the last day itself: the maintenance week, 46433
        // to 46437, covers five days, and New Year's Day has the same number twice. Site 0 stands
        // for every site.
        return TreeNode{1, U32(id) + U32(site) + F64(from) + F64(to) + QByteArray(1, char(yearly)), {Text(1, name)}};
    };
    // Christmas and New Year's Day (2026-12-25 and 2027-01-01) everywhere and every year; the
    // northern site's maintenance week once (site 2, 2027-02-15 to 2027-02-19).
    return {day(1, 0, 46381, 46382, 1, QStringLiteral("Eerste kerstdag")),
            day(2, 0, 46388, 46388, 1, QStringLiteral("Nieuwjaarsdag")),
            day(3, 2, 46433, 46437, 0, QStringLiteral("Onderhoud noord"))};
}

} // namespace

// Loads every table this demo fills and then sets how they treat writes. A new form needs a record
// in the forms table, a node in Nodes that links to its ID, and rows or objects that carry this ID
// at offset 4.
void LoadDemoTables(FakeTables& tables, const DemoPlant& plant)
{
    using I = DemoInstallation;
    std::vector<TreeNode> sites;
    for (const DemoPlant::Site& site : plant.Sites())
        sites.push_back(TreeNode{1, U32(site.id) + U32(0), {Text(1, site.name)}});
    tables.StartRecords(SitesTable, std::move(sites));
    tables.StartRecords(NodesTable, Nodes(plant));
    // The second argument is the form's type: 0 for forms built from group and parameter rows, 1
    // for the graph, 4 for pictures, which name their background blob, and 6 for the desktop with
    // its panels.
    tables.StartRecords(FormsTable, {FormRecord(I::TableFormID, 0, QStringLiteral("Klimaat kas 1")),
                                   FormRecord(I::GraphFormID, 1, QStringLiteral("Temperaturen"),
                                              QStringLiteral("\"SortOrder=1,2,3,4,\"")),
                                   FormRecord(I::PictureFormID, 4, QStringLiteral("Overzicht kassen"),
                                              QStringLiteral("BackgroundID=%1").arg(I::BackgroundBlobID)),
                                   FormRecord(I::SouthFormID, 0, QStringLiteral("Ketelhuis")),
                                   FormRecord(I::DesktopFormID, 6, QStringLiteral("Bedieningsoverzicht")),
                                   FormRecord(I::LightsFormID, 0, QStringLiteral("Belichting kas 1")),
                                   FormRecord(I::MetafileFormID, 4, QStringLiteral("Kassen (WMF)"),
                                              QStringLiteral("BackgroundID=%1").arg(I::MetafileBlobID)),
                                   FormRecord(I::EnhancedMetafileFormID, 4, QStringLiteral("Kassen (EMF)"),
                                              QStringLiteral("BackgroundID=%1").arg(I::EnhancedMetafileBlobID))});
    // Without OfForm, a subscription for one form would not be held to that form's rows. The
    // filter relies on the row builders putting the form straight after the row ID.
    tables.StartRecords(GroupsPerFormTable, GroupsPerForm(), OfForm);
    tables.StartRecords(ParsPerFormTable, ParsPerForm(), OfForm);
    tables.StartRecords(GraphsPerFormTable, GraphsPerForm(), OfForm);
    tables.StartRecords(ObjectsPerFormTable, FormObjects(), OfForm);
    // Chat is set apart from the other tables: it has its own filter, PickChatWindow, answers in
    // windows, and is absent from StationTables, so the loop below does not touch it.
    tables.SetRecords(ChatTable, ChatMessages(), PickChatWindow);
    tables.AnswerAsChatWindows(ChatTable);
    // Export rows carry their definition at offset 4 and go out per definition, as the lists ask;
    // both rows export samples (flag 1).
    tables.StartRecords(ExpDefsTable,
                        {TreeNode{1, U32(1) + U32(ExportDefinitionID) + U32(1) + U32(1) + U32(9) + U16(1), {}},
                         TreeNode{1, U32(2) + U32(ExportDefinitionID) + U32(1) + U32(1) + U32(31) + U16(1), {}}},
                        OfForm);
    tables.StartRecords(HolidaysTable, Holidays());
    // Starts without records, but it is one of the StationTables, so references that stations
    // write are kept.
    tables.StartRecords(NamedRefsTable, {});
    // The tables keep what users write to them, as a server's do; the rows of forms still go out
    // form by form. Objects' properties are the record's second text (a device tool names its
    // cache blob there).
    for (std::uint16_t table : StationTables())
        tables.KeepWrites(table, table == ObjectsPerFormTable ? 2 : 1);
    // A user's login, name and e-mail address, a group's name and remark.
    tables.KeepTextColumns(UsersTable, {1, 2, 4});
    // These two calls come after the loop, which has already treated both tables like the rest;
    // here they get the numbers of the text columns to keep.
    tables.KeepTextColumns(UserGroupsTable, {1, 2});
}

// Every table numbered above except chat. LoadDemoTables loops over this set, so a table added
// here also gets KeepWrites, with 1 as its second argument unless the loop makes an exception as
// it does for the form objects.
std::set<std::uint16_t> StationTables()
{
    // The users, their groups and the access lists among them: who logs in is who that table holds.
    return {FormsTable, NodesTable, SitesTable, ExpDefsTable, HolidaysTable, NamedRefsTable, UsersTable,
            UserGroupsTable, AclsTable, ObjectsPerFormTable, GroupsPerFormTable, ParsPerFormTable,
            GraphsPerFormTable};
}

} // namespace fake
