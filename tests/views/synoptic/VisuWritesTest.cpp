// The kinds that act on the plant, on the demo installation: push buttons and switches writing
// through the change set, hot spots opening forms and groups, and tiles following their
// parameter's unit.
#include "SynopticFixtures.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/TerminalsList.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "model/KPTObject.h"
#include "demo/server/FakeFrames.h"
#include "views/synoptic/VisuClickRegion.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuPushButton.h"
#include "views/synoptic/VisuSwitch.h"

#include <cstring>

namespace {

using bkv::parvalue::TParValue3;

constexpr std::uint32_t OnOff = 6;   // an operator's set-point, items 0 and 1
constexpr std::uint32_t Mode = 12;   // an operator's set-point, items 0, 1 and 2
constexpr std::uint32_t Measured = 9; // only the administrator writes it
constexpr std::uint32_t ScaledSetPoint = 1; // an operator's set-point with a factor of 0.1

class SynopticWrites : public SynopticView {
protected:
    // These tests set a value by hand before a click and read what the click made of it: the
    // plant's live values, pushed while a loaded machine is slow, would show the server's value
    // again in between, so the plant holds still after its first packet.
    void PreparePlant() override
    {
        SynopticView::PreparePlant();
        plant.PushIntervalMs = 3600 * 1000;
    }
    void SetUp() override
    {
        SynopticView::SetUp();
        if (HasFatalFailure())
            return;
        Open(LocalForm(QStringLiteral("BackgroundID=0,FormWidth=700,FormHeight=400")));
        Grab("synoptic-writes-empty");
        server.ClearReceived();
    }
    template <typename T>
    T* Place(std::uint8_t kind, std::uint32_t parID, int left = 10, int top = 10)
    {
        auto* control = static_cast<T*>(visual->CreateVisuControl(kind, left, top));
        control->SetClient(session.get());
        control->SetTerminalID(1);
        control->SetScadaGroupID(1);
        control->SetParID(static_cast<std::int32_t>(parID));
        control->SetVisible(true);
        Grab("synoptic-writes");
        return control;
    }
    // The value records of the change sets the server received: parameter id and 8 value bytes.
    std::vector<std::pair<std::uint32_t, QByteArray>> Written()
    {
        std::vector<std::pair<std::uint32_t, QByteArray>> records;
        for (const fake::Frame& frame : server.ReceivedWith('P', 17)) {
            TKPTObject sent;
            sent.LoadFromBytes(frame.stream);
            const TKPTNode* terminal = sent.FindChild(1);
            const TKPTNode* group = terminal ? terminal->FindChild(11) : nullptr;
            const TKPTNode* record = group ? group->FindChild(2) : nullptr;
            if (record && record->Size() == 12) {
                std::uint32_t id = 0;
                std::memcpy(&id, record->Data(), 4);
                records.emplace_back(id, QByteArray(reinterpret_cast<const char*>(record->Data() + 4), 8));
            }
        }
        return records;
    }
    static QByteArray Number(double x) { return fake::F64(x); }
    void SetTerminalOnline(bool online)
    {
        TExTerminalDevice* terminal = session->Terminals->FindByID(1);
        ASSERT_TRUE(terminal && terminal->GetData());
        terminal->GetData()->Online = online;
    }
    bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done, 3000); }
    // The plant echoes an accepted write in a value packet after its answer, and every control
    // of the group is shown afresh from the group then: a value set by hand before the next
    // click would be overwritten by an echo still on its way.
    std::uint32_t PacketsSeen() const { return session->ParametersClient->LastPacketNumber; }
    bool WaitForEchoAfter(std::uint32_t packetsBefore)
    {
        return WaitFor([&] { return PacketsSeen() > packetsBefore; });
    }
    void Click(TVisuBase* control, QPoint from, QPoint to, ui::TMouseButton button = ui::mbLeft,
               ui::TShiftState extra = {})
    {
        control->DoMouseMove({}, from.x(), from.y());
        control->MouseDownPoint = from;
        control->DoMouseDown(button, ui::TShiftState(extra).Include(ui::ssLeft), from.x(), from.y());
        control->DoMouseMove(ui::TShiftState().Include(ui::ssLeft), to.x(), to.y());
        control->DoMouseUp(button, {}, to.x(), to.y());
    }
};

