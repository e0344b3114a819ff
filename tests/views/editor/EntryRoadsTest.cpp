#include "tests/views/editor/EditorFixtures.h"

#include "client/ScadaGroupImpl.h"
#include "foundation/GarbageCollector.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/editor/StrategyImplFinder.h"

namespace {

// A group implementation with scripted answers that counts what it was asked.
class ScriptedImpl : public TScadaGroupImpl {
public:
    ScriptedImpl(TScadaConnection* connection, TImplScadaGroupItem* group, std::int32_t answer, bool takes,
                 bool editor = false)
        : TScadaGroupImpl(connection, group), answer(answer), takes(takes), editor(editor)
    {
    }
    std::int32_t CheckMultiEdit(TParameterInfoList&) override
    {
        ++Asked;
        return answer;
    }
    bool HasEditor() override { return editor; }
    bool EditParameters(TParameterInfoList&) override
    {
        ++Edits;
        return takes;
    }
    int Asked = 0;
    int Edits = 0;

private:
    std::int32_t answer;
    bool takes;
    bool editor;
};

class EntryRoads : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        StartSession();
        onDialog = [this](QDialog&) {
            ++framesShown;
            return mrCancel;
        };
    }
    ScriptedImpl* Implement(TImplScadaGroupItem* group, std::int32_t answer, bool takes, bool editor = false)
    {
        auto* impl = new ScriptedImpl(session.get(), group, answer, takes, editor);
        if (group->Implementation)
            GarbageRelease(group->Implementation);
        group->Implementation = impl;
        GarbageAddRef(impl);
        return impl;
    }
    int framesShown = 0;
};

TEST_F(EntryRoads, WhoTakesTheEdit)
{
    TDefParameter* number = Def(1, 0x000C);
    SetValue(a, number, 5);
    SetValue(b, number, 5);

    // Nothing selected.
    TParameterInfoList empty;
    ShowParsValueEditor(session.get(), empty);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2420"});
    EXPECT_EQ(framesShown, 0);

    // One implementation refuses: the edit stops, even after another answered 0.
    core.Popups.clear();
    ScriptedImpl* first = Implement(a, TScadaGroupImpl::EditRefused, false);
    ScriptedImpl* second = Implement(b, TScadaGroupImpl::EditTogether, true);
    TParameterInfoList both;
    both.Add(a, number);
    both.Add(b, number);
    ShowParsValueEditor(session.get(), both);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2423"});
    EXPECT_EQ(second->Asked, 1); // asked from the last entry to the first
    EXPECT_EQ(second->Edits, 0);
    EXPECT_EQ(framesShown, 0);

    // Together, and the first implementation that takes the edit ends it.
    core.Popups.clear();
    Implement(a, TScadaGroupImpl::EditNoOpinion, false);
    ShowParsValueEditor(session.get(), both);
    EXPECT_EQ(second->Edits, 1);
    EXPECT_EQ(framesShown, 0);

    // Together, but nobody takes it: the frame opens.
    Implement(b, TScadaGroupImpl::EditTogether, false);
    ShowParsValueEditor(session.get(), both);
    EXPECT_EQ(framesShown, 1);
    EXPECT_TRUE(core.Popups.empty());
    (void)first;
}

TEST_F(EntryRoads, StrategyParameters)
{
    TDefParameter* strategy = Def(2, 0x000C);
    strategy->Class = 0x82;
    strategy->RefGroupDefID = 258;
    TParameterInfoList selection;
    selection.Add(a, strategy);

    SetValue(a, strategy, 0); // instance 0 finds nothing
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2444"});

    // A strategy group's implementation takes it; it is never asked to edit together.
    core.Popups.clear();
    b->GroupDefID = 258;
    b->InstanceNumber = 3;
    ScriptedImpl* target = Implement(b, TScadaGroupImpl::EditRefused, false);
    SetValue(a, strategy, 3);
    TParameterInfoList inStrategyGroup;
    inStrategyGroup.Add(a, strategy);
    inStrategyGroup.Add(b, strategy);
    ShowParsValueEditor(session.get(), inStrategyGroup);
    EXPECT_EQ(target->Edits, 1) << (core.Popups.empty() ? std::string() : core.Popups[0].toStdString());
    EXPECT_EQ(target->Asked, 0);
    EXPECT_TRUE(core.Popups.empty());

    // A user strategy needs the strategy finder; without one it is not found.
    strategy->Class = 0xA2;
    strategy->RefGroupDefID = 762;
    b->GroupDefID = 762;
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2444"});
    SetFindStrategyImpl([target](TScadaGroupImpl* user) { return user ? target : nullptr; });
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(target->Edits, 2);
    SetFindStrategyImpl({});

    // A value that is no number opens the frame, where a strategy parameter is refused.
    core.Popups.clear();
    bkv::parvalue::TParValue3 nan{};
    bkv::parvalue::TParValue3::create_numeric(22, 0, 1000, &nan, 1, 1);
    bkv::parvalue::TParValue3::set_nan(&nan, 3, 1000, &nan);
    const double receivedAt = 46000.0 + ++valueMessages;
    StoreParValue(*a->Values, strategy->ParID, nan, {receivedAt, receivedAt, NextReceiveOrder()});
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(framesShown, 0);
    EXPECT_EQ(core.Popups, (std::vector<QString>{"#2422", "#2422"})); // the check's text, then the entry's
}

TEST_F(EntryRoads, LinkedParameterGoesToTheLinkingGroup)
{
    TDefParameter* number = Def(1, 0x000C);
    number->PN = 7;
    SetValue(a, number, 5);
    a->ParListOffset = 0x100;
    a->IndexWord = 0x00000002;
    ScriptedImpl* linking = Implement(c, TScadaGroupImpl::EditNoOpinion, false, true);
    a->GetOwnerList()->SetLinkByValue(c->GroupID(), 99, 0x107, 0x00000002, 0);
    TParameterInfoList selection;
    selection.Add(a, number);
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(linking->Edits, 1);
    EXPECT_EQ(framesShown, 0);

    // In a segment function the offset does not count: no link matches, the frame opens.
    a->IndexWord = 0x00220002;
    a->GetOwnerList()->SetLinkByValue(c->GroupID(), 99, 0x107, 0x00220002, 0);
    ShowParsValueEditor(session.get(), selection);
    EXPECT_EQ(framesShown, 1);
}

} // namespace
