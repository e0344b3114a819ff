// The settings of a terminal's alarm lines: their level glyphs and cautions, the default alarm
// configuration file they travel in, and the copy from another terminal.
#include "AlarmConfigFixtures.h"

#include "app/core/AlarmConfigMenuHook.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "apps/alarms/AlarmCfgFile.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "model/KPTFile.h"
#include "model/KPTObject.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/SaveFileDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct FileDialogs : sys::ISaveFileDialog, sys::IOpenFileDialog {
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        saveRequest = request;
        chosen = path;
        return !path.isEmpty();
    }
    bool Execute(const sys::OpenFileRequest&, QString& chosen) override
    {
        chosen = path;
        return !path.isEmpty();
    }
    QString path;
    sys::SaveFileRequest saveRequest;
};

class AlarmSettings : public AlarmConfigFixture {
protected:
    void SetUp() override
    {
        AlarmConfigFixture::SetUp();
        if (HasFatalFailure())
            return;
        sys::SetSaveFileDialog(&dialogs);
        sys::SetOpenFileDialog(&dialogs);
        session->Online.store(true);
        EffectiveUserLevel = user.Level = user.MaxLevel = 11;
        server.Reply('P', 17, fake::Message('P', 13, QByteArray(4, 0)));
    }
    void TearDown() override
    {
        SetDialogRunner({});
        sys::SetSaveFileDialog(nullptr);
        sys::SetOpenFileDialog(nullptr);
        AlarmConfigFixture::TearDown();
    }

    // The control on terminal 4 with every line listed.
    std::unique_ptr<TAlarmCfgControl> Control(std::int32_t terminal = 4)
    {
        auto control = std::make_unique<TAlarmCfgControl>();
        control->Client = session;
        control->Rows.RelevantOnly = false;
        LoadAlarmConfiguration(control.get(), terminal, false, 0);
        return control;
    }
    static std::vector<alarmcfgfile::TRecord> Records(const QString& path)
    {
        std::vector<alarmcfgfile::TRecord> records;
        const std::unique_ptr<TKPTObject> tree = LoadKPTFile(path);
        if (!tree)
            return records;
        for (const TKPTNode* node : tree->Children())
            if (node->ID == 3 && node->Size() == 16)
                records.push_back(alarmcfgfile::TRecord::Decode(node->Data()));
        return records;
    }
    static void WriteFile(const QString& path, const QByteArray& kind, std::uint16_t version,
                          const std::vector<alarmcfgfile::TRecord>& records)
    {
        TKPTObject tree;
        tree.AddData(1, kind.constData(), static_cast<std::uint32_t>(kind.size()));
        const std::uint8_t v[2] = {static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8)};
        tree.AddData(2, v, 2);
        for (const alarmcfgfile::TRecord& r : records) {
            const QByteArray bytes = r.Encode();
            tree.AddData(3, bytes.constData(), 16);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tree.SaveToBytes());
    }
    // The values of every change set the server received, as (group, parameter, value), with its comment.
    struct Change {
        std::uint32_t group;
        std::uint32_t parameter;
        double value;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> SentChanges(QString* comment = nullptr)
    {
        std::vector<Change> changes;
        for (const fake::Frame& f : server.ReceivedWith('P', 17)) {
            TKPTObject tree;
            tree.LoadFromBytes(f.stream);
            if (comment)
                if (const TKPTNode* node = tree.FindChild(100))
                    *comment = QString::fromUtf8(reinterpret_cast<const char*>(node->Data()), node->Size());
            for (const TKPTNode* terminal : tree.Children()) {
                if (terminal->ID != 1)
                    continue;
                for (const TKPTNode* group : terminal->Children()) {
                    if (group->ID != 11)
                        continue;
                    for (const TKPTNode* value : group->Children()) {
                        if (value->ID != 2 || value->Size() != 12)
                            continue;
                        double x = 0;
                        std::memcpy(&x, value->Data() + 4, 8);
                        std::uint32_t parameter = 0;
                        std::memcpy(&parameter, value->Data(), 4);
                        changes.push_back({static_cast<std::uint32_t>(group->AsInt32()), parameter, x});
                    }
                }
            }
        }
        return changes;
    }
    static bool HasPopup(const QString& text)
    {
        TPopupMsgPanel* strip = PopupStrip();
        return strip && strip->FindMessage(text);
    }

    FileDialogs dialogs;
    QTemporaryDir folder;
};

// Counts the pixels of a part of a picture that are not white.
int Drawn(const QImage& image, const QRect& part)
{
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++count;
    return count;
}

