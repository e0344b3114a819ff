// A synoptic picture of 1,000 controls of every kind on a 1920 x 1080 background, bound to the
// parameters of 30 groups of one terminal in a session filled without network: loading the
// object list into controls, repainting the whole picture, and one value packet that changes 100
// shown values, from the parameter handler through the refresh to the repaint. Also the load of
// pictures of thousands of balloons, each inside the one before. With ZUR_BENCH_PICTURES naming a
// folder, the repainted pictures are saved there, to compare the drawing before and after a change.
#include "OffscreenBenchmarks.h"
#include "ValuePacket.h"
#include "app/core/EventChannels.h"
#include "app/core/ViewOpenRecord.h"
#include "client/ClientCore.h"
#include "client/FormsList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "protocol/ScadaReply.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisuBase.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuParControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Terminal = 1;
constexpr std::uint32_t Groups = 30;
constexpr std::uint32_t ParametersPerGroup = 34; // the sample's group 269
constexpr int Controls = 1000;
constexpr int ChangedValues = 100;
constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;

// The sessions' events reach the core's channels, as in the program.
class BenchCore : public IClientCore {
public:
    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override
    {
        ::SubscribeEvent(channel, callback, data, "session");
    }
    void UnsubscribeEvents(void* data) override { ::UnsubscribeEvents(data); }
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override
    {
        ::NotifyEvent(source, channel, code, argument);
    }
    QString GetText(std::int32_t) const override { return {}; }
    void ShowPopupMessage(const QString&, int, const QString&) override {}
};

// The definitions of the sample's general group, as a group of the session holds them.
class GroupDefinitions : public IParameterList {
public:
    GroupDefinitions()
    {
        for (std::uint32_t p = 1; p <= ParametersPerGroup; ++p)
            if (const TDefParameter* d = FindDefParameter(269, p))
                definitions.push_back(d);
    }
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(definitions.size()); }
    const TDefParameter* Item(std::int32_t i) const override { return definitions[static_cast<std::size_t>(i)]; }
    const TDefParameter* FindByParID(std::uint32_t parId) const override
    {
        for (const TDefParameter* d : definitions)
            if (static_cast<std::uint32_t>(d->ParID) == parId)
                return d;
        return SysDB ? SysDB->UnknownParameter() : nullptr;
    }
    const TDefParameter* FindByPN(std::uint16_t pn) const override
    {
        for (const TDefParameter* d : definitions)
            if (d->PN == pn)
                return d;
        return SysDB ? SysDB->UnknownParameter() : nullptr;
    }

private:
    std::vector<const TDefParameter*> definitions;
};

// Control i: its kind, and the group and parameter it shows.
struct Placement {
    std::uint16_t Kind;
    std::uint32_t Group;
    std::uint32_t ParID;
};

Placement PlacementOf(int i)
{
    static constexpr std::uint16_t Kinds[] = {1, 1, 1, 1, 122, 2, 12, 11, 129, 10};
    const auto n = static_cast<std::uint32_t>(i);
    return {Kinds[i % 10], 1 + n / ParametersPerGroup, 1 + n % ParametersPerGroup};
}

QString RecordLines(int i)
{
    const Placement p = PlacementOf(i);
    const int left = (i * 97) % 1840;
    const int top = (i * 53) % 1000;
    QString lines = QStringLiteral("Left=%1,Top=%2,").arg(left).arg(top);
    if (p.Kind == 11)
        return lines + QStringLiteral("\"Caption=Label %1\"").arg(i);
    lines += QStringLiteral("Parameter.CanID=%1,Parameter.ScadaGroupID=%2,Parameter.ParID=%3")
                 .arg(Terminal)
                 .arg(p.Group)
                 .arg(p.ParID);
    if (p.Kind == 1)
        lines += QStringLiteral(",Width=96,Height=22,Transparent=false");
    if (p.Kind == 2)
        lines += QStringLiteral(",Width=40,Height=16,ColorValue1=255,ColorValue5=65280");
    return lines;
}

