/*
 * Runs the value editor's MakeStrategy against a fake strategy that records what it was bound to
 * and given. The fixture registers a factory for the strategy group and puts an application group
 * list offering that group on the terminal, so the editor creates the fake itself. The test
 * reaches the created object through a static pointer and sets its answer beforehand through a
 * static flag. A confirmed strategy must close the editor's dialog, a cancelled one must leave it
 * open, and neither may send a change set.
 */
#include "tests/views/editor/PickingFixture.h"

#include "app/core/ModalHost.h"
#include "client/GroupImplRegistry.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "localdb/DefAppGroup.h"
#include "views/editor/StrategyValueEditor.h"

#include <optional>

using bkv::parvalue::TParValue3;

namespace {

// The strategy implementation as the editor sees it: what it was bound to and given.
class FakeStrategy : public TScadaGroupImpl, public IStrategyValueEditor {
public:
    using TScadaGroupImpl::TScadaGroupImpl;
    // Set by the registered factory, since the test never creates the object itself; it owns
    // nothing.
    static inline FakeStrategy* last = nullptr;
    // What EditParameters answers. It is static because it has to be chosen before the editor
    // creates the strategy.
    static inline bool confirm = true;

    std::uint32_t terminal = 0;
    TImplScadaGroupItem* source = nullptr;
    std::int32_t kind = 0;
    // Stays empty until SetStrategyValue is called, which tells "no value handed over" from a
    // value of zero.
    std::optional<TParValue3> value;
    int edited = 0;

    void BindSource(std::uint32_t t, TImplScadaGroupItem* s, std::int32_t k) override
    {
        terminal = t;
        source = s;
        kind = k;
    }
    void SetStrategyValue(const TParValue3& v) override { value = v; }
    bool HasEditor() override { return true; }
    bool EditParameters(TParameterInfoList& selection) override
    {
        edited = selection.Count();
        return confirm;
    }
};

// The terminal's application offers the strategy group.
class StrategyAppGroups : public IAppGroupList {
public:
    StrategyAppGroups()
    {
        // The member initialiser has already created the group when this body runs. The reference
        // taken here is the one the destructor releases, so the pointers handed out by Item and
        // FindByGroupID hold as long as the list does.
        strategy->FK_GroupID = TImplScadaGroupItem::StrategyGroup;
        strategy->AddRef();
    }
    ~StrategyAppGroups() override { strategy->Release(); }
    void SetApplication(const TDefApplication*) override {}
    const TDefApplication* Application() const override { return nullptr; }
    void SetVersionEntry(const TDefAppVersion*) override {}
    const TDefAppVersion* VersionEntry() const override { return nullptr; }
    void Refresh() override {}
    std::int32_t Count() const override { return 1; }
    TBaseListItem* Item(std::int32_t) const override { return strategy; }
    TBaseListItem* FindByGroupID(std::uint32_t id) const override
    {
        return id == TImplScadaGroupItem::StrategyGroup ? strategy : nullptr;
    }
    TBaseListItem* FindAppGroup(std::uint32_t, std::uint16_t) const override { return nullptr; }

private:
    TDefAppGroup* strategy = new TDefAppGroup();
};

class StrategyFromEditor : public PickingFixture {
protected:
    void SetUp() override
    {
        PickingFixture::SetUp();
        RegisterGroupImpl(TImplScadaGroupItem::StrategyGroup, 1, [](TScadaConnection* c, TImplScadaGroupItem* g) {
            auto* made = new FakeStrategy(c, g);
            // Kept as a FakeStrategy before the cast to the base, so that the test can read the
            // recorded fields.
            FakeStrategy::last = made;
            return static_cast<TScadaGroupImpl*>(made);
        });
        session->ParametersClient->GetOrCreateTerminalGroups(Terminal)->AppGroups = std::make_unique<StrategyAppGroups>();
    }
    void TearDown() override
    {
        ClearGroupImplRegistry();
        // The pointer is cleared so that a later test cannot mistake this test's strategy for its
        // own.
        FakeStrategy::last = nullptr;
        PickingFixture::TearDown();
    }
};

TEST_F(StrategyFromEditor, ConfirmedTheEditorClosesAndSendsNothingCancelledItStaysOpen)
{
    AnswerChangeSets(13);
    TDefParameter* def = Def(110, 0x000C, 0, 100);
    // Different values in a and b show whose is handed over: 2.5 from the first entry, not 7.
    SetValue(a, def, 2.5);
    SetValue(b, def, 7);
    for (const bool confirmed : {true, false}) {
        FakeStrategy::confirm = confirmed;
        selection = TParameterInfoList();
        selection.Add(a, def);
        selection.Add(b, def);
        TfrmParsValueEdit frame(nullptr, &selection, session.get());
        int result = -1;
        bool stillShown = false;
        onDialog = [&](QDialog& dialog) {
            // Shown explicitly, so that isVisible afterwards tells whether MakeStrategy closed the
            // dialog.
            dialog.show();
            frame.MakeStrategy();
            result = dialog.result();
            stillShown = dialog.isVisible();
            // After a confirmation the dialog already carries mrCancel. After a cancelled strategy
            // its result is still 0, so the callback ends the dialog with mrCancel itself; both
            // runs therefore leave Execute without applying anything.
            return result == TfrmModal::mrCancel ? result : static_cast<int>(mrCancel);
        };
        frame.Execute();
        ASSERT_NE(FakeStrategy::last, nullptr);
        EXPECT_EQ(FakeStrategy::last->terminal, Terminal);
        EXPECT_EQ(FakeStrategy::last->source, a);
        EXPECT_EQ(FakeStrategy::last->kind, 1);
        ASSERT_TRUE(FakeStrategy::last->value.has_value());
        EXPECT_EQ(TParValue3::as_double(&*FakeStrategy::last->value), 2.5);
        EXPECT_EQ(FakeStrategy::last->edited, 2);
        EXPECT_EQ(result, confirmed ? TfrmModal::mrCancel : 0) << confirmed;
        EXPECT_EQ(stillShown, !confirmed);
        EXPECT_TRUE(server.ReceivedWith('P', 17).empty());
    }

    // A special value is not handed over.
    TParValue3 special{};
    TParValue3::create_numeric(def->GetContentType(), 0, 1000, &special, 1.0, 1);
    TParValue3::set_nan(&special, 3, 1000, &special);
    Store(a, def, special);
    selection = TParameterInfoList();
    selection.Add(a, def);
    Frame({{a, def}})->MakeStrategy();
    ASSERT_NE(FakeStrategy::last, nullptr);
    // The strategies made in the loop were given 2.5, so an empty value belongs to one made by
    // this last call.
    EXPECT_FALSE(FakeStrategy::last->value.has_value());
}

} // namespace
