// A stored desktop of eight panels: from its view record to every panel built, its view bound and
// the window painted once, with animations off. Once with light table frames, once with graph
// frames of four lines of 10,000 samples each, drawn by the graph's own series.
#include "ExplorerBenchMain.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/FloatPanel.h"
#include "app/core/MessageForm.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "views/desktop/FormDesktop.h"
#include "views/graph/FastLineNullSeries.h"

#include <QApplication>
#include <QFrame>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t DesktopForm = 900;
constexpr int PanelCount = 8;

// A table frame as light as can be: bound by its record, it tells its panel it is made.
class TBoundFrame : public QFrame, public IMessageForm {
public:
    explicit TBoundFrame(QObject* owner)
        : QFrame(qobject_cast<QWidget*>(owner)), messages([this](unsigned m, sys::WParam, sys::LParam l) -> sys::LResult {
              if (m == sys::WM_APP + 505 && l == 0)
                  SendFormMessage(parent(), sys::WM_APP + 532, reinterpret_cast<sys::WParam>(this), 0);
              return 0;
          })
    {
    }
    sys::MessageTarget& Messages() override { return messages; }

private:
    sys::MessageTarget messages;
};

// A graph frame as the desktop hosts it: a chart of four step lines of 10,000 samples each,
// drawn by the graph's series when the desktop paints.
class TGraphFrame : public QFrame, public IMessageForm {
public:
    static constexpr int Lines = 4;
    static constexpr int Samples = 10000;

    explicit TGraphFrame(QObject* owner)
        : QFrame(qobject_cast<QWidget*>(owner)), messages([this](unsigned m, sys::WParam, sys::LParam l) -> sys::LResult {
              if (m == sys::WM_APP + 505 && l == 0) {
                  Fill();
                  SendFormMessage(parent(), sys::WM_APP + 532, reinterpret_cast<sys::WParam>(this), 0);
              }
              return 0;
          })
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        chart = new chart::TChart(this);
        layout->addWidget(chart);
        chart->BottomAxis().SetMinMax(0, 1);
        chart->LeftAxis().SetMinMax(-2, 6);
        definition.Typedef = 0x0000;
    }
    sys::MessageTarget& Messages() override { return messages; }

private:
    void Fill()
    {
        static const std::vector<double> x = [] {
            std::vector<double> v(Samples);
            for (int i = 0; i < Samples; ++i)
                v[static_cast<std::size_t>(i)] = double(i) / Samples;
            return v;
        }();
        for (int l = 0; l < Lines; ++l) {
            auto line = std::make_unique<TFastLineNullSeriesGDIPlus>();
            line->Definition = &definition;
            line->SeriesColor = 0x400000u * static_cast<std::uint32_t>(l + 1);
            line->XValues = x;
            line->YValues.resize(Samples);
            for (int i = 0; i < Samples; ++i)
                line->YValues[static_cast<std::size_t>(i)] = l + std::sin(i / 300.0);
            line->ValueColors.assign(Samples, rtl::clDefault);
            line->SetParentChart(chart);
            series.push_back(std::move(line));
        }
    }

    sys::MessageTarget messages;
    chart::TChart* chart = nullptr;
    TDefParameter definition;
    std::vector<std::unique_ptr<TFastLineNullSeriesGDIPlus>> series;
};

// The server's content of the desktop's object records, as its table replica receives it.
void FillDesktopContent(TKPTObject& tree, std::uint16_t view)
{
    for (int i = 0; i < PanelCount; ++i) {
        std::uint8_t bytes[10];
        PutU32(bytes, static_cast<std::uint32_t>(7000 + i));
        PutU32(bytes + 4, DesktopForm);
        PutU16(bytes + 8, view);
        TKPTNode* record = tree.AddData(1, bytes, sizeof bytes);
        record->AddString(1, QString());
        record->AddString(2, QStringLiteral("Left=%1,Top=%2,Width=300,Height=200,FormIDFrame=%3")
                                 .arg(20 + 40 * i)
                                 .arg(40 + 30 * i)
                                 .arg(500 + i));
    }
}

// Opens the stored desktop whose eight panels show frames of view `view`, made by `frame`.
void OpenDesktopOf(benchmark::State& state, std::int32_t view, std::function<QObject*(QObject*)> frame)
{
    AnimationEnabled = false;
    RegisterDesktopView();
    RegisterViewerObject(view, {std::move(frame), false});
    TVuskClient session;
    auto* desktopForm = new TFormsRecord();
    desktopForm->ID = DesktopForm;
    desktopForm->SetFormType(6);
    desktopForm->ViewerID = TfrmDesktop::DesktopViewID;
    session.Tables->Forms->Add(static_cast<rtl::TObject*>(desktopForm));
    for (int i = 0; i < PanelCount; ++i) {
        auto* shownForm = new TFormsRecord();
        shownForm->ID = 500 + i;
        shownForm->ViewerID = view;
        session.Tables->Forms->Add(static_cast<rtl::TObject*>(shownForm));
    }
    TKPTObject content;
    FillDesktopContent(content, static_cast<std::uint16_t>(view));
    for (auto _ : state) {
        auto desktop = std::make_unique<TfrmDesktop>(nullptr);
        desktop->resize(1600, 1000);
        desktop->show();
        TViewOpenRecord record;
        record.FormID = DesktopForm;
        record.Session = &session;
        record.FormRecord = desktopForm;
        SendFormMessage(desktop.get(), sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 1);
        desktop->Current()->Objects->LoadFromKPT(content, DesktopForm, 0);
        desktop->repaint();
        QApplication::processEvents();
        if (desktop->Current()->Panels->size() != PanelCount)
            state.SkipWithError("not every panel was built");
        state.PauseTiming();
        desktop.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
void OpenStoredDesktop(benchmark::State& state)
{
    OpenDesktopOf(state, 202, [](QObject* owner) -> QObject* { return new TBoundFrame(owner); });
}
BENCHMARK(OpenStoredDesktop)->Unit(benchmark::kMillisecond);

void OpenStoredDesktopOfGraphs(benchmark::State& state)
{
    OpenDesktopOf(state, 201, [](QObject* owner) -> QObject* { return new TGraphFrame(owner); });
}
BENCHMARK(OpenStoredDesktopOfGraphs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
