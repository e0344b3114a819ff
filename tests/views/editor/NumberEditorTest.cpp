#include "tests/views/editor/EditorFixtures.h"

#include "controls/VuskComboBox.h"

#include <QLabel>

namespace {

class NumberEditor : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        StartSession();
    }
    std::unique_ptr<TParameterInfoList> selection = std::make_unique<TParameterInfoList>();
    std::unique_ptr<TfrmParsValueEdit> frame;

    // The frame goes before the session it was made for.
    void TearDown() override
    {
        frame.reset();
        EditorFixture::TearDown();
    }

    TfrmParsValueEdit& Laid(std::vector<std::pair<TImplScadaGroupItem*, TDefParameter*>> entries)
    {
        for (const auto& [group, def] : entries)
            selection->Add(group, def);
        frame = std::make_unique<TfrmParsValueEdit>(nullptr, selection.get(), session.get());
        EXPECT_EQ(frame->CheckSelection(selection.get()), (TSelectionCheck{0, 0}));
        frame->LayoutEditor();
        return *frame;
    }
    // A pressure in bar.
    TDefParameter* Pressure(std::uint32_t parId) { return Def(parId, 0x000C, 0, 10, 1); }
};

TEST_F(NumberEditor, ValueUnitBoxAndLimitsInTheDisplayUnit)
{
    TDefParameter* def = Pressure(1);
    SetValue(a, def, 2.5);
    TfrmParsValueEdit& f = Laid({{a, def}});
    EXPECT_EQ(f.FUnit, Unit(1));
    EXPECT_EQ(f.FMinimum, 0);
    EXPECT_EQ(f.FMaximum, 10);
    EXPECT_EQ(f.labMinMaxValue->text(), QStringLiteral("0.00 bar\n10.00 bar"));
    EXPECT_EQ(f.labMinMax->text(), QStringLiteral("#10313:\n#10315:"));
    ASSERT_TRUE(f.cboQuantities->isVisibleTo(f.panValue));
    EXPECT_EQ(f.cboQuantities->Items().Count(), 3); // bar, kPa, psi
    EXPECT_EQ(f.cboQuantities->Items()[f.cboQuantities->GetItemIndex()], QStringLiteral("bar"));
    EXPECT_FALSE(f.txtIncr->isVisibleTo(f.panValue));
    EXPECT_EQ(f.FInputControl, f.txtValue);


    // Another unit: the untouched value follows, and so do the limits.
    f.cboQuantities->SetItemIndex(1);
    f.cboQuantitiesClick();
    EXPECT_EQ(f.FUnit, Unit(2));
    EXPECT_EQ(f.labMinMaxValue->text(), QStringLiteral("0.0 kPa\n1000.0 kPa"));
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("250"));
    // A typed number is taken in the newly chosen unit.
    Type(f.txtValue, QStringLiteral("1"));
    f.cboQuantities->SetItemIndex(0);
    f.cboQuantitiesClick();
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("2501"));
}

TEST_F(NumberEditor, EntryCheckAndDecimalKey)
{
    rtl::DefaultFormatSettings().DecimalSeparator = ',';
    rtl::DefaultFormatSettings().ThousandSeparator = '.';
    TDefParameter* def = Def(1, 0x000C, 0, 100);
    for (TImplScadaGroupItem* g : {a, b, c})
        SetValue(g, def, 1);
    TfrmParsValueEdit& f = Laid({{a, def}, {b, def}, {c, def}});
    ASSERT_TRUE(f.txtIncr->isVisibleTo(f.panValue));
    f.txtValue->clear();
    Type(f.txtValue, QStringLiteral("9.5")); // the point types the user's decimal comma
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("9,5"));
    QKeyEvent keypadDecimal(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
    QApplication::sendEvent(f.txtValue, &keypadDecimal);
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("9,5,"));
    Type(f.txtValue, QStringLiteral("n")); // a letter is a letter
    EXPECT_EQ(f.labMessage->text(), QStringLiteral("#2425"));

    struct Case {
        const char* value;
        const char* increment;
        bool accepted;
    };
    const Case cases[] = {
        {"90", "0", true}, {"90", "5", false}, // 90 + 3 x 5 passes the maximum
        {"-1", "0", false}, {"1.000", "0", false}, {"12.5", "0", false}, {"100", "-50", true},
    };
    for (const Case& c : cases) {
        f.txtIncr->setText(QString::fromLatin1(c.increment));
        f.txtValue->setText(QString::fromLatin1(c.value)); // pasted: the text stands as it is
        f.txtValue->setModified(true);
        f.txtValueChange();
        EXPECT_EQ(f.labMessage->text().isEmpty(), c.accepted) << c.value << " + " << c.increment;
        EXPECT_EQ(f.txtValue->palette().color(QPalette::Base) == QColor(255, 128, 128), !c.accepted) << c.value;
    }
}