TEST_F(AlarmSettings, LevelGlyphsMarksAndCautionsArePainted)
{
    struct Case {
        double level, reference, delay, count, period, registered;
        int glyphs;        // drawn pixels expected at the level glyph: 0 none, 1 some
        int mark;          // up or down mark at the right: 0 none, 1 some
        bool cautions[4];  // delay, cycle count, cycle period, registered
    };
    const Case cases[] = {
        {6, 6, 1, 0, 0, 1, 1, 0, {false, false, false, false}},
        {8, 6, 1, 0, 0, 1, 1, 1, {false, false, false, false}},   // up
        {8, 10, 1, 0, 0, 1, 1, 1, {false, false, false, false}},  // down
        {8, NaN, 1, 0, 0, 1, 1, 0, {false, false, false, false}}, // no reference: no mark
        {5, 5, 1, 0, 0, 1, 0, 0, {false, false, false, false}},   // the empty cell
        {6, 6, 0, 3, 0, 1, 1, 0, {true, false, false, false}},
        {6, 6, 0, 0, 10, 1, 1, 0, {true, true, true, false}},
        {6, 6, 5, 3, 0, 2, 1, 0, {false, false, true, true}},
    };
    std::unique_ptr<TAlarmCfgControl> control = Control();
    ASSERT_NE(control->Grid, nullptr);
    TAlarmConfigItem* line = control->Rows.Item(0);
    auto* grid = control->Grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.reference << " " << c.delay << "," << c.count << ","
                                        << c.period);
        Settings(line->Group, c.level, c.reference, c.delay, c.count, c.period, c.registered);
        const auto paint = [&](int columnId, rtl::TRect& rect) {
            QImage image(120, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QColor text;
            bool defaultDraw = true;
            control->GridBoundDrawCell(grid, painter, grid->Columns().GetItem(columnId), line, rect, text, {},
                                       defaultDraw);
            painter.end();
            return image;
        };
        rtl::TRect rect{0, 0, 113, 30};
        const QImage level = paint(3, rect);
        EXPECT_EQ(Drawn(level, QRect(2, 0, 16, 16)) > 0, c.glyphs == 1);
        EXPECT_EQ(rect.Left, 19); // the text starts after the glyph, drawn or not
        EXPECT_EQ(Drawn(level, QRect(103, 0, 8, 16)) > 0, c.mark == 1);
        EXPECT_EQ(rect.Right, c.mark ? 103 : 113);
        for (int i = 0; i < 4; ++i) {
            rtl::TRect cell{0, 0, 60, 30};
            const QImage image = paint(4 + i, cell);
            EXPECT_EQ(Drawn(image, QRect(46, 1, 12, 12)) > 0, c.cautions[i]) << "column " << 4 + i;
        }
    }
    // Level 6 and 8 share the red bell; the level-10 cross differs from it.
    const auto glyph = [&](double level) {
        Settings(line->Group, level, level, 1, 0, 0);
        QImage image(120, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QColor text;
        bool defaultDraw = true;
        rtl::TRect rect{0, 0, 113, 30};
        control->GridBoundDrawCell(grid, painter, grid->Columns().GetItem(3), line, rect, text, {}, defaultDraw);
        painter.end();
        return image.copy(2, 0, 16, 16);
    };
    EXPECT_EQ(glyph(6), glyph(8));
    EXPECT_NE(glyph(6), glyph(10));
    EXPECT_NE(glyph(6), glyph(4));
}

