// The frame reading its form's object records into controls: kinds, parent links, changes,
// removals, and records that are damaged or hostile.
#include "SynopticFixtures.h"

#include "app/core/PopupMessages.h"
#include "views/synoptic/LayoutRecordKeys.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuPropertyLines.h"

namespace {

const QString Value = QStringLiteral("Left=30,Top=40,Parameter.CanID=1,Parameter.ScadaGroupID=1,Parameter.ParID=9");

using LayoutReader = SynopticOffline;

TEST_F(LayoutReader, EachRecordOfAKnownKindBecomesOneVisibleControl)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    // The palette lists its nine kinds in its own order, whether their controls exist yet or not.
    ASSERT_EQ(frame->ControlTypes().Count(), 9);
    EXPECT_EQ(frame->ControlTypes()[0], QStringLiteral("Color area (10 colors)"));
    EXPECT_EQ(frame->ControlTypes()[6], QStringLiteral("Parameter"));

    const std::int32_t value = AddObject(1, Value);
    AddObject(99, QStringLiteral("Left=5"));
    const std::int32_t second = AddObject(1, QStringLiteral("Left=90,Top=10,ShowUnit=false"));
    auto* control = dynamic_cast<TVisuParameter*>(frame->FindControl(value));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible);
    EXPECT_EQ(control->Parent, frame->Background);
    EXPECT_EQ(control->GetLeft(), 30);
    EXPECT_EQ(control->GetTop(), 40);
    EXPECT_EQ(control->GetTerminalID(), 1);
    EXPECT_EQ(control->GetParID(), 9);
    EXPECT_EQ(control->Client, session.get());
    ASSERT_NE(frame->FindControl(second), nullptr);
    EXPECT_EQ(frame->BoundRecords().size(), 3u);
    // The kind without a control class makes none, the others are there: the picture and two.
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 2);
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);

    // A changed record is applied to its control again.
    Objects().FindByID(value)->Properties.SetValue(QStringLiteral("Left"), QStringLiteral("70"));
    Objects().ItemChanged();
    EXPECT_EQ(control->GetLeft(), 70);
    // A removed record frees exactly its control; later changes leave the rest alone.
    Objects().Remove(Objects().FindByID(second));
    EXPECT_EQ(frame->FindControl(second), nullptr);
    EXPECT_EQ(frame->FindControl(value), control);
    Objects().ItemChanged();
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 1);
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
}

TEST_F(LayoutReader, ParentLinksThatLeadNowhereGiveNoControlAndThePassEnds)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    Objects().BeginUpdate();
    const std::int32_t orphan = AddObject(1, QStringLiteral("ParentObjID=0,Left=1"));
    const std::int32_t lost = AddObject(1, QStringLiteral("ParentObjID=777,Left=2"));
    const std::int32_t text = AddObject(1, QStringLiteral("ParentObjID=abc,Left=3"));
    // A record that names itself as its parent is made on the picture, once.
    const std::int32_t self = AddObject(1, QStringLiteral("Left=4"));
    Objects().FindByID(self)->Properties.SetValue(QStringLiteral("ParentObjID"), QString::number(self));
    // A parent of a kind without a control leaves its child without one.
    const std::int32_t unknownParent = AddObject(200, QStringLiteral("Left=5"));
    const std::int32_t child = AddObject(1, QStringLiteral("ParentObjID=%1,Left=6").arg(unknownParent));
    // A child listed before its parent: the parent is made first; a value control takes no child.
    const std::int32_t early = AddObject(1, QStringLiteral("ParentObjID=%1,Left=7").arg(self + 4));
    const std::int32_t late = AddObject(1, QStringLiteral("Left=8"));
    ASSERT_EQ(late, self + 4);
    Objects().EndUpdate();

    for (std::int32_t none : {orphan, lost, text, child, early})
        EXPECT_EQ(frame->FindControl(none), nullptr) << none;
    ASSERT_NE(frame->FindControl(self), nullptr);
    EXPECT_EQ(frame->FindControl(self)->GetLeft(), 4);
    ASSERT_NE(frame->FindControl(late), nullptr);
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 2);
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
    // Another pass changes nothing.
    Objects().ItemChanged();
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 2);
}