TEST_F(SynopticWrites, APushButtonWritesTheOtherValueOnlyWithTheRightOnAnActiveTerminal)
{
    auto* button = Place<TVisuPushButton>(TVisuBase::KindPushButton, OnOff);
    ASSERT_TRUE(button->Binding().Resolved);
    ASSERT_TRUE(SetAsBinaryOrEnumeration(*button));
    SetTerminalOnline(true);
    const std::int64_t before = TParValue3::as_int64(&button->Binding().Value);
    std::uint32_t packets = PacketsSeen();
    button->Click();
    // Shown at once, without waiting for the server's echo (read before any event is handled:
    // a value packet coming later shows the server's value again).
    EXPECT_EQ(TParValue3::as_int64(&button->Binding().Value), before == 0 ? 1 : 0);
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].first, OnOff);
    EXPECT_EQ(Written()[0].second, Number(before == 0 ? 1 : 0));
    ASSERT_TRUE(WaitForEchoAfter(packets));

    // Any value but 0 writes 0; the factor scales what is sent.
    server.ClearReceived();
    packets = PacketsSeen();
    TParValue3 two{};
    TParValue3::assign_double(&button->Binding().Value, TParValue3::KeepStamp, &two, 1.0, 2);
    button->Binding().Value = two;
    button->Click();
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].second, Number(0));
    ASSERT_TRUE(WaitForEchoAfter(packets));

    // A set-point with a factor of 0.1: the 1 written goes out as 1, scaled back by the factor.
    server.ClearReceived();
    auto* scaled = Place<TVisuPushButton>(TVisuBase::KindPushButton, ScaledSetPoint, 110);
    ASSERT_TRUE(scaled->Binding().Resolved);
    ASSERT_DOUBLE_EQ(scaled->Binding().Definition->GetFactor(), 0.1);
    TParValue3 zero{};
    TParValue3::assign_double(&scaled->Binding().Value, TParValue3::KeepStamp, &zero, 0.1, 0);
    scaled->Binding().Value = zero;
    ASSERT_TRUE(SetAsBinaryOrEnumeration(*scaled));
    scaled->Click();
    EXPECT_DOUBLE_EQ(TParValue3::as_double(&scaled->Binding().Value), 1);
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].first, ScaledSetPoint);
    EXPECT_EQ(Written()[0].second, Number(1));

    // Designing, an inactive terminal and a parameter the operator may not write send nothing.
    server.ClearReceived();
    visual->DesignMode = true;
    button->Click();
    visual->DesignMode = false;
    SetTerminalOnline(false);
    button->Click();
    SetTerminalOnline(true);
    std::uint32_t readOnly = 0;
    TImplScadaGroupItem* group = button->Binding().GetGroup();
    for (std::uint32_t parID = 1; parID <= 34 && readOnly == 0; ++parID) {
        const TDefParameter* definition = group->DefParameters->FindByParID(parID);
        if (definition && definition != sysDB->UnknownParameter() && !session->CanWritePar(group, definition, false))
            readOnly = parID;
    }
    ASSERT_NE(readOnly, 0u);
    auto* locked = Place<TVisuPushButton>(TVisuBase::KindPushButton, readOnly, 60);
    locked->Binding().Value = button->Binding().Value;
    locked->Click();
    PumpFor(300);
    EXPECT_TRUE(Written().empty());
}

TEST_F(SynopticWrites, ASwitchWritesBySlideFromTheCurrentStateOrByDoubleClick)
{
    auto* sw = Place<TVisuSwitch>(TVisuBase::KindSwitch, Mode);
    ASSERT_TRUE(sw->Binding().Resolved);
    SetTerminalOnline(true);
    Grab("synoptic-switch-mode");
    ASSERT_EQ(sw->StateCount, 3);
    const auto centre = [&](int i) { return sw->StateRects[static_cast<std::size_t>(i)].center(); };
    const auto current = [&] { return static_cast<int>(TParValue3::as_int64(&sw->Binding().Value)); };
    const int from = current();
    const int to = (from + 1) % 3;
    // The same button, or a slide that does not start at the current state, writes nothing.
    Click(sw, centre(from), centre(from));
    Click(sw, centre(to), centre((to + 1) % 3));
    PumpFor(300);
    EXPECT_TRUE(Written().empty());
    Click(sw, centre(from), centre(to));
    EXPECT_EQ(current(), to);
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].first, Mode);
    EXPECT_EQ(Written()[0].second, Number(to));
    // A double click writes its button's item, even the current one.
    server.ClearReceived();
    Click(sw, centre(to), centre(to), ui::mbLeft, ui::TShiftState().Include(ui::ssDouble));
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].second, Number(to));

    // Item ids 10 and 20: the slide from the button showing the value writes the other id.
    server.ClearReceived();
    sw->Binding().EnumItems->SetCommaText(QStringLiteral("10=Aan,20=Uit"));
    sw->LayoutStates();
    TParValue3 ten{};
    TParValue3::assign_double(&sw->Binding().Value, TParValue3::KeepStamp, &ten, 1.0, 10);
    sw->Binding().Value = ten;
    EXPECT_EQ(sw->CurrentPictureRow(), 1);
    Click(sw, centre(0), centre(1));
    ASSERT_TRUE(WaitFor([&] { return Written().size() == 1; }));
    EXPECT_EQ(Written()[0].second, Number(20));
}

