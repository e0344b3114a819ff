// The synoptic controls on their own: defaults, published properties and their stored text,
// editor lines, hints, and the picture holder's drawing, bounds and crop.
#include "SynopticFixtures.h"

#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuPropertyLines.h"

namespace {

using SynopticControls = SynopticOffline;

// How many pixels of a row are dark: a dashed outline darkens about one in six.
int DarkPixels(const QImage& image, int row)
{
    // A pixel counts as dark below grey level 128, so white paper adds nothing and a line that is
    // only partly blended still counts once it passes halfway.
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        dark += qGray(image.pixel(x, row)) < 128 ? 1 : 0;
    return dark;
}

TEST_F(SynopticControls, NewControlsStartAsTheirKindsSay)
{
    TVisuBase base;
    EXPECT_EQ(base.GetWidth(), 20);
    EXPECT_EQ(base.GetHeight(), 20);
    EXPECT_EQ(base.ObjectID, 0);
    EXPECT_TRUE(base.Hint.isEmpty());
    EXPECT_FALSE(base.IsTransparent());
    EXPECT_EQ(base.GetSelectedPart(), nullptr);
    EXPECT_FALSE(base.DeleteSelectedPart());
    EXPECT_EQ(base.AddChildObject(5, 1), nullptr);
    EXPECT_EQ(base.CreateChild(1), nullptr);
    // Captions fills this list beside the captions it returns, one flag for each line in the same
    // order. Here the first flag is false and belongs to _ObjectID, which is listed but cannot be
    // edited.
    std::vector<bool> editable;
    EXPECT_EQ(Captions(base, &editable), (QStringList{"_ObjectID", "Hint", "Position-Left", "Position-Top",
                                                      "Size-Height", "Size-Width"}));
    EXPECT_EQ(editable, (std::vector<bool>{false, true, true, true, true, true}));

    TVisuParameter value;
    EXPECT_EQ(value.Kind, 1);
    EXPECT_EQ(value.KindTextID, 11000);
    EXPECT_EQ(value.GetWidth(), 40);
    EXPECT_EQ(value.GetHeight(), 20);
    EXPECT_TRUE(value.IsTransparent());
    EXPECT_EQ(value.ShownText(), QStringLiteral(" -"));
    EXPECT_EQ(value.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(value.Font().pointSize(), 10);
    EXPECT_EQ(value.Format().Alignment, StringAlignment::Near);
    EXPECT_EQ(value.Format().LineAlignment, StringAlignment::Center);
    // A new binding: nothing set, the unit shown, no captions.
    EXPECT_EQ(value.GetParID(), -1);
    EXPECT_EQ(value.GetScadaGroupID(), -1);
    EXPECT_EQ(value.GetTerminalID(), -1);
    EXPECT_TRUE(value.GetShowUnit());
    EXPECT_TRUE(value.GetParName().isEmpty());
    EXPECT_TRUE(value.GetTerminalName().isEmpty());
    // With the name asked for and nothing resolved, the text stays " -".
    value.SetShowName(true);
    // The unit is shown by default and the name is now asked for as well, yet neither adds
    // anything to the text while the binding has no parameter.
    EXPECT_EQ(value.ShownText(), QStringLiteral(" -"));
    // mid(6) drops the six lines that the plain control above also has, so this list starts with
    // the binding's lines. A new line in the base class shifts this index and the [6] below.
    EXPECT_EQ(Captions(value).mid(6), (QStringList{".TerminalID", ".TerminalName", ".ScadaGroupID", ".ScadaGroupName",
                                                    ".ParID", ".ParName", "Background color", "Font-Color",
                                                    "Font-Size", "Show Unit", "Transparent", "Align", "Show name",
                                                    "Font-name", "Font-style"}));
    // The part name goes in front of the dot. An empty name gives ".TerminalID" above, and "C0"
    // turns the same line into "C0.TerminalID".
    value.PartName = QStringLiteral("C0");
    EXPECT_EQ(Captions(value)[6], QStringLiteral("C0.TerminalID"));
}

TEST_F(SynopticControls, HintsFollowDesignModeTheHintAndTheDefault)
{
    TVisuParameter value;
    bool design = false;
    // The handler captures design by reference, so setting the variable further down changes the
    // control's answer without assigning a new handler.
    value.OnQueryDesignMode = [&](bool& answer) { answer = design; };
    // Without a bound group the default names nothing: " - ".
    EXPECT_EQ(value.GetHint(), QStringLiteral(" - "));
    value.SetHint(QStringLiteral("Kas 1"));
    EXPECT_EQ(value.GetHint(), QStringLiteral("Kas 1"));
    // Design mode wins over a hint that was set: "Kas 1" is still stored, but GetHint gives
    // nothing.
    design = true;
    EXPECT_TRUE(value.GetHint().isEmpty());
    // The " - " default belongs to the bound control. A plain one without a hint gives an empty
    // text.
    TVisuBase plain;
    EXPECT_TRUE(plain.GetHint().isEmpty());
}

TEST_F(SynopticControls, EveryPropertyKindReadsBackTheTextItWasGiven)
{
    // The cases share this one control, so each text is written on top of the earlier ones and
    // must still read back unchanged.
    TVisuParameter value;
    struct TCase {
        const char* Name;
        TTypeKind Kind;
        const char* TypeName;
        const char* Text;
    };
    // Several texts differ from a new control's state, so reading them back shows that the write
    // arrived: ShowUnit and Transparent start true and are set to false. ParID is declared
    // Cardinal, but its "-1" must come back as -1 and not as a large unsigned number.
    const TCase cases[] = {
        {"VAlign", tkEnumeration, "TAlign", "alTop"},
        {"ScrollBars", tkEnumeration, "TScrollStyle", "ssVertical"},
        {"Locked", tkEnumeration, "Boolean", "true"},
        {"Visible", tkEnumeration, "Boolean", "false"},
        {"ObjectID", tkInteger, "Integer", "-7"},
        {"Left", tkInteger, "Integer", "12"},
        {"Height", tkInteger, "Integer", "33"},
        {"Hint", tkWString, "WideString", "a, \"quoted\" hint"},
        {"KeepRatio", tkEnumeration, "Boolean", "true"},
        {"ParID", tkInteger, "Cardinal", "-1"},
        {"TerminalID", tkInteger, "Cardinal", "12"},
        {"Align", tkWString, "WideString", "Right"},
        {"Transparent", tkEnumeration, "Boolean", "false"},
        {"BackgroundColor", tkInteger, "TColor", "16711680"},
        {"FontName", tkUString, "string", "Liberation Mono"},
        {"FontSize", tkInteger, "Integer", "14"},
        {"FontStyle", tkInteger, "FontStyle", "3"},
        {"RoundedCorners", tkEnumeration, "Boolean", "false"},
        {"ShowUnit", tkEnumeration, "Boolean", "false"},
        {"ShowName", tkEnumeration, "Boolean", "true"},
    };
    for (const TCase& c : cases) {
        const TVisuPropInfo* info = value.PublishedProperties().Find(QLatin1String(c.Name));
        // An assertion rather than an expectation, because info is dereferenced on the next lines.
        // A missing property ends the test here and the message names it.
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_EQ(info->Kind, c.Kind) << c.Name;
        EXPECT_EQ(info->TypeName, QLatin1String(c.TypeName)) << c.Name;
        SetPropertyFromText(value, QLatin1String(c.Name), QString::fromUtf8(c.Text));
        EXPECT_EQ(GetPropertyText(value, *info), QString::fromUtf8(c.Text)) << c.Name;
    }
    // Read-only captions are published but never written.
    const TVisuPropInfo* parName = value.PublishedProperties().Find(QStringLiteral("parname"));
    ASSERT_NE(parName, nullptr);
    // The caption was found by a name in lower case, so the lookup does not depend on case.
    EXPECT_FALSE(parName->Writable());
}

TEST_F(SynopticControls, StoredLinesReachTheirPropertiesByTheReadersRules)
{
    struct TCase {
        const char* Lines;
        const char* Property;
        const char* Expected;
    };
    // ScadaGroupID ends at 7 with SysGroupID before or after it, so the order of those two does
    // not decide. A later "ShowName=0" does not undo true, whereas "FontStyle=0" does replace 2.
    // CanID ends up in TerminalID. Unknown names are passed over without an exception, leaving the
    // width at its initial 40. Quotes around a whole pair keep the comma inside the value.
    const TCase cases[] = {
        {"Parameter.SysGroupID=5,Parameter.ScadaGroupID=7", "ScadaGroupID", "7"},
        {"Parameter.ScadaGroupID=7,Parameter.SysGroupID=5", "ScadaGroupID", "7"},
        {"CanID=12", "TerminalID", "12"},
        {"Parameter.ParID=9", "ParID", "9"},
        {"ShowName=TRUE", "ShowName", "true"},
        {"ShowName=true,ShowName=0", "ShowName", "true"},
        {"ScrollBars=0", "ScrollBars", "ssNone"},
        {"FontStyle=2,FontStyle=0", "FontStyle", "0"},
        {"NoSuchKey=1,Unknown.Deeper=2", "Width", "40"},
        {"\"Hint=one, two\"", "Hint", "one, two"},
    };
    for (const TCase& c : cases) {
        // Each case gets a new control, so a value left by an earlier text cannot satisfy a later
        // check.
        TVisuParameter value;
        ApplyPropertyLines(value, QLatin1String(c.Lines));
        const TVisuPropInfo* info = value.PublishedProperties().Find(QLatin1String(c.Property));
        EXPECT_EQ(GetPropertyText(value, *info), QLatin1String(c.Expected)) << c.Lines;
    }
    // A value that does not convert stops that text's lines and names its property.
    for (const char* lines : {"ShowName=1,FontSize=20", "FontSize=big,ShowName=true", "VAlign=alLeft,FontSize=20"}) {
        TVisuParameter value;
        try {
            // The call has to throw. If it returns, the next line records a failure but the loop
            // still goes on to the other texts.
            ApplyPropertyLines(value, QLatin1String(lines));
            ADD_FAILURE() << lines;
        } catch (const EPropertyValueError& error) {
            EXPECT_FALSE(error.Property.isEmpty());
        }
        // Both checks hold for all three texts. "ShowName=1" fails before FontSize=20 is reached
        // and leaves ShowName false, "FontSize=big" stops before ShowName=true, and
        // "VAlign=alLeft" stops before FontSize=20.
        EXPECT_NE(value.FontSize, 20) << lines;
        EXPECT_FALSE(value.ShowName) << lines;
    }
}

TEST_F(SynopticControls, AlignmentNamesAreMatchedExactlyAndStoredInEnglish)
{
    TVisuParameter value;
    // Lower case "right" matches no name, so the alignment stays at Left, with no error raised.
    value.SetAlign(QStringLiteral("right"));
    EXPECT_EQ(value.GetAlign(), QStringLiteral("Left"));
    value.SetAlign(QStringLiteral("Center"));
    EXPECT_EQ(value.GetAlign(), QStringLiteral("Center"));
    // With language 1 the setter accepts "Rechts", but the getter still answers in English. That
    // keeps the stored text independent of the language in use when it was written.
    core->SetLanguage(1);
    value.SetAlign(QStringLiteral("Rechts"));
    EXPECT_EQ(value.GetAlign(), QStringLiteral("Right"));
    // Style 5 is no font style; a new size makes the font again.
    value.SetFontStyle(5);
    EXPECT_EQ(value.FontStyle, 0);
    value.SetFontSize(14);
    EXPECT_EQ(value.Font().pointSize(), 14);
    EXPECT_FALSE(value.Font().bold());
}

TEST_F(SynopticControls, TheHolderOutlinesWhatNoPictureCoversAndCentresThePicture)
{
    TVisuImage holder;
    holder.SetWidth(200);
    holder.SetHeight(120);
    // Row 0 holds the top of the outline. One dark pixel in six over 200 pixels is about 33, and
    // the margin of 3 allows 30 to 36.
    QImage empty = Render(&holder, QSize(200, 120), "synoptic-holder-empty");
    // The dashed outline: its first dot at the corner, gaps of five.
    EXPECT_NEAR(DarkPixels(empty, 0), 200 / 6, 3);
    EXPECT_TRUE(NearColor(empty, QPoint(100, 60), Qt::white));

    TRemoteGdiImageObject blob(session.get());
    // A picture of 100 x 60 centred in 200 x 120 starts at (200 - 100) / 2 = 50 and (120 - 60) / 2
    // = 30. The probes at (52, 32) and (48, 28) therefore lie two pixels inside and two pixels
    // outside its corner.
    FillBlob(blob, 100, 60, QColor(200, 40, 40));
    holder.SetPictureObject(&blob);
    EXPECT_EQ(holder.GetPictureWidth(), 100);
    EXPECT_EQ(holder.GetPictureHeight(), 60);
    const QImage centred = Render(&holder, QSize(200, 120), "synoptic-holder-centred");
    EXPECT_TRUE(NearColor(centred, QPoint(100, 60), QColor(200, 40, 40)));
    EXPECT_TRUE(NearColor(centred, QPoint(52, 32), QColor(200, 40, 40)));
    EXPECT_TRUE(NearColor(centred, QPoint(48, 28), Qt::white));
    EXPECT_NEAR(DarkPixels(centred, 0), 200 / 6, 3);

    // A picture at least as large as the holder hides the outline.
    holder.SetPictureWidth(200);
    holder.SetPictureHeight(120);
    // A picture exactly as wide as the holder does not make it grow; 260 further down does.
    EXPECT_EQ(holder.GetWidth(), 200);
    const QImage covered = Render(&holder, QSize(200, 120), "synoptic-holder-covered");
    // The corner is where the outline has its first dot, so finding the picture's red there shows
    // that the outline was left out.
    EXPECT_TRUE(NearColor(covered, QPoint(0, 0), QColor(200, 40, 40)));
    // Wider than the holder: the holder grows with it.
    holder.SetPictureWidth(260);
    EXPECT_EQ(holder.GetWidth(), 260);
    // blob is declared after holder and is therefore destroyed first. Detaching it here keeps the
    // holder from being left with the address of an object that is gone.
    holder.SetPictureObject(nullptr);
}

TEST_F(SynopticControls, CropModeShadesThePictureBehindTheChosenPart)
{
    TVisuImage holder;
    holder.SetWidth(200);
    holder.SetHeight(100);
    TRemoteGdiImageObject blob(session.get());
    FillBlob(blob, 200, 100, QColor(40, 160, 40));
    holder.SetPictureObject(&blob);
    // A fresh picture has no crop: the whole picture shows.
    EXPECT_EQ(holder.GetCropFromX(), -1);
    EXPECT_EQ(holder.GetCropToX(), 0);
    // A start before the picture's edge is held at 0, so -5 cannot bring back the -1 that stands
    // for no crop.
    holder.SetCropFromX(-5);
    EXPECT_EQ(holder.GetCropFromX(), 0);
    holder.SetCropFromY(0);
    holder.SetCropToX(100);
    holder.SetCropToY(50);
    holder.SetCropMode(true);
    EXPECT_TRUE(holder.IsCropping());
    // In crop mode the inner picture control takes the size of the chosen part: from 0 to 100
    // gives a width of 100, not the picture's 200.
    EXPECT_EQ(holder.Picture->GetWidth(), 100);
    const QImage shaded = Render(&holder, QSize(200, 100), "synoptic-holder-crop");
    // Inside the crop the picture as it is; outside it shaded towards grey.
    EXPECT_TRUE(NearColor(shaded, QPoint(50, 25), QColor(40, 160, 40)));
    // The point (150, 75) lies beyond the 100 x 50 crop. The wider tolerance of 30 makes the check
    // stricter here, as the shading must change the colour by more than that.
    EXPECT_FALSE(NearColor(shaded, QPoint(150, 75), QColor(40, 160, 40), 30));

    // Handles dragged past the picture's right edge are refused; a left edge before 0 is held.
    struct TBoundsCase {
        std::int32_t Left, Top, Width, Height;
        std::int32_t WantLeft, WantWidth, WantCropToX;
    };
    for (const TBoundsCase& c : {TBoundsCase{10, 0, 60, 40, 10, 60, 70}, TBoundsCase{-8, 0, 60, 40, 0, 60, 60},
                                 TBoundsCase{150, 0, 80, 40, 0, 60, 60}}) {
        // SetBounds takes its arguments by reference and writes back the bounds it settled on, so
        // each case needs variables of its own. The cases build on each other: 10 + 60 puts the
        // crop's end at 70, -8 is held at 0 with the end at 60, and 150 + 80 = 230 exceeds 200, so
        // the third case gets back the second one's 0 and 60.
        std::int32_t l = c.Left, t = c.Top, w = c.Width, h = c.Height;
        holder.Picture->SetBounds(l, t, w, h);
        EXPECT_EQ(l, c.WantLeft) << c.Left;
        EXPECT_EQ(w, c.WantWidth) << c.Left;
        EXPECT_EQ(holder.GetCropToX(), c.WantCropToX) << c.Left;
    }
    holder.SetCropMode(false);
    // Once crop mode ends, the inner control no longer has the crop's width of 60 but spans the
    // 200 pixels of the holder again.
    EXPECT_EQ(holder.Picture->GetWidth(), 200);
    EXPECT_EQ(holder.Picture->HAlign, ui::alNone);
    holder.SetPictureObject(nullptr);
}

TEST_F(SynopticControls, BoundsBelowTheSmallestAreaAreIgnoredAndTheCropKeepsItsRatio)
{
    TVisuImage holder;
    holder.SetWidth(300);
    holder.SetHeight(300);
    TRemoteGdiImageObject blob(session.get());
    FillBlob(blob, 400, 200, Qt::blue);
    holder.SetPictureObject(&blob);
    struct TCase {
        std::int32_t Width, Height;
        std::int32_t WantHolderWidth, WantHolderHeight;
    };
    // Without a crop the picture keeps 2:1 from the whole picture.
    for (const TCase& c : {TCase{40, 100, 300, 300}, TCase{100, 40, 300, 300}, TCase{41, 41, 41, 20},
                           TCase{200, 300, 200, 100}}) {
        // The cases run in order on one holder. A side of 40 is still too small, so the first two
        // leave it at 300 x 300. At 41 x 41 the bounds are accepted and the height follows the
        // width: 41 / 2 = 20.5, kept as 20. Likewise 200 x 300 becomes 200 x 100.
        std::int32_t l = 0, t = 0, w = c.Width, h = c.Height;
        holder.SetBounds(l, t, w, h);
        EXPECT_EQ(holder.GetWidth(), c.WantHolderWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(holder.GetHeight(), c.WantHolderHeight) << c.Width << "x" << c.Height;
    }
    // A crop of 100 x 50: a new height at the same width makes the width follow.
    holder.SetCropFromX(0);
    holder.SetCropFromY(0);
    holder.SetCropToX(100);
    holder.SetCropToY(50);
    // Passing the current width unchanged is what makes the height lead. With a crop of 100 x 50,
    // a height of 200 gives a width of 200 * 100 / 50 = 400.
    std::int32_t l = 0, t = 0, w = holder.Picture->GetWidth(), h = 200;
    holder.Picture->SetBounds(l, t, w, h);
    EXPECT_EQ(holder.Picture->GetWidth(), 400);
    EXPECT_EQ(holder.Picture->GetHeight(), 200);
    holder.SetPictureObject(nullptr);
}

} // namespace
