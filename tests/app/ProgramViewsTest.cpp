// The program's registry as its start leaves it: every view and application it knows of has its
// class, and the new-form wizard keeps the further steps of the kinds that have them.
#include "app/core/ViewDescriptions.h"
#include "app/core/ViewRegistry.h"
#include "main/ProgramViews.h"
#include "tests/app/AppFixtures.h"

#include <map>
#include <set>

namespace {

class ProgramViews : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        // Whatever another test of this process registered goes first: only the program's own
        // registrations count.
        for (TViewerObjectDef* entry : GetDefinitionsList().Entries()) {
            entry->ViewClass = {};
            entry->SingletonClass = {};
            entry->WizardPage = {};
        }
        RegisterProgramViews();
    }
};

TEST_F(ProgramViews, EveryKnownViewAndApplicationHasItsClass)
{
    std::set<std::int32_t> described;
    for (const TDescribedView& view : DescribedViews()) {
        described.insert(view.ID);
        const TViewerObjectDef* entry = FindViewerObjectDef(view.ID);
        ASSERT_NE(entry, nullptr) << view.ID;
        EXPECT_TRUE(entry->ViewClass) << "view " << view.ID << " has no class";
        EXPECT_EQ(entry->ViewClass.IsForm, view.Kind == TViewKind::Form) << view.ID;
    }
    for (const std::int32_t id : DescribedApplications()) {
        const TViewerObjectDef* entry = FindViewerObjectDef(id + SingletonIdOffset);
        EXPECT_TRUE(entry && entry->SingletonClass) << "application " << id << " has no class";
    }
    // A view registered without a description would open without its caption and glyph, and the
    // walk above would not see it.
    for (const TViewerObjectDef* entry : GetDefinitionsList().Entries()) {
        if (entry->ViewClass && entry->ID < SingletonIdOffset) {
            EXPECT_TRUE(described.count(entry->ID)) << "view " << entry->ID << " is not described";
        }
    }
}

TEST_F(ProgramViews, TheNewFormWizardKeepsTheStepsOfGraphsAndTables)
{
    std::map<std::int32_t, bool> pages;
    for (const TWizardListLine& line : WizardListLines())
        pages[line.ViewID] = static_cast<bool>(line.Page);
    EXPECT_EQ(pages, (std::map<std::int32_t, bool>{{103, false}, {201, true}, {202, true}, {204, false}}));
    // Descriptions given again fill what is unset and never replace a view's own.
    RegisterViewDescriptions();
    EXPECT_TRUE(FindViewerObjectDef(201)->WizardPage);
    EXPECT_EQ(FindViewerObjectDef(201)->CaptionTextID, 2200);
}

} // namespace