// A value packet: parameter `parId` of each listed group set to `x`.
QByteArray PacketTree(const std::vector<Placement>& changed, double base)
{
    TKPTObject tree;
    TKPTNode* terminal = tree.AddInt32(1, static_cast<std::int32_t>(Terminal));
    for (const Placement& p : changed) {
        TKPTNode* group = terminal->AddInt32(11, static_cast<std::int32_t>(p.Group));
        AddValueRecord(*group, p.ParID, base + p.ParID + p.Group * 0.25);
    }
    return tree.SaveToBytes();
}

// The session, its groups with a value for every parameter, and the background picture.
class Installation {
public:
    Installation()
    {
        SetClientCore(&core);
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sysdb = std::make_unique<TSysDB>(true, copy);
        sysdb->SetLanguage(2);
        definitions = std::make_unique<GroupDefinitions>();
        session = std::make_unique<TVuskClient>();
        session->SetServerID(7);
        session->ServerInfo.ProtocolVersion = 146;
        TScadaGroupsList* list = session->ParametersClient->GetOrCreateTerminalGroups(Terminal);
        for (std::uint32_t g = 1; g <= Groups; ++g) {
            TImplScadaGroupItem* group = list->GetOrAddServerGroup(Terminal, g, 0);
            group->Kind = 1;
            group->DefParameters = definitions.get();
        }
        // Every parameter gets its first value.
        std::vector<Placement> all;
        for (std::uint32_t g = 1; g <= Groups; ++g)
            for (std::uint32_t p = 1; p <= ParametersPerGroup; ++p)
                all.push_back({1, g, p});
        Send(PacketTree(all, 1));
        for (int i = 0; i < Controls && static_cast<int>(changed.size()) < ChangedValues; ++i)
            if (PlacementOf(i).Kind == 1 && IsNumber(PlacementOf(i)))
                changed.push_back(PlacementOf(i));
        QImage picture(1920, 1080, QImage::Format_ARGB32);
        picture.fill(QColor(0xee, 0xf3, 0xf6));
        background = std::make_unique<TRemoteGdiImageObject>(session.get());
        background->Hold(picture);
    }
    ~Installation() { SetClientCore(nullptr); }

    void Send(const QByteArray& tree)
    {
        auto reply = ValuePacket(tree, session->ParametersClient->LastPacketNumber + 1, at += 1e-5);
        session->ParametersClient->OnParValues(session.get(), reply.get());
    }
    // A frame on a form of this session, its object list local and empty.
    std::unique_ptr<TFrameVisual> NewFrame()
    {
        form.reset(new TFormsRecord);
        form->AddRef();
        form->ID = 42;
        form->SetFormType(4);
        form->SetPropertiesText(QStringLiteral("BackgroundID=0,FormWidth=1920,FormHeight=1080"));
        auto frame = std::make_unique<TFrameVisual>(nullptr);
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = form.get();
        SendFormMessage(frame.get(), WM_VIEW_RECORD, reinterpret_cast<sys::WParam>(&record), 0);
        frame->ViewInfo()->Objects->SetLocal(true);
        frame->Background->SetPictureObject(background.get());
        // The whole picture in view: the host shows every control.
        frame->resize(1960, 1120);
        frame->show();
        frame->UIHost->resize(1960, 1120);
        return frame;
    }
    static void Load(TFrameVisual& frame)
    {
        TObjectsPerFormExList& objects = *frame.ViewInfo()->Objects;
        objects.BeginUpdate();
        for (int i = 0; i < Controls; ++i) {
            auto* record = new TObjectPerFormRecord;
            record->FormID = 42;
            record->ObjectNo = PlacementOf(i).Kind;
            record->SetPropertiesText(RecordLines(i));
            objects.AddRecord(record);
        }
        objects.EndUpdate();
    }
    // Whether the parameter reads as a plain number, so that a new number shows.
    bool IsNumber(const Placement& p) const
    {
        const TDefParameter* d = definitions->FindByParID(p.ParID);
        return d && d != sysdb->UnknownParameter() && d->FK_EnumID == 0 && d->TypeClass() <= 5;
    }