TEST_F(SynopticWrites, AHotSpotOpensItsFormOrItsGroupOnAClickThatDidNotMove)
{
    auto* region = Place<TVisuClickRegion>(TVisuBase::KindClickRegion, Measured);
    region->SetWidth(60);
    region->SetHeight(40);
    QWidget child;
    mainWindow->activeChild = &child;
    TRecordingPanel view;
    mainWindow->activeChild = &view;
    constexpr unsigned WM_OPEN_FORM_NODE = sys::WM_APP + 403;
    // Bound to a group: a click of 4 pixels opens its table, 5 pixels or a right click nothing.
    Click(region, {10, 10}, {14, 14});
    EXPECT_EQ(view.Count(TScadaGroupDragObject::ShowGroupsMessage), 1);
    ASSERT_NE(region->GroupDrag, nullptr);
    EXPECT_EQ(region->GroupDrag->Session, session.get());
    EXPECT_EQ(region->GroupDrag->Groups.size(), 1u);
    Click(region, {10, 10}, {15, 10});
    Click(region, {10, 10}, {10, 10}, ui::mbRight);
    EXPECT_EQ(view.Count(TScadaGroupDragObject::ShowGroupsMessage), 1);
    EXPECT_EQ(region->GetHint(), region->GetScadaName());

    // A form id that names no form node keeps the group; a form node unbinds it.
    region->SetFormID(fake::DemoInstallation::TableFormID);
    EXPECT_TRUE(region->FormName.isEmpty());
    EXPECT_EQ(region->GetScadaGroupID(), 1);
    region->SetFormID(0);
    EXPECT_EQ(region->GetScadaGroupID(), 1);
    region->SetFormID(fake::DemoInstallation::TableFormNode);
    EXPECT_EQ(region->FormName, QStringLiteral("Klimaat kas 1"));
    EXPECT_EQ(region->GetScadaGroupID(), -1);
    EXPECT_EQ(region->GetTerminalID(), -1);
    EXPECT_EQ(region->GetHint(), QStringLiteral("Klimaat kas 1"));
    Click(region, {10, 10}, {10, 14});
    EXPECT_EQ(mainWindow->Count(WM_OPEN_FORM_NODE), 1);
    EXPECT_EQ(mainWindow->received.back().WParam, static_cast<sys::WParam>(fake::DemoInstallation::TableFormNode));
    // Designing, a click opens nothing.
    visual->DesignMode = true;
    Click(region, {10, 10}, {10, 10});
    EXPECT_EQ(mainWindow->Count(WM_OPEN_FORM_NODE), 1);
    visual->DesignMode = false;
    mainWindow->activeChild = nullptr;
}

