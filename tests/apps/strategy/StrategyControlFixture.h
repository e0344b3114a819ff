/*
 * Surrounds a strategy control with what it needs to run in a test. StrategyTextsCore makes itself
 * the program's client core for as long as it lives, serves texts from a file, keeps form settings
 * in a map and collects popups. StrategyControlFixture puts the control on a host window and
 * builds strategies from short rows of points. A test calls Make, adds strategies to the control,
 * acts on it, and then looks at the strategies, the popups, the settings or the picture.
 */
#pragma once
#include <gtest/gtest.h>
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGrid.h"
#include "client/ClientCore.h"
#include "tests/apps/strategy/StrategyFixtures.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"
#include "tests/model/FakeClipboard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <map>
#include <vector>

// The program's own texts in one language, read from the texts file, and the popups shown.
class StrategyTextsCore : public IClientCore {
public:
    // Each line of the file holds a text's number, its language and the text, separated by tabs.
    // Further tabs belong to the text, so those parts are joined again; lines with fewer than
    // three parts are skipped.
    explicit StrategyTextsCore(int language = 2)
    {
        QFile file(QStringLiteral(ZUR_APPDB_TEXTS));
        if (file.open(QIODevice::ReadOnly)) {
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QStringList row = in.readLine().split(QLatin1Char('\t'));
                if (row.size() >= 3)
                    texts[row[1].toInt()][row[0].toInt()] = row.mid(2).join(QLatin1Char('\t'));
            }
        }
        Language = language;
        SetClientCore(this);
    }
    ~StrategyTextsCore() override { SetClientCore(nullptr); }

    int Language = 2;
    std::vector<QString> Popups;

    // Events are dropped, so nothing that subscribes here is ever called back.
    void SubscribeEvent(std::uint8_t, TEventCallback, void*) override {}
    void UnsubscribeEvents(void*) override {}
    void NotifyEvent(std::uint32_t, std::uint8_t, std::uint8_t, std::intptr_t) override {}
    QString GetText(std::int32_t id) const override
    {
        // A language without any texts falls back to language 2; if that is missing too, as when
        // the file could not be opened, at() throws. An unknown number gives an empty text.
        const auto& table = texts.at(texts.count(Language) ? Language : 2);
        const auto found = table.find(id);
        return found == table.end() ? QString() : found->second;
    }
    void ShowPopupMessage(const QString& text, int, const QString&) override { Popups.push_back(text); }
    // Returns false and leaves `value` as it was when the setting was never written.
    bool ReadFormSetting(std::int32_t form, const QString& name, QString& value) const override
    {
        const auto found = settings.find({form, name});
        if (found == settings.end())
            return false;
        value = found->second;
        return true;
    }
    void WriteFormSetting(std::int32_t form, const QString& name, const QString& value) override
    {
        settings[{form, name}] = value;
    }
    std::map<std::pair<std::int32_t, QString>, QString> settings;

private:
    std::map<int, std::map<int, QString>> texts;
};

// A shown strategy control of 640 x 480 on a host, with helpers to make strategies.
class StrategyControlFixture : public ::testing::Test {
protected:
    // A row gives the minutes before the value, while AddPointWithDays takes the value first.
    struct PointRow {
        std::uint16_t from, to, minutes;
        double value;
    };

    static TStrategy* MakeStrategy(int type, std::initializer_list<PointRow> points, std::uint32_t colour = 0x0000C0,
                                   const QString& caption = QStringLiteral("Lights"))
    {
        auto* s = new TStrategy;
        s->Type = type;
        // #Days as controllers hold it: 1 for one day, 7 for a week.
        s->DayCount = type == TStrategy::DaysFromStart ? 5 : type == TStrategy::Week ? 7 : type == TStrategy::OneDay ? 1 : 0;
        s->Colour = colour;
        s->Caption = caption;
        s->ParDataType = 21;
        s->DefaultValue = Number(15);
        s->QuantityRanges.push_back({0, nullptr, 0, 30, 1});
        s->SetRange(1, 30, 0);
        for (const PointRow& p : points)
            s->AddPointWithDays(p.from, p.to, true, Number(p.value), p.minutes);
        // Sorting lets a test list its rows in any order.
        s->SortPoints();
        s->UpdateValueScale();
        return s;
    }

    void Make(bool editable = true)
    {
        f = std::make_unique<HostFixture>(640, 480);
        control = new TStrategyControl(f->root, editable);
        control->SetBounds({0, 0, 640, 480});
        // A fixed date, a Monday, keeps results and pictures the same on whatever day the tests
        // run.
        control->Today = QDate(2022, 3, 28);
        control->ClipboardSource = &clipboard;
        control->SetBackClick(rtl::TNotifyEvent(this, &StrategyControlFixture::Back));
        // Key sends its strokes to the host, so the control needs the focus to receive them.
        control->SetFocus();
    }
    void Back(rtl::TObject*) { ++backClicks; }

    QImage Picture() { return f->Picture(); }
    // Where a display point lies on the host, once drawn.
    QPoint PointOnHost(const TMinutesPoint* p) const
    {
        // HitRect counts from the plot's corner, so the plot's place is added; the extra 4 pixels
        // move from the corner of the hit area into it.
        const rtl::TRect plot = control->PlotBox()->GetRectInControl();
        return QPoint(plot.Left + p->HitRect.Left + 4, plot.Top + p->HitRect.Top + 4);
    }
    void Key(int qtKey, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        f->Stroke(qtKey, m, text);
    }

    // Members are destroyed in reverse order, so the host goes before the clipboard and the core
    // that its control uses.
    StrategyTextsCore core;
    FakeClipboard clipboard;
    std::unique_ptr<HostFixture> f;
    TStrategyControl* control = nullptr;
    int backClicks = 0;
};