    BenchCore core;
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    std::unique_ptr<GroupDefinitions> definitions;
    std::unique_ptr<TVuskClient> session;
    struct Release {
        void operator()(TFormsRecord* record) const { record->Release(); }
    };
    std::unique_ptr<TFormsRecord, Release> form;
    std::unique_ptr<TRemoteGdiImageObject> background;
    std::vector<Placement> changed;
    double at = 45000;
};

Installation* installation = nullptr;

void SavePicture(const QImage& image, const char* name)
{
    if (const QString folder = qEnvironmentVariable("ZUR_BENCH_PICTURES"); !folder.isEmpty())
        image.save(QStringLiteral("%1/synoptic_%2.png").arg(folder, QLatin1String(name)));
}

int ControlsWaitingForPaint(TFrameVisual& frame)
{
    int waiting = 0;
    for (TBox* child : frame.Background->Children)
        if (child != frame.Background->Picture && child->BoxState.Contains(bsInvalid))
            ++waiting;
    return waiting;
}

void BM_LoadPicture(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = installation->NewFrame();
        state.ResumeTiming();
        Installation::Load(*frame);
        state.PauseTiming();
        if (frame->BoundRecords().size() != static_cast<std::size_t>(Controls) || frame->FirstLoadPending)
            state.SkipWithError("not every control was made");
        frame.reset();
        state.ResumeTiming();
    }
    state.counters["controls"] = Controls;
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A chain of balloons, each naming the one before as its parent: every record looks up its
// parent's control, and a parent not yet made is made on the spot.
void LoadBalloonChain(TFrameVisual& frame, int count)
{
    TObjectsPerFormExList& objects = *frame.ViewInfo()->Objects;
    objects.BeginUpdate();
    std::int32_t parent = 0;
    for (int i = 0; i < count; ++i) {
        auto* record = new TObjectPerFormRecord;
        record->FormID = 42;
        record->ObjectNo = TVisuBase::KindBalloon;
        QString lines = QStringLiteral("Left=%1,Top=%2").arg((i * 97) % 1840).arg((i * 53) % 1000);
        if (parent != 0)
            lines += QStringLiteral(",ParentObjID=%1").arg(parent);
        record->SetPropertiesText(lines);
        parent = objects.AddRecord(record);
    }
    objects.EndUpdate();
}

void BM_LoadNestedPicture(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = installation->NewFrame();
        state.ResumeTiming();
        LoadBalloonChain(*frame, count);
        state.PauseTiming();
        if (frame->BoundRecords().size() + 1 < static_cast<std::size_t>(count))
            state.SkipWithError("not every balloon was made");
        frame.reset();
        state.ResumeTiming();
    }
    state.counters["controls"] = count;
}
// The growth from 2,000 to 20,000 shows whether a load stays linear.
BENCHMARK(BM_LoadNestedPicture)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