TEST_F(SynopticWrites, ATileShowsItsParametersCaptionUnitAndQuantityGlyph)
{
    auto* cell = Place<TVisuParCell>(TVisuBase::KindParCell, Measured);
    ASSERT_TRUE(cell->Binding().Resolved);
    const auto* definition = cell->Binding().Definition;
    const QString caption = const_cast<TDefParameter*>(definition)->GetCaption();
    EXPECT_EQ(cell->ShownCaption(), caption);
    cell->SetCaption(caption.toUpper());
    EXPECT_TRUE(cell->Caption.isEmpty());
    // The value comes without its unit: the tile draws the unit itself.
    EXPECT_FALSE(cell->Binding().ValueText.endsWith(QStringLiteral("°C")));

    TDefUnit* unit = definition->GetViewUnit();
    ASSERT_NE(unit, nullptr);
    auto* typed = const_cast<TDefParameter*>(definition);
    const std::uint16_t image = unit->ImageID;
    const std::uint16_t quantity = unit->FK_QuantityID;
    const std::uint16_t typedefWord = typed->Typedef;
    struct TCase {
        std::uint16_t Typedef, ImageID, Quantity;
        bool Glyph;
    };
    // By image id, by quantity, a number without a glyph, and type class 5's own glyph.
    for (const TCase& c : {TCase{0x0601, 39, 0, true}, TCase{0x0601, 0, 43, true}, TCase{0x0601, 0, 999, false},
                           TCase{0x0601, 1, 43, false}, TCase{0x0501, 1, 999, true}}) {
        typed->Typedef = c.Typedef;
        unit->ImageID = c.ImageID;
        unit->FK_QuantityID = c.Quantity;
        cell->Binding().Changed = true;
        cell->UpdateUnitGlyph();
        EXPECT_EQ(cell->GlyphBox->Visible, c.Glyph) << c.Typedef << " " << c.ImageID << " " << c.Quantity;
        EXPECT_FALSE(cell->Binding().Changed);
    }
    typed->Typedef = typedefWord;
    unit->ImageID = image;
    unit->FK_QuantityID = quantity;

    // The unit beside the value, or left out: without it the value is centred on its own.
    cell->SetWidth(160);
    cell->Binding().Changed = true;
    cell->SetCellShowUnit(true);
    const QImage with = Grab("synoptic-cell-unit");
    cell->SetCellShowUnit(false);
    const QImage without = Grab("synoptic-cell-nounit");
    const QPoint origin(cell->GetAbsoluteRect().Left, cell->GetAbsoluteRect().Top);
    const auto rightmostInk = [&](const QImage& picture) {
        int right = -1;
        for (int x = 0; x < 160; ++x)
            for (int y = 30; y < 60; ++y)
                if (!NearColor(picture, origin + QPoint(x, y), Qt::white, 40))
                    right = std::max(right, x);
        return right;
    };
    EXPECT_GT(rightmostInk(with), rightmostInk(without));
}

} // namespace

namespace {

TEST_F(SynopticView, ThePictureShowsEveryKindInEitherLanguage)
{
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return visual->PictureTimer == 0; }, 2000));
    auto* label = dynamic_cast<TVisuLabel*>(visual->FindControl(6));
    auto* cell = dynamic_cast<TVisuParCell*>(visual->FindControl(8));
    auto* button = dynamic_cast<TVisuPushButton*>(visual->FindControl(9));
    auto* sw = dynamic_cast<TVisuSwitch*>(visual->FindControl(10));
    auto* area = dynamic_cast<TVisuColorBox*>(visual->FindControl(11));
    auto* region = dynamic_cast<TVisuClickRegion*>(visual->FindControl(12));
    ASSERT_TRUE(label && cell && button && sw && area && region);
    EXPECT_EQ(label->Caption, QStringLiteral("Kas 1"));
    EXPECT_EQ(region->FormName, QStringLiteral("Klimaat kas 1"));
    EXPECT_EQ(area->ColorThreshold[3], 10);
    EXPECT_TRUE(area->RoundedCorners);
    ASSERT_TRUE(PumpUntil([&] { return cell->Binding().Resolved && sw->Binding().Resolved; }, 3000));
    const QImage english = Grab("synoptic-every-kind-en");
    // The hot spot over the boiler house lets its drawing show: the burner's yellow disc.
    const QPoint origin(visual->Background->GetAbsoluteRect().Left, visual->Background->GetAbsoluteRect().Top);
    EXPECT_TRUE(NearColor(english, origin + QPoint(400, 360), QColor(0xf2, 0xc1, 0x4e), 40));

    // The same picture opened by a Dutch operator.
    core->SetLanguage(1);
    sysDB->SetLanguage(1);
    delete visual;
    visual = new TFrameVisual(&panel);
    panel.received.clear();
    Open(PictureForm());
    ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return visual->PictureTimer == 0; }, 2000));
    auto* dutchSwitch = dynamic_cast<TVisuSwitch*>(visual->FindControl(10));
    ASSERT_NE(dutchSwitch, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dutchSwitch->Binding().Resolved; }, 3000));
    const QImage dutch = Grab("synoptic-every-kind-nl");
    EXPECT_EQ(dutchSwitch->Caption, QStringLiteral("Nieuwe schakelaar"));
    // The stored captions stay as the designer wrote them.
    EXPECT_EQ(dynamic_cast<TVisuLabel*>(visual->FindControl(6))->Caption, QStringLiteral("Kas 1"));
    EXPECT_NE(english, dutch);
    core->SetLanguage(2);
    sysDB->SetLanguage(2);
}

} // namespace