TEST_F(NumberEditor, TemperatureTextKeepsEveryDigit)
{
    TDefParameter* def = Def(1, 0x0511, -50, 150, 6);
    def->Factor = 0.01;
    SetValue(a, def, 105.3);
    TfrmParsValueEdit& f = Laid({{a, def}});
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("105.30"));
    f.ShowValueInTemperatureUnit(1234.567);
    EXPECT_EQ(f.txtValue->text(), QStringLiteral("1,234.57"));
}

} // namespace

namespace {

// Temperatures entered in a unit with a bias: a difference (class 10) converts with the factors
// only, a temperature (class 5) with factors and biases.
TEST_F(NumberEditor, DifferencesConvertWithoutTheBias)
{
    TDefUnit fahrenheit;
    fahrenheit.FK_QuantityID = 43;
    fahrenheit.Factor = 5.0 / 9.0;
    fahrenheit.Bias = -160.0 / 9.0;
    for (const auto& [typedefWord, expected] : {std::pair{0x0511, -17.22}, std::pair{0x0A11, 0.56}}) {
        TDefParameter* def = Def(1, static_cast<std::uint16_t>(typedefWord), -50, 150, 6);
        def->Factor = 0.01;
        bkv::parvalue::TParValue3 given{};
        TParameterInfoList one;
        one.Add(a, def);
        TfrmParsValueEdit f(nullptr, given, &one, session.get());
        onDialog = [&f, &fahrenheit](QDialog&) {
            f.FUnit = &fahrenheit;
            f.txtValue->setText(QStringLiteral("1"));
            f.txtValue->setModified(true);
            return mrOk;
        };
        f.Execute();
        EXPECT_NEAR(bkv::parvalue::TParValue3::as_double(&given), expected, 0.006) << typedefWord;
    }
}

} // namespace

namespace {

// A type with special values offers the enabled parameter codes the definition allows under the
// value; the picked one is what the parameter gets when the text is left as it was.
TEST_F(NumberEditor, SpecialValuesFromTheCodeList)
{
    TDefParameter* def = Def(1, 0x0011, 0, 100); // a short with special values
    def->EnumSelection = {3, 255, 7};
    SetValue(a, def, 12);
    bkv::parvalue::TParValue3 given = a->GetParValue(1); // as a group implementation hands it over
    TParameterInfoList one;
    one.Add(a, def);
    TfrmParsValueEdit f(nullptr, given, &one, session.get());
    onDialog = [&f](QDialog&) {
        EXPECT_TRUE(f.cboValue->isVisibleTo(f.panValue));
        // Code 3, then every enabled code once (24 in the sample database), then nothing more.
        EXPECT_EQ(f.cboValue->Items().Count(), 25);
        EXPECT_EQ(f.cboValue->Items()[0], QStringLiteral("PC_SENSOR_OPEN"));
        EXPECT_EQ(f.cboValue->Items()[1], QStringLiteral("PC_INVALID"));
        // A listed name in other letters is accepted.
        f.txtValue->setText(QStringLiteral("pc_sensor_open"));
        f.txtValue->setModified(true);
        f.txtValueChange();
        EXPECT_TRUE(f.labMessage->text().isEmpty());
        f.cboValue->SetItemIndex(0);
        f.NumberChoiceChange();
        EXPECT_EQ(f.txtValue->text(), QStringLiteral("PC_SENSOR_OPEN"));
        EXPECT_FALSE(f.txtValue->isModified());
        return mrOk;
    };
    EXPECT_EQ(f.Execute(), (TParsValueEditResult{0, 0}));
    EXPECT_FALSE(bkv::parvalue::TParValue3::is_valid(&given));
    EXPECT_EQ(bkv::parvalue::TParValue3::nan_code(&given), 31u);
}

} // namespace