void BM_RepaintWholePicture(benchmark::State& state)
{
    auto frame = installation->NewFrame();
    Installation::Load(*frame);
    QImage image(1960, 1120, QImage::Format_ARGB32_Premultiplied);
    // Drawn once as it opens: the first paint also makes the window's buffer and touches the
    // memory of every buffer, which belongs to opening the picture, not to repainting it.
    frame->UIHost->render(&image);
    for (auto _ : state) {
        // The holder and every control on it drawn again.
        frame->Background->Notify(0);
        frame->UIHost->render(&image);
    }
    if (ControlsWaitingForPaint(*frame) != 0)
        state.SkipWithError("controls left unpainted");
    SavePicture(image, "whole");
    state.counters["controls"] = static_cast<double>(frame->BoundRecords().size());
}
BENCHMARK(BM_RepaintWholePicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A loaded picture, drawn once, and the two packets the packet benchmarks send in turn.
struct PacketRun {
    std::unique_ptr<TFrameVisual> frame = installation->NewFrame();
    QImage image{1960, 1120, QImage::Format_ARGB32_Premultiplied};
    QByteArray trees[2] = {PacketTree(installation->changed, 200), PacketTree(installation->changed, 300)};

    PacketRun()
    {
        Installation::Load(*frame);
        frame->UIHost->render(&image);
    }
    // A packet sent and the areas it invalidated drawn.
    void Show(const QByteArray& tree)
    {
        installation->Send(tree);
        frame->UIHost->render(&image, QPoint(), frame->UIHost->InvalidRegion().Rects());
    }
    // The values a benchmark that ran before left in the installation may be those of the first
    // packet: the second packet's values, shown before timing, make every timed packet a change.
    void ShowSecondPacket() { Show(trees[1]); }
    // The packets in turn: each changes every value the other set.
    void SendNext() { installation->Send(trees[sent++ & 1]); }

private:
    int sent = 0;
};

void BM_ValuePacketToRepaint(benchmark::State& state)
{
    PacketRun run;
    auto& frame = run.frame;
    QImage& image = run.image;
    if (ControlsWaitingForPaint(*frame) != 0)
        state.SkipWithError("controls out of view");
    run.ShowSecondPacket();
    int repainted = 0;
    for (auto _ : state) {
        run.SendNext();
        // What the window system asks for: the areas that were invalidated.
        const QRegion invalid = frame->UIHost->InvalidRegion().Rects();
        state.PauseTiming();
        repainted = ControlsWaitingForPaint(*frame);
        state.ResumeTiming();
        frame->UIHost->render(&image, QPoint(), invalid);
    }
    if (ControlsWaitingForPaint(*frame) != 0)
        state.SkipWithError("controls left unpainted");
    if (!qEnvironmentVariableIsEmpty("ZUR_BENCH_PICTURES")) {
        // The same values, changed by the last packet, whatever the count of packets sent.
        run.Show(run.trees[1]);
        run.Show(run.trees[0]);
        SavePicture(image, "packet");
    }
    state.counters["changed"] = static_cast<double>(installation->changed.size());
    state.counters["repainted"] = repainted;
    if (repainted != static_cast<int>(installation->changed.size())) {
        static std::string error;
        error = QStringLiteral("%1 controls repainted for %2 changed values")
                    .arg(repainted)
                    .arg(installation->changed.size())
                    .toStdString();
        state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_ValuePacketToRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The packet of the figure above taken, up to the controls waiting for their repaint, without
// the drawing: how that figure splits between the values and the picture.
void BM_ValuePacketTaken(benchmark::State& state)
{
    PacketRun run;
    run.ShowSecondPacket();
    int repainted = 0;
    for (auto _ : state) {
        run.SendNext();
        state.PauseTiming();
        repainted = ControlsWaitingForPaint(*run.frame);
        run.frame->UIHost->render(&run.image, QPoint(), run.frame->UIHost->InvalidRegion().Rects());
        state.ResumeTiming();
    }
    if (repainted != static_cast<int>(installation->changed.size()))
        state.SkipWithError("not every changed value waits for its repaint");
}
BENCHMARK(BM_ValuePacketTaken)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Baselines for the figures above: the holder and its picture alone, and the cached controls
// composed again without drawing any of them.
void BM_RepaintBackgroundOnly(benchmark::State& state)
{
    auto frame = installation->NewFrame();
    QImage image(1960, 1120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame->Background->Notify(0);
        frame->UIHost->render(&image);
    }
}
BENCHMARK(BM_RepaintBackgroundOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_RecomposeUnchangedControls(benchmark::State& state)
{
    auto frame = installation->NewFrame();
    Installation::Load(*frame);
    QImage image(1960, 1120, QImage::Format_ARGB32_Premultiplied);
    frame->UIHost->render(&image);
    for (auto _ : state) {
        frame->Background->Invalidate();
        frame->UIHost->render(&image);
    }
    SavePicture(image, "recomposed");
}
BENCHMARK(BM_RecomposeUnchangedControls)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    Installation setup;
    installation = &setup;
    benchmarks.Run();
    installation = nullptr;
    return 0;
}
