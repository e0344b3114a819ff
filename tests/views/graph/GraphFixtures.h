#pragma once
#include "tests/views/table/TableFixtures.h"

#include "app/core/MessageDialogs.h"
#include "client/GraphsPerFormList.h"
#include "platform/chart/Chart.h"
#include "demo/server/FakeLogging.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/FrameGraph.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"

// The demo installation with an operator's session online on it, a logging service that answers
// with scripted samples, and a graph view in a recording panel.
class GraphFixture : public OperatorSessionFixture {
protected:
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            return session->Tables->Forms->FindByID(fake::DemoInstallation::GraphFormID) &&
                   session->ParametersClient->GetTerminalGroups(2) != nullptr;
        }));
        graph = new TfrmGraph(&panel);
        graph->setGeometry(0, 0, 800, 400);
    }
    void TearDown() override
    {
        SetDialogRunner({});
        delete graph;
        OperatorSessionFixture::TearDown();
    }
    void SetLevel(std::int32_t level)
    {
        session->Session->Level = level;
        session->Session->MaxLevel = level;
    }

    TFormsRecord* GraphForm() const
    {
        return static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::GraphFormID));
    }
    // Hands a graph the demo's graph form.
    void SendGraphForm(TfrmGraph& target)
    {
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormID = fake::DemoInstallation::GraphFormID;
        record.Caption = QStringLiteral("Temperaturen");
        record.FormRecord = GraphForm();
        SendFormMessage(&target, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    }
    // Hands the graph the demo's graph form and waits until its four lines have their series.
    void OpenGraphForm()
    {
        SendGraphForm(*graph);
        ASSERT_NE(Info(), nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            if (Info()->LineCount() != 4)
                return false;
            for (int i = 0; i < 4; ++i)
                if (!Info()->LineAt(i)->Series)
                    return false;
            return true;
        }, 5000)) << Info()->LineCount();
    }
    TGraphViewInfo* Info() const { return graph->ViewInfo(); }
    TGraphItem* Line(int index) const { return Info()->LineAt(index); }
    // Waits until every line holds the `points` samples served; the live values that come in the
    // meantime follow them. Samples come through the fake server, slow on a loaded machine.
    bool AllLinesHold(int points)
    {
        return PumpUntil([&] {
            for (int i = 0; i < Info()->LineCount(); ++i)
                if (!Line(i)->Series || Line(i)->Series->Count() < points)
                    return false;
            return Info()->LineCount() > 0;
        }, 15000);
    }
    // Samples every `step` days from `first` on.
    static std::vector<fake::FakeLogging::Sample> Ramp(double first, double step, int count, double from, double by)
    {
        std::vector<fake::FakeLogging::Sample> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back({first + i * step, from + i * by});
        return samples;
    }
    QImage Picture(const char* name)
    {
        panel.show();
        graph->show();
        PumpFor(50);
        const QImage image = graph->grab().toImage();
        SavePicture(image, name);
        return image;
    }

    fake::FakeLogging logging{server};
    TRecordingPanel panel;
    TfrmGraph* graph = nullptr;
};

// A graph view with the demo's graph form opened in it; Opened() readies what a suite adds.
class OpenedGraphFixture : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenGraphForm();
        Opened();
    }
    virtual void Opened() {}
};
