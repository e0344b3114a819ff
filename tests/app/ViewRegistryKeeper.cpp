// The view registry is one per process, and the suites put stand-ins of their own into it (test
// views, a dialog where the properties go, an entry without its class). CTest runs each test in a
// process of its own; run as one program, each test would meet what the ones before it left. So
// every test of this program runs on a copy of the registry as it found it, and the registry it
// found is put back once the test and its fixture are gone: kept here, where every test passes,
// not in each fixture that registers something.
#include "app/core/ViewRegistry.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The entry's classes and texts; not the view made last (a test's own views are its own) nor the
// singleton (a test makes its own).
void CopyEntry(const TViewerObjectDef& from, TViewerObjectDef& to)
{
    to.ViewClass = from.ViewClass;
    to.SingletonClass = from.SingletonClass;
    to.CaptionTextID = from.CaptionTextID;
    to.Glyph = from.Glyph;
    to.TreeImageIndex = from.TreeImageIndex;
    to.WizardPage = from.WizardPage;
    to.WizardNameTextID = from.WizardNameTextID;
    to.WizardHintTextID = from.WizardHintTextID;
    to.WizardGlyph = from.WizardGlyph;
}

class TViewRegistryKeeper : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        found = std::exchange(GetDefinitionsList(), TDefinitionsList());
        for (const TViewerObjectDef* entry : found.Entries())
            CopyEntry(*entry, GetDefinitionsList().FindOrAdd(entry->ID));
    }
    // The singletons the test made go with its copy.
    void OnTestEnd(const testing::TestInfo&) override { TDefinitionsList used = std::exchange(GetDefinitionsList(), std::move(found)); }

    TDefinitionsList found;
};

const bool kept = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TViewRegistryKeeper);
    return true;
}();

} // namespace