TEST_F(LayoutReader, ABalloonsReplacedInnerControlIsNotFoundLaterInThePass)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    Objects().BeginUpdate();
    const std::int32_t balloon = AddObject(TVisuBase::KindBalloon, QStringLiteral("Left=10"));
    const std::int32_t first = AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1,Caption=A").arg(balloon));
    const std::int32_t second = AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1,Caption=B").arg(balloon));
    // Named as a parent after the balloon let it go: it is made on the picture as its own control.
    const std::int32_t orphan = AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1,Left=30").arg(first));
    // A chain of balloons, each naming the one before: every one is made on the picture.
    std::int32_t link = AddObject(TVisuBase::KindBalloon, QStringLiteral("Left=40"));
    const std::int32_t chainStart = link;
    for (int i = 0; i < 3; ++i)
        link = AddObject(TVisuBase::KindBalloon, QStringLiteral("ParentObjID=%1,Left=%2").arg(link).arg(50 + i));
    Objects().EndUpdate();

    auto* holder = dynamic_cast<TVisuBalloon*>(frame->FindControl(balloon));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->Child(), nullptr);
    EXPECT_EQ(holder->Child()->ObjectID, second);
    EXPECT_EQ(frame->FindControl(second), holder->Child());
    TVisuBase* remade = frame->FindControl(first);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->Parent, frame->Background);
    EXPECT_EQ(frame->FindControl(orphan), nullptr) << "a label holds no inner control";
    for (std::int32_t id = chainStart; id < link; ++id)
        EXPECT_NE(frame->FindControl(id), nullptr) << id;
    // Another pass finds the same controls.
    Objects().ItemChanged();
    EXPECT_EQ(frame->FindControl(second), holder->Child());
    EXPECT_EQ(frame->FindControl(first), remade);
}

TEST_F(LayoutReader, AReplacedInnerControlIsForgottenUnderTheIdItWasMadeFor)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    Objects().BeginUpdate();
    const std::int32_t balloon = AddObject(TVisuBase::KindBalloon, QStringLiteral("Left=10"));
    // Its record gives the inner control another id; the next child record replaces it.
    const std::int32_t renamed =
        AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1,ObjectID=9999").arg(balloon));
    const std::int32_t last = AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1").arg(balloon));
    const std::int32_t namer = AddObject(TVisuBase::KindBalloon, QStringLiteral("ParentObjID=%1").arg(renamed));
    Objects().EndUpdate();

    auto* holder = dynamic_cast<TVisuBalloon*>(frame->FindControl(balloon));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->Child(), nullptr);
    EXPECT_EQ(holder->Child()->ObjectID, last);
    // Named as a parent after the balloon let it go: made on the picture, under the id its lines
    // give, holding nothing.
    TVisuBase* remade = frame->FindControl(9999);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->Parent, frame->Background);
    EXPECT_EQ(frame->FindControl(namer), nullptr);
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 2);
}

TEST_F(LayoutReader, ARemovedRecordFreesItsControlOnThePictureNotABalloonsInnerControlOfItsID)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    Objects().BeginUpdate();
    const std::int32_t balloon = AddObject(TVisuBase::KindBalloon, QStringLiteral("Left=10"));
    // Named as a parent before it comes, the next record is made on the picture; then it goes
    // into the balloon as well: a control of the picture and a balloon's inner control, one id.
    const std::int32_t namer = AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1").arg(balloon + 2));
    const std::int32_t twice =
        AddObject(TVisuBase::KindLabel, QStringLiteral("ParentObjID=%1,Left=60").arg(balloon));
    ASSERT_EQ(twice, balloon + 2);
    Objects().EndUpdate();
    auto* holder = dynamic_cast<TVisuBalloon*>(frame->FindControl(balloon));
    ASSERT_NE(holder, nullptr);
    TVisuBase* inner = holder->Child();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->ObjectID, twice);
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 2);

    Objects().Remove(Objects().FindByID(twice));
    EXPECT_EQ(frame->Background->GetChildCount(), 1 + 1) << "the record's own control is gone";
    EXPECT_EQ(holder->InnerBox->GetChildCount(), 1);
    EXPECT_EQ(holder->Child(), inner) << "the inner control is the balloon's to free";
    EXPECT_EQ(frame->FindControl(twice), inner);
    Objects().Remove(Objects().FindByID(namer));
    Objects().Remove(Objects().FindByID(balloon));
    EXPECT_EQ(frame->Background->GetChildCount(), 1);
    EXPECT_TRUE(frame->BoundRecords().empty());
}

