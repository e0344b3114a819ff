// The repair page of the server panel: registration repair from the server's logged values
// (page mode 3) and the special CSV exports (page mode 4).
// First: the session's headers take names that Qt's keyword macros would replace.
#include "client/VuskClient.h"

#include "sessionui/PanelCanServer.h"

#include "client/ClientLoggingEx.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "sessionui/PanelCanServerHost.h"
#include "sessionui/PanelCanServerParts.h"
#include "sessionui/SpecialCsvExports.h"
#include "sessionui/TerminalDrawing.h"
#include "sessionui/TerminalListBox.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "model/ParValue3.h"
#include "protocol/PayloadBytes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using namespace panelparts;

namespace {

// One selectable repair method. The number in Code travels with the combo box item and later
// decides which groups are listed and which request is built, so a new method needs a row here and
// a branch in both cboRepairMethodsChange and cmdRepairClick.
struct TRepairMethod {
    std::int32_t TextID; // 0: `Text` as it stands
    const char* Text;
    std::int32_t Code;
};

// Method 4 is the well method of one kind of installation; its text says so without naming it.
constexpr TRepairMethod RepairMethods[] = {
    {1630, nullptr, 1}, {1631, nullptr, 2}, {1632, nullptr, 3}, {1633, nullptr, 4}, {1634, nullptr, 5},
    {0, "Bron+TSA overschot alleen bij in bedrijf", 9}, {0, "Bronregistratie uit energiemeters", 8},
    {0, "kWh registratie", 6}, {0, "Groenlabel registratie", 7},
};

// These definition numbers are matched against a group's GroupDefID or handed to
// FindGroupByDefinition; they say which kind of group is wanted, not which group.
constexpr std::uint32_t WellSystemDefinition = 60;
constexpr std::uint32_t RegistrationDefinition = 133;
constexpr std::uint32_t KwhDefinition = 446;
constexpr std::uint32_t GreenLabelDefinition = 472;
constexpr std::uint32_t SourceGroupDefinition = 51;
constexpr std::uint32_t InstallationDefinition = 909;
constexpr std::uint32_t MeterDefinition = 921;
constexpr std::uint32_t SurplusDefinition = 410;
// A bit mask, not a count: a parameter enters the repair list when this bit is set in its Options,
// whatever the other bits hold.
constexpr std::uint32_t RegisteredOption = 8;
// The mask leaves bit 0 out, so a Typedef ending in 0x02 or 0x03 matches Width32, while 0x06 does
// not.
constexpr std::uint16_t WidthCodeMask = 0x0E;
constexpr std::uint16_t Width32 = 0x02;
constexpr std::uint32_t MaxEntries = TLogRepairRequest::MaxItems;
// Tied to the entry layout in cmdRepairClick: two leading words and six following ones take 4 + 4
// + 6 * 4 = 32 bytes, and the 16-bit fields start at byte 32. A larger number would overlap them.
constexpr int FollowingParIDs = 6;

// The list boxes store an object pointer per item; here it only carries an integer and must never
// be dereferenced. SelectedCode turns it back.
rtl::TObject* CodeObject(std::intptr_t code) { return reinterpret_cast<rtl::TObject*>(code); }

// The code carried by the selected item; -1 when none is selected.
std::intptr_t SelectedCode(const TVuskComboBox& box)
{
    const int index = box.GetItemIndex();
    if (index < 0 || index >= box.Items().Count())
        return -1;
    return reinterpret_cast<std::intptr_t>(box.Items().Objects(index));
}

// Counts in 32-bit words, so word 7 starts at byte 28 of Area.
void PutAreaWord(TLogRepairRequest& request, int word, std::uint32_t value) { PutU32(request.Area + 4 * word, value); }

// A missing group becomes id 0, which lets a request go out without an optional group.
std::uint32_t GroupIdOf(const TImplScadaGroupItem* group) { return group ? group->ScadaGroupID() : 0; }

} // namespace