TEST_F(AlarmSettings, FileKeepsOtherTerminalsRecordsAndLoadsWhatDiffers)
{
    TScadaGroupItem* first = groups->GetGroup(0);
    TScadaGroupItem* second = groups->GetGroup(1);
    TScadaGroupItem* third = groups->GetGroup(2);
    Settings(first, 6, 6, 30, 2, 60);
    Settings(second, 4, 4, 10, 0, 0);
    Settings(third, 8, NaN, 5, 1, 1); // an invalid reference level: not exported
    std::unique_ptr<TAlarmCfgControl> control = Control();
    const std::uint32_t firstTarget = static_cast<std::uint32_t>(TParValue3::as_double(&control->Items[0]->Target));

    // A new file holds the lines whose settings are all valid.
    dialogs.path = folder.filePath(QStringLiteral("DefaultAlarmConfig.kptcs"));
    control->ExportToFile();
    EXPECT_EQ(dialogs.saveRequest.FileName, QStringLiteral("DefaultAlarmConfig"));
    EXPECT_EQ(dialogs.saveRequest.DefaultExtension, QStringLiteral(".kptcs"));
    std::vector<alarmcfgfile::TRecord> records = Records(dialogs.path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].TargetNumber, firstTarget);
    EXPECT_EQ(records[0].Code, 5);
    EXPECT_EQ(records[0].Delay, 30);
    EXPECT_EQ(records[1].Code, 7);

    // Merged: another terminal's record stays after ours, ours is replaced, the third line's
    // old record goes although the line is not written.
    const alarmcfgfile::TRecord foreign{999, 1, 2, 3, 4, 5};
    alarmcfgfile::TRecord stale = records[0];
    stale.Delay = 1;
    alarmcfgfile::TRecord third3 = records[0];
    third3.TargetNumber = static_cast<std::uint32_t>(TParValue3::as_double(&control->Items[2]->Target));
    third3.Code = 3;
    WriteFile(dialogs.path, "DefaultAlarmConfig", 1, {stale, foreign, third3});
    control->ExportToFile();
    records = Records(dialogs.path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Delay, 30);
    EXPECT_EQ(records[2].TargetNumber, 999u);

    // Version 2 is replaced without keeping a record; an unrelated file only after Yes.
    WriteFile(dialogs.path, "DefaultAlarmConfig", 2, {foreign});
    control->ExportToFile();
    EXPECT_EQ(Records(dialogs.path).size(), 2u);
    WriteFile(dialogs.path, "SomethingElse", 1, {foreign, foreign, foreign});
    const QByteArray unrelated = [&] {
        QFile f(dialogs.path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    int asked = 0;
    SetDialogRunner([&](QDialog&) { return ++asked, mrNo; });
    control->ExportToFile();
    EXPECT_EQ(asked, 1);
    QFile kept(dialogs.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), unrelated);
    kept.close();
    SetDialogRunner([&](QDialog&) { return mrYes; });
    control->ExportToFile();
    EXPECT_EQ(Records(dialogs.path).size(), 2u);
    SetDialogRunner({});

    // A failed write keeps the old file and says so.
    QString error;
    const sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&](const QString& text) { error = text; });
    dialogs.path = folder.filePath(QStringLiteral("missing/folder/that/is/a/file"));
    QFile blocker(folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    control->ExportToFile();
    EXPECT_FALSE(error.isEmpty());
    sys::SetErrorMessageHandler(previous);

    // Import: a value beyond its setting's limits (0xFFFF reads 65535) is named in one message
    // and nothing of the file is sent.
    dialogs.path = folder.filePath(QStringLiteral("import.kptcs"));
    alarmcfgfile::TRecord wanted = records[0];
    wanted.Level = 6;       // as it is
    wanted.Delay = 0xFFFF;
    wanted.CycleCount = 2;  // as it is
    wanted.CyclePeriod = 0xFFFF;
    WriteFile(dialogs.path, "DefaultAlarmConfig", 1, {wanted});
    Settings(first, 6, 6, 30, 2, 90);
    server.ClearReceived();
    error.clear();
    sys::SetErrorMessageHandler([&](const QString& text) { error = text; });
    control->ImportFromFile();
    sys::SetErrorMessageHandler(previous);
    EXPECT_EQ(error.count(QStringLiteral("65535")), 2) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Setting 6")) && error.contains(QStringLiteral("Setting 8")));
    PumpFor(200);
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());

    // Within the limits: only values that differ, in one set with its comment; an invalid
    // current value is left alone.
    wanted.Delay = 3600;
    wanted.CyclePeriod = 90;
    WriteFile(dialogs.path, "DefaultAlarmConfig", 1, {wanted});
    Settings(first, 6, 6, 30, 2, NaN);
    control->ImportFromFile();
    QString comment;
    const std::vector<Change> sent = SentChanges(&comment);
    EXPECT_EQ(sent, (std::vector<Change>{{10, 6, 3600}}));
    EXPECT_EQ(comment, CoreText(1176));

    // Nothing differs: nothing is sent. A missing file says nothing; a foreign one says why.
    server.ClearReceived();
    Settings(first, 6, 6, 3600, 2, 90);
    control->ImportFromFile();
    dialogs.path = folder.filePath(QStringLiteral("absent.kptcs"));
    control->ImportFromFile();
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());
    dialogs.path = folder.filePath(QStringLiteral("foreign.kptcs"));
    WriteFile(dialogs.path, "SomethingElse", 1, {wanted});
    control->ImportFromFile();
    EXPECT_TRUE(HasPopup(CoreText(1175)));
    // A file that is no tree at all is an error, and nothing is sent.
    QFile garbage(folder.filePath(QStringLiteral("garbage.kptcs")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a tree");
    garbage.close();
    dialogs.path = garbage.fileName();
    error.clear();
    sys::SetErrorMessageHandler([&](const QString& text) { error = text; });
    control->ImportFromFile();
    sys::SetErrorMessageHandler(previous);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());

    // Below session level 11 the import refuses and says why.
    dialogs.path = folder.filePath(QStringLiteral("import.kptcs"));
    Settings(first, 1, 1, 1, 1, 1);
    EffectiveUserLevel = user.Level = user.MaxLevel = 10;
    control->ImportFromFile();
    EXPECT_TRUE(HasPopup(CoreText(TAlarmCfgControl::SettingsLevelTextID)));
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());
}

