/*
 * Puts a graph on a root control and connects it to the operator's session once the demo's chamber
 * and lighting groups are known. Series values arrive later through the event loop, so a test
 * waits with Loaded before it reads samples. The free helpers make numeric samples and turn a
 * control into an image.
 */
#pragma once
// A chamber graph on the operator's session against the demo installation, and the helpers the
// graph tests share.
#include "tests/views/table/TableFixtures.h"

#include "apps/base/ScadaAppBase.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"
#include "foundation/ParStamp.h"
#include "model/ParValue3.h"

#include <QImage>
#include <QPainter>

#include <memory>

inline bkv::parvalue::TParValue3 Number(ParStamp stamp, double x)
{
    bkv::parvalue::TParValue3 v{};
    bkv::parvalue::TParValue3::create_numeric(22, 0, stamp, &v, 1.0, x);
    return v;
}

// Does nothing unless the environment variable names a folder.
inline void SavePicture(const QImage& image, const char* name)
{
    // For a reader to look at, never into the working folder.
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        image.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
}

inline QImage Grab(BrakvelControls::TBrakvelControl& control, int w, int h)
{
    // A new QImage holds undefined pixels, hence the white fill before painting.
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    control.PaintTo(painter, ui::Region(QRect(0, 0, w, h)));
    return picture;
}

class ChamberGraph : public OperatorSessionFixture {
protected:
    static constexpr std::uint32_t Chamber = 462;
    static constexpr std::uint32_t Lighting = 941;

    void SetUp() override
    {
        // A fatal failure in the base setup returns from that function only, so it is checked here
        // before the session is used.
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            return session->ParametersClient->FindGroupByDefinition(1, Chamber, 1) &&
                   session->ParametersClient->FindGroupByDefinition(1, Lighting, 1);
        }));
        app = std::make_unique<TScadaAppBaseTR>();
        root.SetBounds(rtl::TRect{0, 0, 1000, 560});
        graph = new TScadaAppGraph(&root, 2, app.get());
        graph->SetBounds(rtl::TRect{0, 0, 1000, 560});
        graph->SetServerContext(session.get());
    }
    void TearDown() override
    {
        // The graph was given the application object, so it goes first.
        delete graph;
        app.reset();
        OperatorSessionFixture::TearDown();
    }
    bool Loaded(TScadaSerie* s) { return PumpUntil([&] { return s->Loaded != 0; }, 3000); }
    std::vector<fake::Frame> Requests() const { return server.ReceivedWith('L', 12); }

    // Made after the main window, which clears the event subscriptions when it starts.
    std::unique_ptr<TScadaAppBaseTR> app;
    BrakvelControls::TBrakvelControl root;
    TScadaAppGraph* graph = nullptr;
};