TEST_F(LayoutReader, AValueThatDoesNotConvertSkipsTheRestOfItsRecordOnly)
{
    if (TPopupMsgPanel* strip = PopupStrip())
        strip->ClearMessages();
    OpenForm(QStringLiteral("BackgroundID=0"));
    Objects().BeginUpdate();
    const std::int32_t bad = AddObject(1, QStringLiteral("Left=15,FontSize=huge,Top=99,ShowName=true"));
    const std::int32_t good = AddObject(1, Value);
    Objects().EndUpdate();
    TVisuParameter* broken = dynamic_cast<TVisuParameter*>(frame->FindControl(bad));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->Visible);
    EXPECT_EQ(broken->GetLeft(), 15);
    EXPECT_NE(broken->GetTop(), 99);
    EXPECT_FALSE(broken->ShowName);
    ASSERT_NE(frame->FindControl(good), nullptr);
    EXPECT_EQ(frame->FindControl(good)->GetTop(), 40);
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
    // Told once, naming the record and the key, however often the record is read.
    ASSERT_NE(PopupStrip(), nullptr);
    const QString message = QStringLiteral("Object %1: the value of FontSize cannot be read; the rest of this "
                                           "object's settings were skipped.")
                                .arg(bad);
    ASSERT_NE(PopupStrip()->FindMessage(message), nullptr);
    const std::size_t told = PopupStrip()->Messages().size();
    Objects().ItemChanged();
    EXPECT_EQ(PopupStrip()->Messages().size(), told);
}

TEST_F(LayoutReader, AFormWithoutPictureTakesItsSizeKeys)
{
    struct TCase {
        const char* Keys;
        int Width, Height;
    };
    for (const TCase& c : {TCase{"BackgroundID=0", 208, 208}, TCase{"BackgroundID=0,FormWidth=300,FormHeight=90", 308, 98},
                           TCase{"BackgroundID=0,FormWidth=x", 208, 208}, TCase{"Caption=new", 208, 208}}) {
        delete frame;
        frame = nullptr;
        panel.received.clear();
        OpenForm(QLatin1String(c.Keys));
        EXPECT_EQ(frame->Background->GetWidth(), c.Width) << c.Keys;
        EXPECT_EQ(frame->Background->GetHeight(), c.Height) << c.Keys;
        EXPECT_EQ(frame->BackgroundID, QByteArray(c.Keys).contains("BackgroundID") ? 0 : -1) << c.Keys;
    }
    // A new form (no background key) says at once that its layout is shown, and stores nothing.
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
    EXPECT_EQ(form->Properties.Count(), 1);
}

} // namespace

namespace {

TEST_F(LayoutReader, BindingKeysReadBackIntoTheControlTheyWereWrittenFor)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    TObjectPerFormRecord record;
    WriteParameterChoice(record, 4, 17, 33);
    WriteFormLink(record, 12);
    EXPECT_EQ(record.Properties.CommaText(),
              QStringLiteral("Parameter.CanID=4,Parameter.ScadaGroupID=17,Parameter.SysGroupID=17,"
                             "Parameter.ParID=33,FormID=12"));
    TVisuParameter value;
    ApplyPropertyLines(value, record.Properties.CommaText());
    EXPECT_EQ(value.GetTerminalID(), 4);
    EXPECT_EQ(value.GetScadaGroupID(), 17);
    EXPECT_EQ(value.GetParID(), 33);

    // A form key equal to its reference goes from the lines; any other value is set there.
    rtl::TStringList lines;
    lines.SetCommaText(QStringLiteral("ImgW=800,FormWidth=800"));
    frame->WriteOrRemoveFormKey(lines, QStringLiteral("ImgW"), 800, 800);
    frame->WriteOrRemoveFormKey(lines, QStringLiteral("ImgH"), 600, 500);
    EXPECT_EQ(lines.CommaText(), QStringLiteral("FormWidth=800,ImgH=500"));
}

} // namespace