TEST_F(AlarmSettings, CopyFromAnotherTerminalSendsWhatDiffers)
{
    std::unique_ptr<TAlarmCfgControl> control = Control();
    // Only terminal 4 has lines: nothing to copy from.
    control->CopyFromTerminal();
    EXPECT_TRUE(HasPopup(CoreText(1177)));

    // Terminal 5 gets the same lines with other settings; terminal 6 is hidden from the user.
    AddTerminal(6, QStringLiteral("Kas 6"))->Tag6Value = 77; // an object the user has no right on
    TScadaGroupsList* hidden = session->ParametersClient->GetOrCreateTerminalGroups(6);
    TScadaGroupsList* source = session->ParametersClient->GetOrCreateTerminalGroups(5);
    TScadaGroupsList* own = groups;
    groups = hidden;
    Line(30, 1, AlarmSF, 2, 5);
    groups = source;
    TScadaGroupItem* from = Line(20, 1, AlarmSF, 2, 5);
    TScadaGroupItem* fromMissing = Line(21, 3, AlarmSF, 0, 99);
    groups = own;
    Settings(from, 8, 8, NaN, 2, 60);    // an invalid source delay is not copied
    Settings(fromMissing, 1, 1, 1, 1, 1);
    TScadaGroupItem* to = groups->GetGroup(0);
    Settings(to, 6, 6, 30, 2, NaN);      // an invalid current period does not stop the copy
    TVuskClientCanTerminals::Of(session)->FindTerminal(5)->Name = QStringLiteral("Kas %s1 5");

    std::vector<QString> offered;
    SetDialogRunner([&](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cmbTerminals"));
        for (int i = 0; box && i < box->count(); ++i)
            offered.push_back(box->itemText(i));
        if (box)
            box->setCurrentIndex(0);
        return mrOk;
    });
    control->CopyFromTerminal();
    EXPECT_EQ(offered, (std::vector<QString>{QStringLiteral("Kas %s1 5")}));
    QString comment;
    EXPECT_EQ(SentChanges(&comment), (std::vector<Change>{{10, 3, 8}, {10, 8, 60}}));
    EXPECT_EQ(comment, QStringLiteral("Gekopieerd van terminal Kas %s1 5"));
}

TEST_F(AlarmSettings, GroupMenuOffersTheConfigurationOfATargetedSegmentFunction)
{
    RegisterAlarmViews();
    const auto entries = [&](TScadaGroupItem* group) {
        QMenu menu;
        AddAlarmConfigMenuItems(&menu, group);
        std::vector<QString> captions;
        for (QAction* action : menu.actions())
            captions.push_back(action->text());
        return captions;
    };
    // The terminal lists segment function 302; its lines target 302 twice (one entry) and 10.0.
    groups->SegmentFunctions.Append(AlarmSF, 100, 0, 3);
    TScadaGroupItem* alarmGroup = groups->GetGroup(0);
    EXPECT_EQ(entries(alarmGroup), (std::vector<QString>{QStringLiteral("Configureer alarmen...")}));
    auto* board = static_cast<TScadaGroupItem*>(groups->GetOrAddServerGroup(4, 40, 0));
    board->Kind = 1;
    board->IndexWord = (std::uint32_t(BoardSF) << 16) | 1;
    EXPECT_EQ(entries(board).size(), 1u);
    auto* other = static_cast<TScadaGroupItem*>(groups->GetOrAddServerGroup(4, 41, 0));
    other->Kind = 1;
    other->IndexWord = (std::uint32_t(0x0B00) << 16) | 1; // no line targets 11.0
    EXPECT_TRUE(entries(other).empty());
    EXPECT_TRUE(entries(nullptr).empty());
    SetAlarmConfigMenuHook({});
}

} // namespace