// Builds the widgets once for both page modes; PrepareRebuildPage then shows the ones that belong
// to the mode. Widgets are created with a Qt parent, which deletes them, so nothing is freed here.
void TPanelCanServer::BuildRebuildPage()
{
    tabRebuild = new QWidget;
    PropPages->addTab(tabRebuild, QString());
    auto* grid = new QGridLayout(tabRebuild);
    lstTerminals3 = new TTerminalListBox(tabRebuild);
    lstTerminals3->OnClick = [this] { lstTerminalsClick(); };
    calStart = new TVuskCalendar(tabRebuild);
    calStart->SetSelectedDate(rtl::FromDateAndTime(QDate(2021, 1, 1), QTime(0, 0)));
    calEnd = new TVuskCalendar(tabRebuild);
    calEnd->SetSelectedDate(rtl::FromDateAndTime(QDate(2021, 12, 31), QTime(0, 0)));
    TntLabel1 = Caption(tabRebuild, 1629);
    cboRepairMethods = new TVuskComboBox(tabRebuild);
    cboRepairMethods->SetStyle(ui::csDropDownList);
    // Qt emits activated only when the user picks an item, so filling the box or setting its index
    // from code does not refresh the group list.
    connect(cboRepairMethods, &QComboBox::activated, this, [this] { cboRepairMethodsChange(); });
    cboWellSystems = new TVuskComboBox(tabRebuild);
    cboWellSystems->SetStyle(ui::csDropDownList);
    panRepair2 = new QFrame(tabRebuild);
    auto* options = new QVBoxLayout(panRepair2);
    chkRebuildTemperatures = Tagged(new QCheckBox(panRepair2), 3676);
    chkRebuildTemperatures->setChecked(true);
    chkRebuildVolumes = Tagged(new QCheckBox(panRepair2), 3677);
    chkRebuildFlow = Tagged(new QCheckBox(panRepair2), 3678);
    // Has a fixed text and no Tag, so translating the panel leaves it alone.
    chkRebuildSepT = new QCheckBox(QStringLiteral("WK / KW "), panRepair2);
    chkRebuildSepT->setChecked(true);
    for (QCheckBox* box : {chkRebuildTemperatures, chkRebuildVolumes, chkRebuildFlow, chkRebuildSepT})
        options->addWidget(box);
    cmdRepair = Tagged(new QPushButton(tabRebuild), 1636);
    connect(cmdRepair, &QPushButton::clicked, this, [this] { cmdRepairClick(); });
    cmdGenerate = Tagged(new QPushButton(tabRebuild), 1637);
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerateClick(); });
    grid->addWidget(lstTerminals3, 0, 0, 5, 1);
    grid->addWidget(calStart, 0, 1);
    grid->addWidget(calEnd, 0, 2);
    grid->addWidget(TntLabel1, 1, 1);
    grid->addWidget(cboRepairMethods, 1, 2);
    grid->addWidget(cboWellSystems, 2, 1, 1, 2);
    grid->addWidget(panRepair2, 3, 1, 1, 2);
    grid->addWidget(cmdRepair, 4, 2);
    grid->addWidget(cmdGenerate, 4, 1);
}

// Fits the shared page to PanelMode: 3 offers the repair methods with their groups and options,
// any other mode the CSV exports. Both kinds of code end up in the same combo box, so the click
// handlers rely on the visible button matching the list.
void TPanelCanServer::PrepareRebuildPage()
{
    FillTerminalControl(*Session->Terminals, *lstTerminals3, ResourceGlyphs());
    const bool repair = PanelMode == 3;
    cboWellSystems->setVisible(repair);
    panRepair2->setVisible(repair);
    cmdRepair->setVisible(repair);
    cmdGenerate->setVisible(!repair);
    rtl::TStringList& items = cboRepairMethods->Items();
    items.BeginUpdate();
    if (repair) {
        for (const TRepairMethod& method : RepairMethods)
            items.AddObject(method.TextID ? Text(method.TextID) : QString::fromUtf8(method.Text), CodeObject(method.Code));
    } else {
        for (const csvexport::TExportChoice& choice : csvexport::ExportChoices())
            items.AddObject(choice.TextID ? Text(choice.TextID) : choice.Text, CodeObject(choice.Code));
    }
    items.EndUpdate();
    ShowPage(tabRebuild, true);
    PropPages->setCurrentWidget(tabRebuild);
    OnTerminalSelected(tabRebuild);
}

