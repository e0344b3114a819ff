// A stored desktop of eight panels: from its view record to every panel built, its view bound and
// the window painted once, with animations off.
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
#include "views/desktop/FormDesktop.h"

#include <QApplication>
#include <QFrame>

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

// The server's content of the desktop's object records, as its table replica receives it.
void FillDesktopContent(TKPTObject& tree)
{
    for (int i = 0; i < PanelCount; ++i) {
        std::uint8_t bytes[10];
        PutU32(bytes, static_cast<std::uint32_t>(7000 + i));
        PutU32(bytes + 4, DesktopForm);
        PutU16(bytes + 8, 202);
        TKPTNode* record = tree.AddData(1, bytes, sizeof bytes);
        record->AddString(1, QString());
        record->AddString(2, QStringLiteral("Left=%1,Top=%2,Width=300,Height=200,FormIDFrame=%3")
                                 .arg(20 + 40 * i)
                                 .arg(40 + 30 * i)
                                 .arg(500 + i));
    }
}

void OpenStoredDesktop(benchmark::State& state)
{
    AnimationEnabled = false;
    RegisterDesktopView();
    RegisterViewerObject(202, {[](QObject* owner) -> QObject* { return new TBoundFrame(owner); }, false});
    TVuskClient session;
    auto* desktopForm = new TFormsRecord();
    desktopForm->ID = DesktopForm;
    desktopForm->SetFormType(6);
    desktopForm->ViewerID = TfrmDesktop::DesktopViewID;
    session.Tables->Forms->Add(static_cast<rtl::TObject*>(desktopForm));
    for (int i = 0; i < PanelCount; ++i) {
        auto* table = new TFormsRecord();
        table->ID = 500 + i;
        table->ViewerID = 202;
        session.Tables->Forms->Add(static_cast<rtl::TObject*>(table));
    }
    TKPTObject content;
    FillDesktopContent(content);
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
BENCHMARK(OpenStoredDesktop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
