#pragma once
// A terminal with alarm-configuration lines: groups of segment function 302 naming a target and a
// code, with the definitions of their settings (parameters 3 to 8) that the sample definitions
// database does not carry.
#include "AlarmScreenFixtures.h"

#include "apps/alarms/AlarmCfgControl.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "platform/sys/DocumentOpener.h"

#include <cmath>
#include <map>

using bkv::parvalue::TParValue3;

constexpr std::uint16_t AlarmSF = 302; // 1.46
constexpr std::uint16_t BoardSF = 0x0A00; // 10.0

struct Opener : sys::IDocumentOpener {
    bool Open(const QString& path) override
    {
        opened.push_back(path);
        return true;
    }
    std::vector<QString> opened;
};

class AlarmConfigFixture : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        groups = session->ParametersClient->GetOrCreateTerminalGroups(4);
        // Lines: an alarm of the configuration group itself (instance 2), one of a board the
        // terminal does not have, and one for every instance of the configuration groups.
        Line(10, 1, AlarmSF, 2, 5);
        Line(11, 2, BoardSF, 1, 7);
        Line(12, 3, AlarmSF, 0, 3);
    }
    void TearDown() override
    {
        sys::SetDocumentOpener(nullptr);
        AlarmScreenFixture::TearDown();
    }

    TScadaGroupItem* Line(std::uint32_t id, std::uint16_t instance, std::uint16_t targetSF,
                          std::uint16_t targetInstance, int code)
    {
        auto* g = static_cast<TScadaGroupItem*>(groups->GetOrAddServerGroup(4, id, 0));
        g->Kind = 1;
        g->InstanceNumber = instance;
        g->IndexWord = (std::uint32_t(AlarmSF) << 16) | instance;
        TParValue3 target{};
        TParValue3::set_reference_parts(&target, bkv::parvalue::pvst_ref_local, static_cast<std::uint8_t>(targetSF >> 8),
                                        static_cast<std::uint8_t>(targetSF & 0xFF), targetInstance, 0, 0, 1000);
        g->Values->GetOrAddItem(1)->Value = target;
        TParValue3 number{};
        TParValue3::create_numeric(22, 0, 1000, &number, 1.0, code);
        g->Values->GetOrAddItem(2)->Value = number;
        return g;
    }
    static std::vector<int> Codes(const TAlarmCfgControl& control)
    {
        std::vector<int> codes;
        for (std::size_t i = 0; i < control.Rows.size(); ++i)
            codes.push_back(control.Rows.Item(static_cast<int>(i))->Code);
        return codes;
    }

    // Gives a line the definitions of its settings and the settings themselves; NaN leaves a
    // value out (not valid).
    void Settings(TScadaGroupItem* g, double level, double reference, double delay, double count, double period,
                  double registered = 1)
    {
        g->DefParameters = &definitions;
        const double values[] = {level, registered, reference, delay, count, period};
        for (int number = 3; number <= 8; ++number) {
            const double x = values[number - 3];
            TParValue3 v{};
            if (!std::isnan(x))
                TParValue3::create_numeric(22, 0, 1000, &v, 1.0, x);
            g->Values->GetOrAddItem(static_cast<std::uint32_t>(number))->Value = v;
        }
    }
    double Value(TScadaGroupItem* g, int number) const
    {
        const TParValue3 v = g->GetParValue(static_cast<std::uint32_t>(number));
        return TParValue3::as_double(&v);
    }

    // The settings' definitions: parameters 3 to 8 as plain numbers from 0 to 3600 anyone may write.
    class SettingDefinitions : public IParameterList {
    public:
        SettingDefinitions()
        {
            for (std::uint32_t number = 3; number <= 8; ++number) {
                auto& p = parameters[number];
                p = std::make_unique<TDefParameter>();
                p->ParID = number;
                p->Caption = QStringLiteral("Setting %1").arg(number);
                p->Max = 3600; // a terminal's settings hold no more
            }
        }
        void SetFilter(std::uint32_t, std::uint32_t) override {}
        void Refresh() override {}
        std::int32_t Count() const override { return static_cast<std::int32_t>(parameters.size()); }
        const TDefParameter* Item(std::int32_t index) const override
        {
            return std::next(parameters.begin(), index)->second.get();
        }
        const TDefParameter* FindByParID(std::uint32_t parId) const override
        {
            const auto at = parameters.find(parId);
            return at != parameters.end() ? at->second.get() : Fallback();
        }
        const TDefParameter* FindByPN(std::uint16_t) const override { return Fallback(); }

    private:
        static const TDefParameter* Fallback()
        {
            const TDefinitionsServices* services = DefinitionsServices();
            return services ? services->UnknownParameter() : nullptr;
        }
        std::map<std::uint32_t, std::unique_ptr<TDefParameter>> parameters;
    } definitions;

    TScadaGroupsList* groups = nullptr;
};