// Lists the groups that suit the chosen method. Methods 1, 6 and 7 work on the parameters of one
// registration group and use no options, so the option panel is hidden; the others start from a
// well system group.
void TPanelCanServer::cboRepairMethodsChange()
{
    const std::intptr_t code = SelectedCode(*cboRepairMethods);
    // The handler is connected in export mode too, and SelectedCode gives -1 without a selection;
    // codes outside 1 to 9 leave the page as it is.
    if (code < 1 || code > 9)
        return;
    switch (code) {
    case 1:
        panRepair2->hide();
        FillWellSystems(RegistrationDefinition);
        break;
    case 6:
        panRepair2->hide();
        FillWellSystems(KwhDefinition);
        break;
    case 7:
        panRepair2->hide();
        FillWellSystems(GreenLabelDefinition);
        break;
    default:
        FillWellSystems(WellSystemDefinition);
        panRepair2->show();
        break;
    }
}

// Refills the group box with the selected terminal's groups of one definition, keeping each
// group's id as the item code. When the terminal has no group list the old items stay.
void TPanelCanServer::FillWellSystems(std::uint32_t definition)
{
    TScadaGroupsList* groups = Session->ParametersClient->GetTerminalGroups(static_cast<std::uint32_t>(SelectedTerminal));
    if (!groups)
        return;
    rtl::TStringList& items = cboWellSystems->Items();
    items.BeginUpdate();
    items.Clear();
    for (std::int32_t i = 0; i < groups->Count(); ++i)
        if (TScadaGroupItem* group = groups->GetGroup(i); group && group->GroupDefID == definition)
            items.AddObject(group->GetCaption(), CodeObject(group->ScadaGroupID()));
    items.EndUpdate();
}

