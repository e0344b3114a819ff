// The shared lookups of the control applications: their neutral answers, format decimals, and
// the pending remote images served latest first.
#include "AlarmScreenFixtures.h"

#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"
#include "controls/BrakvelImage.h"
#include "sessionui/RemoteGdiImageObject.h"

#include <limits>

namespace {

// A missing definition, group or session must never stop a caller: limits become the widest
// possible, ids and instances -1, and text arguments keep what they held.
TEST(ChamberLookups, MissingInputsGiveNeutralAnswers)
{
    TScadaAppBaseTR app;
    EXPECT_EQ(GetDefMaximum(&app, nullptr), std::numeric_limits<double>::max());
    // The lowest double is -max(); numeric_limits<double>::min() is the smallest positive normal
    // value and would shut out zero and everything negative.
    EXPECT_EQ(GetDefMinimum(&app, nullptr), -std::numeric_limits<double>::max());
    EXPECT_TRUE(IsInterpolated(&app, nullptr));
    EXPECT_EQ(GetDefTypedefClass(&app, nullptr), -1);
    EXPECT_EQ(GetDefReferredGroupDef(&app, nullptr), -1);
    EXPECT_EQ(GetDefDecimals(&app, nullptr), 0);
    EXPECT_EQ(GetDefUnitID(&app, nullptr), -1);
    EXPECT_EQ(GetGroupInstance(&app, TGroupRef()), -1);
    EXPECT_EQ(GetGroupScadaID(&app, TGroupRef()), -1);
    EXPECT_EQ(FindRelatedGroup(&app, TGroupRef(), 462, 1), nullptr);
    EXPECT_EQ(FindInstanceByParValue(&app, TGroupRef(), 941, 1, 24), -1);
    EXPECT_EQ(GetWeekendDays(&app, nullptr), 65u);
    EXPECT_FALSE(HasUserLevel10(&app, nullptr));
    EXPECT_FALSE(IsSessionReady(&app, nullptr));
    EXPECT_EQ(GetSettingNumber(&app, nullptr, 2, QStringLiteral("Hide1F1")), 0);
    // The same string goes through all three getters, so a single one that clears or overwrites it
    // fails the check below.
    QString text = QStringLiteral("kept");
    GetGroupCaption(&app, TGroupRef(), text);
    GetTerminalName(&app, nullptr, 1, text);
    GetSettingText(&app, nullptr, 2, text, QStringLiteral("Msg1F1"));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(CollectTerminalAlarms(&app, {nullptr}, {1, 2}).empty()) << "lists of different lengths";
}

TEST(ChamberLookups, DecimalsComeFromTheFormatText)
{
    // Only the digits after the point count: the comma in "#,##0.00" is no decimal point, and the
    // text after "0.000" adds nothing.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"0", 0}, {"0.0", 1}, {"#,##0.00", 2}, {"0.000 x", 3}};
    for (const auto& [format, decimals] : cases)
        EXPECT_EQ(DecimalsFromFormat(QLatin1String(format)), decimals) << format;
}

// An application that counts its settings reloads.
class TCountingApp : public TScadaAppBaseTR {
public:
    // Does not call the base, so an arriving image only raises the count.
    void ReloadSettings() override { ++reloads; }
    int reloads = 0;
};

class ChamberImages : public AlarmScreenFixture {};

// Three records are pending, two of them for the same object. Each arrival serves one record, the
// newest of that object, so second gets its image before first and the count falls from three to
// two.
TEST_F(ChamberImages, TheLaterPendingImageOfAnObjectIsServedFirst)
{
    TCountingApp app;
    bkv::controls::TBrakvelImage first(nullptr), second(nullptr);
    int handled = 0;
    TRemoteGdiImageObject* object = RequestRemoteImage(&app, session, 5, {}, &first);
    ASSERT_NE(object, nullptr);
    RequestRemoteImage(&app, session, 6, {}, nullptr); // another object's record stays out of it
    // Pushed by hand so that it shares the object of the first request and carries a handler whose
    // call can be counted.
    app.PendingImages.push_back(std::make_unique<TPendingImage>(
        TPendingImage{&second, object, [&handled](TRemoteBlobObject*) { ++handled; }}));
    ImageArrived(&app, object);
    EXPECT_EQ(second.Image, &object->Image);
    EXPECT_EQ(first.Image, nullptr);
    EXPECT_EQ(app.PendingImages.size(), 2u);
    EXPECT_EQ(app.reloads, 1);
    // Serving the record puts its handler back on the object; calling it here shows that it is the
    // one stored above.
    object->OnChange(object); // the handler given back with the served record
    EXPECT_EQ(handled, 1);
    ImageArrived(&app, object);
    EXPECT_EQ(first.Image, &object->Image);
    EXPECT_EQ(app.reloads, 2);
    FreeRemoteObject(&app, object);
    // What is left is the record of the other object, which nothing has freed yet, so its source
    // is deleted before the records go. A record of the object freed above must not remain here,
    // or it would be deleted twice.
    for (const auto& record : app.PendingImages)
        delete record->Source;
    app.PendingImages.clear();
}

// Level 9 is the highest that must be refused. A refusal returns null, leaves the blob id at 0 and
// adds no pending record.
TEST_F(ChamberImages, NoUploadBelowLevelTen)
{
    TScadaAppBaseTR app;
    EffectiveUserLevel = 9;
    user.Level = user.MaxLevel = 9;
    std::uint32_t blob = 0;
    server.ClearReceived();
    EXPECT_EQ(UploadRemoteImage(&app, session, QStringLiteral("/nonexistent.png"), {}, nullptr, nullptr, blob), nullptr);
    EXPECT_EQ(blob, 0u);
    EXPECT_TRUE(app.PendingImages.empty());
}

} // namespace
