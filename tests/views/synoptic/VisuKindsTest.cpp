// The kinds a picture is made of besides the live value: labels, parameter tiles, hot spots,
// push buttons, switches and colour areas, on their own (no session).
#include "SynopticFixtures.h"

#include "gfx/StringFormat.h"
#include "model/ParValue3.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuClickRegion.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParameter.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuPushButton.h"
#include "views/synoptic/VisuSwitch.h"

#include <functional>
#include <memory>

namespace {

using bkv::parvalue::TParValue3;
using SynopticKinds = SynopticOffline;

// QRect's bottom() and right() name the last row and column inside the area, hence the <= in both
// loops. The area has to lie within the image, as pixel() is called without a check.
int DarkIn(const QImage& image, QRect area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

// A bound value as a value packet would leave it.
void Show(TVisuParControl& control, const TParValue3& value)
{
    // The value is written straight into the binding, so the control has to be told to repaint.
    // Resolved must be set too: a colour area, for one, gives colour 0 without it.
    control.Binding().Value = value;
    control.Binding().Resolved = true;
    control.Invalidate();
}


TParValue3 Enumerated(double x)
{
    // The value is cleared before create_enum fills it in. x is the number of the enumerated
    // state, the one that an item such as "1=Aan" carries in front of its equals sign.
    TParValue3 v{};
    TParValue3::create_enum(2, 0, &v, x);
    return v;
}

TEST_F(SynopticKinds, ANewLabelIsABoldCaptionInABorderedBox)
{
    TVisuLabel label;
    EXPECT_EQ(label.Kind, 11);
    EXPECT_EQ(label.GetWidth(), 96);
    EXPECT_EQ(label.GetHeight(), 20);
    EXPECT_EQ(label.Caption, QStringLiteral("New label"));
    EXPECT_TRUE(label.Font.bold());
    EXPECT_EQ(label.Font.pointSize(), 11);
    // The style number is 0 although the new font is bold, so the two do not agree at the start.
    // The setter checks at the end of this test depend on that.
    EXPECT_EQ(label.GetFontStyle(), 0);
    EXPECT_TRUE(label.GetDrawBorder());
    EXPECT_FALSE(label.GetTransparent());
    EXPECT_EQ(Captions(label).mid(6), (QStringList{"Auto size", "Draw border", "Align", "Alignment vertical", "Caption",
                                                    "Transparent", "Font-Color", "Font-Size", "Font-name",
                                                    "Font-style"}));
    const QImage image = Render(&label, QSize(96, 20), "synoptic-label-new");
    // The border along the top, white inside, dark text in the middle.
    EXPECT_LT(qGray(image.pixel(40, 1)), 80);
    EXPECT_TRUE(NearColor(image, QPoint(6, 10), Qt::white));
    // The area lies inside the border, so dark pixels there come from the caption. The limit of 20
    // is low enough not to depend on one particular font.
    EXPECT_GT(DarkIn(image, QRect(20, 5, 56, 10)), 20);

    // The style setter ignores 5 and an unchanged 0; a new size makes the font regular.
    label.SetFontStyle(5);
    // 0 is already the stored style, so the call changes nothing and the initial bold stays.
    // SetFontSize then makes a font from the stored style 0, and only that drops the bold.
    label.SetFontStyle(0);
    EXPECT_TRUE(label.Font.bold());
    label.SetFontSize(14);
    EXPECT_FALSE(label.Font.bold());
    EXPECT_EQ(label.Font.pointSize(), 14);
}

TEST_F(SynopticKinds, LabelAlignmentsAreMatchedExactlyInEnglishOrTheCurrentLanguage)
{
    TVisuLabel label;
    // The lower case name is not recognised and the label keeps its default, which is Center here.
    label.SetAlign(QStringLiteral("right"));
    EXPECT_EQ(label.GetAlign(), QStringLiteral("Center"));
    core->SetLanguage(1);
    label.SetAlign(QStringLiteral("Rechts"));
    label.SetAlignV(QStringLiteral("Onder"));
    // Read back in English whatever the language: stored layouts hold English.
    EXPECT_EQ(label.GetAlign(), QStringLiteral("Right"));
    EXPECT_EQ(label.GetAlignV(), QStringLiteral("Bottom"));
    // The default caption is chosen when the label is constructed, so a label made while language
    // 1 is set starts with the Dutch text.
    EXPECT_EQ(TVisuLabel().Caption, QStringLiteral("Nieuw label"));
    // The English names remain valid under another language, so a stored layout can be read back
    // whatever language is set.
    label.SetAlignV(QStringLiteral("Top"));
    EXPECT_EQ(label.GetAlignV(), QStringLiteral("Top"));
    core->SetLanguage(2);
}

TEST_F(SynopticKinds, AnAutoSizedLabelGrowsToItsTextOnlyWhenAskedTo)
{
    const QString longText = QStringLiteral("A caption much longer than the box");
    struct TCase {
        const char* Name;
        std::function<void(TVisuLabel&)> Change;
        bool Grows;
        bool AutoSizeAfter;
    };
    // Each case isolates one cause of growth. A new caption grows the label and leaves AutoSize
    // on. Switching it on grows the label once and then turns AutoSize off again; CaptionChanged
    // is cleared there so that the caption cannot be the reason. In the last case the field is set
    // directly, bypassing SetAutoSize, which leaves a font change alone, and that must not grow
    // the box.
    const TCase cases[] = {
        {"new caption", [&](TVisuLabel& l) { l.SetAutoSize(true); l.SetCaption(longText); }, true, true},
        {"switched on", [&](TVisuLabel& l) { l.SetCaption(longText); l.SetAutoSize(true); l.CaptionChanged = false; },
         true, false},
        {"font alone", [&](TVisuLabel& l) { l.AutoSize = true; l.SetFontSize(30); }, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* placed = new TVisuLabel;
        TPlaced place(placed, QSize(400, 40));
        TVisuLabel& label = *placed;
        // Starting at 12 lets the later check on 20 show that growing sets the height as well; the
        // default of 20 would hide it.
        label.SetHeight(12);
        c.Change(label);
        // The size is checked only after the label has been drawn in its place.
        place.Grab("synoptic-label-autosize");
        // The measuring box is 5000 wide so that the caption fits on one line. The label's width
        // is that measure plus 6, cut to a whole number: 240.7 would give 246.
        const double textWidth = MeasureString(label.Caption, label.Font, QRectF(1, 1, 5000, 20), nullptr, nullptr).width();
        if (c.Grows) {
            EXPECT_EQ(label.GetWidth(), static_cast<int>(textWidth + 6.0));
            EXPECT_EQ(label.GetHeight(), 20);
            // Fonts differ between machines; the text must fit either way.
            EXPECT_GT(label.GetWidth(), 150);
        } else {
            // 96 is the width of a new label, so in this case the box has not moved at all.
            EXPECT_EQ(label.GetWidth(), 96);
        }
        EXPECT_EQ(label.AutoSize, c.AutoSizeAfter);
    }
}

TEST_F(SynopticKinds, WithoutBorderTheLabelsBoxIsThreePixelsLarger)
{
    for (bool border : {true, false}) {
        TVisuLabel label;
        // A TColor holds red in its lowest byte, so 0x0000FF is red and is compared with Qt::red
        // below.
        label.BackColor = 0x0000FF;
        // Without a caption there are no letters that could cover the pixels being probed.
        label.SetCaption(QString());
        label.SetDrawBorder(border);
        // Column 93 lies between the two possible ends, 91 and 94, and so it is red only without
        // the border. Column 40 is inside the box either way.
        const QImage image = Render(&label, QSize(96, 20), border ? "synoptic-label-border" : "synoptic-label-noborder");
        // The box ends at 91 with a border, at 94 without.
        EXPECT_EQ(NearColor(image, QPoint(93, 10), Qt::red, 40), !border) << border;
        EXPECT_TRUE(NearColor(image, QPoint(40, 10), Qt::red, 40)) << border;
    }
}

TEST_F(SynopticKinds, ANewCellIsATileWithItsKindAsCaptionAndNoValue)
{
    TVisuParCell cell;
    EXPECT_EQ(cell.Kind, 122);
    EXPECT_EQ(cell.GetWidth(), 75);
    EXPECT_EQ(cell.GetHeight(), 130);
    EXPECT_EQ(cell.ShownCaption(), QStringLiteral("Parameter+icon"));
    EXPECT_FALSE(cell.GlyphBox->Visible);
    EXPECT_EQ(cell.ValueFont.pointSize(), 25);
    EXPECT_FALSE(cell.CaptionFont.bold());
    // Read with red in the lowest byte this is 0x92, 0xC0, 0x1F, or 146, 192, 31: the green that
    // the drawing is searched for at the end of this test.
    EXPECT_EQ(cell.FontColor, 0x1FC092u);
    // The binding's unit option is off while the cell reports that it shows the unit. The cell
    // keeps that choice in a field of its own, which the ShowUnit text below reaches.
    EXPECT_FALSE(cell.Binding().Options.Contains(vcoUnit));
    EXPECT_TRUE(cell.GetCellShowUnit());
    // Its own accessors answer for the properties it declares again.
    EXPECT_EQ(GetPropertyText(cell, *cell.PublishedProperties().Find(QStringLiteral("FontSize"))), QStringLiteral("11"));
    // Writing the size it already has changes nothing, so the caption font stays regular. A
    // different size makes a new font, which is bold, and leaves the value font at 25.
    SetPropertyFromText(cell, QStringLiteral("FontSize"), QStringLiteral("11"));
    EXPECT_FALSE(cell.CaptionFont.bold());
    SetPropertyFromText(cell, QStringLiteral("FontSize"), QStringLiteral("14"));
    EXPECT_TRUE(cell.CaptionFont.bold());
    EXPECT_EQ(cell.CaptionFont.pointSize(), 14);
    EXPECT_EQ(cell.ValueFont.pointSize(), 25);
    SetPropertyFromText(cell, QStringLiteral("ShowUnit"), QStringLiteral("false"));
    EXPECT_FALSE(cell.ShowUnit);
    // Its caption in any case of the default is not stored.
    cell.SetCaption(QStringLiteral("PARAMETER+ICON"));
    EXPECT_TRUE(cell.Caption.isEmpty());
    cell.PartName = QStringLiteral("C1");
    // The first twelve lines are skipped, which leaves those the cell adds itself. Each carries
    // the part name before its dot.
    EXPECT_EQ(Captions(cell).mid(12), (QStringList{"C1.Caption", "C1.Show Unit", "C1.Font-Color", "C1.Font-Size",
                                                    "C1.Font-name"}));
    const QImage image = Render(&cell, QSize(75, 130), "synoptic-cell-new");
    // The caption in the cell's green on white, the value line empty.
    EXPECT_TRUE(NearColor(image, QPoint(37, 80), Qt::white));
    // Where the letters fall depends on the machine's font, so the top 20 rows are searched for a
    // single matching pixel. The flag in both loop conditions ends the search at the first hit.
    bool green = false;
    for (int x = 0; x < 75 && !green; ++x)
        for (int y = 0; y < 20 && !green; ++y)
            green = NearColor(image, QPoint(x, y), QColor(146, 192, 31), 40);
    EXPECT_TRUE(green);
}

TEST_F(SynopticKinds, AClickRegionDrawsItsGridOnlyWhileDesigningAndByItsSize)
{
    struct TCase {
        int W, H;
        bool Frame;
        int GridLines; // inner lines across (horizontal) at a column between the frame lines
    };
    // The expected counts fit a grid step of 10 with the frame taking the outer line: a height of
    // 40 gives 40 / 10 - 1 = 3, 20 gives 1, and 19 and 12 give 0. At 6 pixels wide the frame is
    // left out as well.
    const TCase cases[] = {{6, 30, false, 0}, {12, 12, true, 0}, {40, 19, true, 0}, {40, 20, true, 1}, {40, 40, true, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        TVisuClickRegion region;
        bool design = true;
        // design is captured by reference, so one region can be drawn first as designed and then
        // as running.
        region.OnQueryDesignMode = [&](bool& answer) { answer = design; };
        region.SetWidth(c.W);
        region.SetHeight(c.H);
        const QImage image = Render(&region, QSize(c.W, c.H), "synoptic-region-design");
        EXPECT_EQ(qGray(image.pixel(1, c.H / 2)) < 100, c.Frame);
        int lines = 0;
        bool inLine = false;
        // The scan stays 4 pixels away from the top and bottom so that the frame's own lines are
        // not counted.
        for (int y = 4; y < c.H - 4; ++y) {
            // Column 6 lies between the frame at column 1 and the first inner upright line. A
            // region narrower than 12 is probed at its middle, which is column 3 for a width of 6.
            const bool dark = qGray(image.pixel(c.W >= 12 ? 6 : c.W / 2, y)) < 100;
            // A line counts when a dark row follows a light one, so a line two rows thick still
            // counts once.
            lines += dark && !inLine ? 1 : 0;
            inLine = dark;
        }
        EXPECT_EQ(lines, c.GridLines);
        // In run mode nothing shows but an asked-for dotted border.
        design = false;
        // The region cannot notice that the captured variable changed, so a repaint is asked for
        // before it is drawn again.
        region.Invalidate();
        const QImage run = Render(&region, QSize(c.W, c.H), "synoptic-region-run");
        EXPECT_TRUE(NearColor(run, QPoint(1, c.H / 2), Qt::white));
    }
    TVisuClickRegion region;
    EXPECT_EQ(region.Kind, 129);
    EXPECT_EQ(region.FormID, 0);
    EXPECT_EQ(Captions(region).mid(6), (QStringList{"FormID", "Form", "Draw border", ".ScadaGroupID", "ScadaGroupName",
                                                     ".TerminalID", ".TerminalName"}));
    // A drag over the region in run mode is refused.
    bool accept = true;
    // This region has no design mode handler and so counts as running. accept starts as true,
    // which means that the refusal has to be written by DragOver itself.
    region.DragOver(nullptr, 5, 5, ui::dsDragMove, accept);
    EXPECT_FALSE(accept);
}

TEST_F(SynopticKinds, APushButtonsDiscShowsOffOnOrWhite)
{
    TVisuPushButton button;
    EXPECT_EQ(button.Kind, 12);
    EXPECT_TRUE(button.KeepRatio);
    // IsTransparent answers false although the coTransparent option is set, so the two must not be
    // taken for one another.
    EXPECT_FALSE(button.IsTransparent());
    EXPECT_TRUE(button.Options.Contains(BrakvelControls::coTransparent));
    EXPECT_EQ(Captions(button).mid(12), (QStringList{"Off-Color", "On-Color"}));
    struct TCase {
        double Value;
        bool Enumerated;
        rtl::TColor Expected;
    };
    // Only an enumerated 0 or 1 selects the off or on colour. State 2 is white, and so is a 1
    // stored as an integer: the type of the value decides as well as its number.
    for (const TCase& c : {TCase{0, true, 0xC0C0C0}, TCase{1, true, 0x008000}, TCase{2, true, 0xFFFFFF},
                           TCase{1, false, 0xFFFFFF}}) {
        TParValue3 value = Enumerated(c.Value);
        if (!c.Enumerated)
            TParValue3::create_int64(bkv::parvalue::pvst_int32_std, 0, &value, 1);
        Show(button, value);
        EXPECT_EQ(button.FillColor(), c.Expected) << c.Value;
    }
    button.SetWidth(40);
    button.SetHeight(40);
    Show(button, Enumerated(1));
    const QImage image = Render(&button, QSize(40, 40), "synoptic-pushbutton-on");
    EXPECT_TRUE(NearColor(image, QPoint(20, 20), QColor(0, 128, 0)));
    // The middle of the top row is where the disc touches the edge, so its dark outline shows
    // there.
    EXPECT_LT(qGray(image.pixel(20, 0)), 120);

    // The ratio follows a new height at the same width, else the height follows the width.
    struct TBoundsCase {
        int W, H, WantW, WantH;
    };
    for (const TBoundsCase& c : {TBoundsCase{40, 60, 60, 60}, TBoundsCase{80, 10, 80, 80}}) {
        // A new button of 40 x 40 for each case fixes the ratio at 1:1. With 40 x 60 the width is
        // unchanged, so the height leads and gives 60 x 60. With 80 x 10 the width changed, so it
        // leads and the 10 is replaced by 80.
        TVisuPushButton b;
        b.SetWidth(40);
        b.SetHeight(40);
        std::int32_t l = 0, t = 0, w = c.W, h = c.H;
        b.SetBounds(l, t, w, h);
        EXPECT_EQ(b.GetWidth(), c.WantW);
        EXPECT_EQ(b.GetHeight(), c.WantH);
    }
    // A size of 0 gives no ratio: the size asked for is kept.
    TVisuPushButton flat;
    // With a height of 0 the ratio would need a division by zero, so KeepRatio has no effect and
    // both requested sizes are taken as they are.
    flat.SetHeight(0);
    std::int32_t l = 0, t = 0, w = 30, h = 50;
    flat.SetBounds(l, t, w, h);
    EXPECT_EQ(flat.GetWidth(), 30);
    EXPECT_EQ(flat.GetHeight(), 50);
}

TEST_F(SynopticKinds, ASwitchHasAFixedSizeAndLaysOutTwoToFiveButtons)
{
    TVisuSwitch sw;
    EXPECT_EQ(sw.Kind, 10);
    EXPECT_EQ(sw.Caption, QStringLiteral("New switch"));
    EXPECT_TRUE(sw.IsTransparent());
    EXPECT_FALSE(sw.Resizable);
    // Neither this width nor the 30 x 30 passed to SetBounds is kept: the switch stays 240 x 150.
    // The position is taken, as the left edge of 5 shows.
    sw.SetWidth(100);
    std::int32_t l = 5, t = 6, w = 30, h = 30;
    sw.SetBounds(l, t, w, h);
    EXPECT_EQ(sw.GetWidth(), 240);
    EXPECT_EQ(sw.GetHeight(), 150);
    EXPECT_EQ(sw.GetLeft(), 5);
    EXPECT_EQ(sw.CurrentPictureRow(), TVisuSwitch::UnknownStateRow);
    const QImage unbound = Render(&sw, QSize(240, 150), "synoptic-switch-new");
    // Even an unbound switch draws its picture, using the row for an unknown state, so this spot
    // differs from the white behind it.
    EXPECT_FALSE(NearColor(unbound, QPoint(80, 80), Qt::white, 4));

    struct TCase {
        const char* Items;
        int Count;
        int FirstTop, LastBottom;
    };
    // Below two or above five items no buttons are laid out and the count is 0. Two and three
    // items share the span from 50 to 112, while four and five start higher, at 29, and end at 139
    // and 134.
    const TCase cases[] = {{"0=Uit", 0, 0, 0},
                           {"0=Uit,1=Aan", 2, 50, 112},
                           {"0=A,1=B,2=C", 3, 50, 112},
                           {"0=A,1=B,2=C,3=D", 4, 29, 139},
                           {"0=A,1=B,2=C,3=D,4=E", 5, 29, 134},
                           {"0=A,1=B,2=C,3=D,4=E,5=F", 0, 0, 0}};
    for (const TCase& c : cases) {
        sw.Binding().EnumItems = std::make_unique<rtl::TStringList>();
        sw.Binding().EnumItems->SetCommaText(QLatin1String(c.Items));
        // The list is put into the binding directly, so it is marked as changed before
        // LayoutStates is called. A new item list in this test needs both steps before its
        // rectangles can be checked.
        sw.Binding().Changed = true;
        sw.LayoutStates();
        EXPECT_EQ(sw.StateCount, c.Count) << c.Items;
        if (c.Count > 0) {
            EXPECT_EQ(sw.StateRects[0].top(), c.FirstTop) << c.Items;
            // QRect's bottom() is the last row inside, so adding 1 gives the edge just below it,
            // which is what the table holds. The same goes for right(): 150 to 230 makes a button
            // 80 wide.
            EXPECT_EQ(sw.StateRects[static_cast<std::size_t>(c.Count - 1)].bottom() + 1, c.LastBottom) << c.Items;
            EXPECT_EQ(sw.StateRects[0].left(), 150);
            EXPECT_EQ(sw.StateRects[0].right() + 1, 230);
        }
    }
    // Value 1 of two items shows picture row 3, its button filled grey.
    sw.Binding().EnumItems->SetCommaText(QStringLiteral("0=Uit,1=Aan"));
    sw.Binding().Changed = true;
    sw.LayoutStates();
    Show(sw, Enumerated(1));
    EXPECT_EQ(sw.CurrentPictureRow(), 3);
    const QImage on = Render(&sw, QSize(240, 150), "synoptic-switch-on");
    // Both probes are at column 200, inside the buttons. Row 100 falls in the second button, which
    // stands for value 1, and row 58 in the first, which must not be filled.
    EXPECT_TRUE(NearColor(on, QPoint(200, 100), QColor(0x77, 0x72, 0x63)));
    EXPECT_FALSE(NearColor(on, QPoint(200, 58), QColor(0x77, 0x72, 0x63)));
    // Ids that are not positions: the value names the item, not the button's place.
    sw.Binding().EnumItems->SetCommaText(QStringLiteral("10=Uit,20=Aan"));
    // Value 20 belongs to the second item and so gives row 3, the same as value 1 did. Used as a
    // position, 20 would lie far outside the two buttons.
    Show(sw, Enumerated(20));
    EXPECT_EQ(sw.CurrentPictureRow(), 3);
}

TEST_F(SynopticKinds, AColourAreaTakesTheHighestLevelItsValueReaches)
{
    TVisuColorBox box;
    EXPECT_EQ(box.Kind, 2);
    // Each level gets a colour that tells its number: level 3 has 0x100 * 4 = 0x400 and level 9
    // has 0xA00. None is 0, so a result of 0 means that no level was reached.
    for (int i = 0; i < TVisuColorBox::Levels; ++i)
        box.ColorValue[static_cast<std::size_t>(i)] = static_cast<rtl::TColor>(0x100 * (i + 1));
    struct TCase {
        const char* Name;
        TParValue3 Value;
        rtl::TColor Expected;
    };
    // none stays as it was cleared and is never given a value, for the case without one.
    TParValue3 real{}, variant{}, signedInt{}, high{}, none{};
    TParValue3::create_from_double(bkv::parvalue::pvst_double, 0, 0, &real, 0, 1.0, 3.7);
    TParValue3::create_variant(0, 0, &variant, -1);
    TParValue3::create_int64(bkv::parvalue::pvst_sint64_std, 0, &signedInt, -1);
    TParValue3::create_int64(bkv::parvalue::pvst_sint64_std, 0, &high, 1000);
    // 3.7 reaches threshold 3 but not 4, hence level 3 and 0x400. 1000 passes every threshold and
    // stays at the last level. Both forms of -1 must count as below the first threshold, not as a
    // huge unsigned number that would reach the last.
    const TCase cases[] = {
        {"3.7", real, 0x400},           {"variant -1", variant, 0},   {"signed -1", signedInt, 0},
        {"above all", high, 0xA00},     {"no value", none, 0},
    };
    for (const TCase& c : cases) {
        Show(box, c.Value);
        EXPECT_EQ(box.LevelColor(), c.Expected) << c.Name;
    }
    box.Binding().Resolved = false;
    EXPECT_EQ(box.LevelColor(), 0u);

    // The setter raises the later thresholds one apart, never lowers them, and stops at the
    // largest number.
    box.SetColorThreshold(2, 50);
    EXPECT_EQ(std::vector<std::int32_t>(box.ColorThreshold.begin(), box.ColorThreshold.end()),
              (std::vector<std::int32_t>{0, 1, 50, 51, 52, 53, 54, 55, 56, 57}));
    // Entry 3 already stands at 51, above 10, so nothing has to be raised and the later entries
    // stay where the first call put them.
    box.SetColorThreshold(2, 10);
    EXPECT_EQ(box.ColorThreshold[3], 51);
    // Only entries after the one being set are adjusted. Setting the last to -5 leaves entry 8 at
    // 56, so the list need not be ascending afterwards.
    box.SetColorThreshold(9, -5);
    EXPECT_EQ(box.ColorThreshold[8], 56);
    // One step up brings entry 8 to 2147483647, the largest 32-bit number. Another step for entry
    // 9 would overflow, so it gets the same value, which also replaces the -5 from before.
    box.SetColorThreshold(7, 2147483646);
    EXPECT_EQ(box.ColorThreshold[8], 2147483647);
    EXPECT_EQ(box.ColorThreshold[9], 2147483647);
    EXPECT_EQ(GetPropertyText(box, *box.PublishedProperties().Find(QStringLiteral("ColorThreshold9"))),
              QStringLiteral("2147483647"));

    const QStringList captions = Captions(box);
    // The twelve lines before this one are shared with the other bound controls. The ten colours
    // take 12 to 21, which puts the first threshold at 22.
    EXPECT_EQ(captions[12], QStringLiteral("Color 0"));
    EXPECT_EQ(captions[22], QStringLiteral("Color threshold 0"));
    EXPECT_EQ(captions.back(), QStringLiteral("Rounded corners"));

    // Rounded corners leave the corner pixel to the picture below; a plain box covers it.
    for (bool rounded : {false, true}) {
        // This area has no value, so it is filled with colour 0, the black expected at its centre.
        // The picture below is white and shows through at the corner only when that is rounded.
        TVisuColorBox area;
        area.SetWidth(60);
        area.SetHeight(40);
        area.SetRoundedCorners(rounded);
        const QImage image = Render(&area, QSize(60, 40), rounded ? "synoptic-colorbox-rounded" : "synoptic-colorbox");
        EXPECT_TRUE(NearColor(image, QPoint(30, 20), Qt::black));
        EXPECT_EQ(NearColor(image, QPoint(1, 1), Qt::white, 60), rounded) << rounded;
    }
}

// A whole repaint composes a control from its kept picture only while it would draw the same:
// a change it draws, even one made without asking for a repaint, shows on the next.
TEST_F(SynopticKinds, AWholeRepaintShowsWhatChangedSinceTheControlWasLastDrawn)
{
    // Make and Change are kept apart so that the same change can be applied to a control already
    // drawn and to a new one, and the two pictures compared.
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TVisuBase>()> Make;
        std::function<void(TVisuBase&)> Change;
    };
    // The inner function keeps its own copy of the text, because it is called long after this one
    // has returned. It sets the binding without asking for a repaint, which is the situation under
    // test. The cast to a reference throws if a case is paired with the wrong kind of control.
    const auto value = [](const QString& text) {
        return [text](TVisuBase& c) {
            auto& bound = dynamic_cast<TVisuParControl&>(c);
            bound.Binding().Resolved = true;
            bound.Binding().ValueText = text;
        };
    };
    // Unlike Show, this does not call Invalidate, so the control has to find out by itself that
    // its kept picture is out of date.
    const auto enumerated = [](double x) {
        return [x](TVisuBase& c) {
            auto& bound = dynamic_cast<TVisuParControl&>(c);
            bound.Binding().Value = Enumerated(x);
            bound.Binding().Resolved = true;
        };
    };
    const TCase cases[] = {
        {"label caption", [] { return std::make_unique<TVisuLabel>(); },
         [](TVisuBase& c) { dynamic_cast<TVisuLabel&>(c).SetCaption(QStringLiteral("Pump 2")); }},
        {"value text", [] { return std::make_unique<TVisuParameter>(); }, value(QStringLiteral("21.5"))},
        {"cell value", [] { return std::make_unique<TVisuParCell>(); }, value(QStringLiteral("80"))},
        {"button state", [] { return std::make_unique<TVisuPushButton>(); }, enumerated(1)},
        {"colour level",
         [] {
             // Value 3 reaches level 3, which is made red here so that it differs from the unbound
             // area drawn first.
             auto box = std::make_unique<TVisuColorBox>();
             box->ColorValue[3] = 0x0000FF;
             return box;
         },
         enumerated(3)},
        {"switch caption", [] { return std::make_unique<TVisuSwitch>(); },
         [](TVisuBase& c) { dynamic_cast<TVisuSwitch&>(c).SetCaption(QStringLiteral("Fan")); }},
    };
    for (const TCase& c : cases) {
        const std::unique_ptr<TVisuBase> control = c.Make();
        // The size is taken before the change and used for all three drawings, as images of
        // different sizes would not compare equal.
        const QSize size(control->GetWidth(), control->GetHeight());
        const QImage before = Render(control.get(), size, "synoptic-whole-before");
        c.Change(*control);
        control->Notify(0);
        const QImage after = Render(control.get(), size, "synoptic-whole-after");
        // The second control has not been drawn before, so it has no kept picture and shows what a
        // complete drawing of the changed state looks like.
        const std::unique_ptr<TVisuBase> fresh = c.Make();
        c.Change(*fresh);
        // This guards the next check: if the change were not visible at all, an outdated picture
        // would also equal the fresh one.
        EXPECT_NE(after, before) << c.Name;
        EXPECT_EQ(after, Render(fresh.get(), size, "synoptic-whole-fresh")) << c.Name;
    }
}

} // namespace