// Turns the page's choices into one log repair request. Methods 2 to 5, 8 and 9 send group ids at
// fixed words of Area; methods 1, 6 and 7 send a list of parameter entries. Each check returns
// before RequestLogRepair, so an incomplete choice sends nothing.
void TPanelCanServer::cmdRepairClick()
{
    if (!Session)
        return;
    const std::intptr_t method = SelectedCode(*cboRepairMethods);
    const std::intptr_t groupId = SelectedCode(*cboWellSystems);
    const rtl::TDateTime start = calStart->SelectedDate();
    const rtl::TDateTime end = calEnd->SelectedDate();
    // Whole days are compared, so the end must fall on a later date: 08:00 to 17:00 on one day is
    // refused.
    if (method < 0 || groupId < 0 || !(std::floor(start) < std::floor(end)))
        return;
    TScadaClientParameters& parameters = *Session->ParametersClient;
    const auto terminal = static_cast<std::uint32_t>(SelectedTerminal);
    // The box holds only an id, so the group is looked up again and may no longer be found.
    TScadaGroupItem* group = parameters.FindGroup(terminal, static_cast<std::uint32_t>(groupId));
    if (!group)
        return;
    TLogRepairRequest request;
    request.Terminal = terminal;
    request.Start = start;
    request.End = end;
    // The order of these bytes is part of the request and differs from the order of the boxes on
    // the page.
    const auto setOptions = [&] {
        request.Options[0] = chkRebuildFlow->isChecked();
        request.Options[1] = chkRebuildTemperatures->isChecked();
        request.Options[2] = chkRebuildVolumes->isChecked();
        request.Options[3] = chkRebuildSepT->isChecked();
    };
    const auto groupOf = [&](std::uint32_t definition, std::uint16_t instance) {
        return parameters.FindGroupByDefinition(terminal, definition, instance);
    };
    switch (method) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 9: {
        request.Mode = static_cast<std::uint32_t>(method);
        // The instance links the well group to its registration group. With a segment function it
        // is the index plus one; otherwise it follows from the parameter offset in blocks of 2000,
        // so offset 6000 gives instance 3.
        const std::uint16_t instance = group->SegmentFunction() != 0 ? static_cast<std::uint16_t>(group->Index() + 1)
                                                                     : static_cast<std::uint16_t>(group->ParListOffset / 2000);
        TScadaGroupItem* well = groupOf(WellSystemDefinition, instance);
        TScadaGroupItem* registration = groupOf(RegistrationDefinition, instance);
        if (!well || !registration)
            return;
        PutAreaWord(request, 0, instance);
        PutAreaWord(request, 1, well->ScadaGroupID());
        PutAreaWord(request, 2, registration->ScadaGroupID());
        // Words 3, 4 and 7 are filled only for the methods that use them, and there the group is
        // required: without it the repair is not requested.
        if (method == 3 || method == 9) {
            TScadaGroupItem* source = groupOf(SourceGroupDefinition, 1);
            if (!source)
                return;
            PutAreaWord(request, 3, source->ScadaGroupID());
        }
        if (method == 4) {
            TScadaGroupItem* installation = groupOf(InstallationDefinition, 1);
            if (!installation)
                return;
            PutAreaWord(request, 4, installation->ScadaGroupID());
        }
        if (method == 9) {
            TScadaGroupItem* surplus = groupOf(SurplusDefinition, 1);
            if (!surplus)
                return;
            PutAreaWord(request, 7, surplus->ScadaGroupID());
        }
        setOptions();
        Session->LoggingClient->RequestLogRepair(request, 2);
        return;
    }
    case 1:
    case 6:
    case 7: {
        // Methods 1, 6 and 7 share this mode; they differ only in the definition by which the
        // group box was filled.
        request.Mode = 1;
        std::uint32_t count = 0;
        const IParameterList* definitions = group->DefParameters;
        // Stops at MaxEntries so that entries stay inside Area; registered parameters beyond that
        // number are left out.
        for (std::int32_t i = 0; definitions && i < definitions->Count() && count < MaxEntries; ++i) {
            const TDefParameterFields fields = DefParameterFields(*definitions->Item(i));
            if (!(fields.Options & RegisteredOption))
                continue;
            // The distance in PN to the next value: from PN 100, step 2 looks up 102, 104 up to
            // 112, and step 1 looks up 101 to 106.
            const std::uint16_t step = (fields.Typedef & WidthCodeMask) == Width32 ? 2 : 1;
            std::uint8_t* entry = request.Area + count * TLogRepairRequest::ItemSize;
            PutU32(entry, static_cast<std::uint32_t>(groupId));
            PutU32(entry + 4, fields.ParID);
            for (int k = 1; k <= FollowingParIDs; ++k) {
                const TDefParameter* next = definitions->FindByPN(static_cast<std::uint16_t>(fields.PN + step * k));
                // A gap in the numbering is sent as 0, so the later ids keep their places.
                PutU32(entry + 4 + 4 * k, next ? DefParameterFields(*next).ParID : 0);
            }
            // The lookups above use the PN within the definition, while the entry carries it
            // shifted by the group's offset: PN 120 at offset 4000 becomes 4120.
            PutU16(entry + 32, static_cast<std::uint16_t>(fields.PN + group->ParListOffset));
            PutU16(entry + 34, step);
            ++count;
        }
        // In this form the option bytes hold the entry count, which is why setOptions is not
        // called here.
        PutU32(request.Options, count);
        Session->LoggingClient->RequestLogRepair(request, 1);
        return;
    }
    case 8: {
        request.Mode = 8;
        const auto instance = static_cast<std::uint16_t>(group->ParListOffset / 2000);
        TScadaGroupItem* registration = groupOf(RegistrationDefinition, instance);
        if (!registration)
            return;
        PutAreaWord(request, 0, instance);
        PutAreaWord(request, 2, registration->ScadaGroupID());
        // Reads a meter's instance number from a value of the registration group and gives that
        // meter group's id. An invalid value or an unknown meter gives 0, and the request is still
        // sent.
        const auto meterNamedBy = [&](std::uint32_t parId) -> std::uint32_t {
            const bkv::parvalue::TParValue3 value = registration->Values->GetValue(parId);
            if (!bkv::parvalue::TParValue3::is_valid(&value))
                return 0;
            const double number = std::trunc(bkv::parvalue::TParValue3::as_double(&value));
            // Written as a negated range so that NaN is refused too. After truncation 3.9 selects
            // instance 3, while 70000 would not fit 16 bits and gives 0.
            if (!(number >= 0 && number <= 0xFFFF))
                return 0;
            return GroupIdOf(groupOf(MeterDefinition, static_cast<std::uint16_t>(number)));
        };
        PutAreaWord(request, 6, meterNamedBy(112));
        PutAreaWord(request, 5, meterNamedBy(111));
        setOptions();
        Session->LoggingClient->RequestLogRepair(request, 2);
        return;
    }
    default:
        return;
    }
}

// Requests the chosen CSV export for a range of whole days; SaveCsvReply handles the answer when
// it arrives.
void TPanelCanServer::cmdGenerateClick()
{
    if (!Session)
        return;
    const std::intptr_t code = SelectedCode(*cboRepairMethods);
    const rtl::TDateTime start = std::floor(calStart->SelectedDate());
    const rtl::TDateTime end = std::floor(calEnd->SelectedDate());
    if (!(start < end) || code < csvexport::FirstChoice || code > csvexport::LastChoice)
        return;
    const bool greenLabel = code == csvexport::GreenLabelChoice;
    // Registered before anything is sent, so the reply finds its handler. The green label export
    // is answered under a different number from the other exports.
    Session->RegisterMessageHandler('L', greenLabel ? 19 : 21, TScadaMessageHandler(this, &TPanelCanServer::SaveCsvReply),
                                    this);
    const auto terminal = static_cast<std::uint32_t>(SelectedTerminal);
    QByteArray message;
    if (greenLabel) {
        message = csvexport::GreenLabelRequest(static_cast<std::uint16_t>(terminal), start, end);
    } else if (code == csvexport::ParColumnsChoice) {
        TKPTObject tree;
        csvexport::FillParExportColumns(tree, terminal, csvexport::ParColumns());
        // Only this export converts its bounds to universal time here; the other two builders
        // receive the local dates.
        message = csvexport::ParExportRequestHead(LocalToUniversalTime(start), LocalToUniversalTime(end),
                                                  csvexport::FiveMinutes);
        // The column tree goes out together with the head through SendObject, so this branch must
        // return before the plain Send below.
        Session->SendObject(message.constData(), static_cast<std::uint32_t>(message.size()), tree);
        return;
    } else {
        message = csvexport::BinaryExportRequest(terminal, start, end, csvexport::ChoiceInterval(static_cast<std::int32_t>(code)),
                                                 csvexport::BinaryColumns(static_cast<std::int32_t>(code)));
    }
    Session->Send(message.constData(), static_cast<std::uint32_t>(message.size()));
}

// Offers the received export for saving; replies of another payload length or without content are
// dropped without a message.
void TPanelCanServer::SaveCsvReply(TScadaConnection*, TScadaReply* reply)
{
    if (!reply || reply->PayloadLength != 6 || !reply->Stream || reply->Stream->size() == 0)
        return;
    // Taken before the dialog opens, so writing the file does not depend on the reply's stream
    // still being there.
    const QByteArray content = reply->Stream->data();
    QString path;
    if (Host->ChooseFile(IPanelCanServerHost::FileDialog::Save, QStringLiteral("Text file (*.csv)|*.csv"),
                         QStringLiteral(".csv"), path))
        WriteWholeFile(path, content);
}
