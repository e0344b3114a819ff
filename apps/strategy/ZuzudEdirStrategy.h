#pragma once
#include "client/ScadaGroupImpl.h"
#include "client/StrategyGroupStatus.h"
#include "model/ParValue3.h"
#include "views/editor/StrategyValueEditor.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TServerHandlerParameters;
class TVuskClient;
class TDefParameter;
class TDefUnit;
class TStrategy;
class TStrategyControl;
struct TStrategyPoint;

// The implementation of a controller's strategy group (group definition 258): its settings kept
// up to date from the pushed values, its status for the parameter views, and the points of its
// chain of points groups.
class TZuzudEdirStrategy : public TScadaGroupImpl, public IStrategyValueEditor, public IStrategyGroupStatus {
public:
    // How writing one strategy back ended: written, or the step it stopped at and whether the
    // strategy was left switched off (parameter 1 at 0).
    enum class WriteStep { Written, NotWritable, NoGroupList, NoPoints, NoFirstPointsPar, Settings, PointsGroups,
                           Points, SwitchOff, PointCount, Restart };
    struct WriteOutcome {
        WriteStep Step = WriteStep::Written;
        bool LeftOff = false;
        bool Written() const { return Step == WriteStep::Written; }
    };

    // Parameters of the strategy group.
    enum : std::uint32_t {
        ParState = 1,
        ParType = 2,
        ParPointCount = 3,
        ParClockIdx = 6,
        ParFirstPoints = 7,
        ParOutputOptions = 8,
        ParOldTargetFlag = 9,
        ParOldTarget = 10,
        ParOldTargetFlag2 = 11,
        ParOldTargetAddress = 12,
        ParValueType = 13,
        ParTargetMask = 14,
        ParGroupNumber = 17,
        ParDays = 40,
        ParOutputLink = 90,
        ParLinkDirection = 91,
        ParRunMode = 92,
        PointsParNext = 1, // of a points group: the number of the next one
    };

    // Status flag bits.
    static constexpr std::uint32_t StatusOff = 0x01;
    static constexpr std::uint32_t StatusNoOutputLink = 0x02;
    static constexpr std::uint32_t StatusNotSupported = 0x04;
    static constexpr std::uint32_t StatusSF = 0x08;
    // The newest application version whose layout is known: 4.27.
    static constexpr std::uint32_t NewestSupportedVersion = 0x01AB0000;

    TZuzudEdirStrategy(TScadaConnection* connection, TImplScadaGroupItem* group);
    ~TZuzudEdirStrategy() override;

    // ---- fields ----
    TStrategyControl* EditorControl = nullptr;
    std::uint16_t State = 0;
    std::int32_t Type = 0;
    std::int32_t ValueMode = 0;
    std::uint16_t PointCount = 0;
    std::uint16_t ClockIdx = 1;
    std::uint16_t FirstPointsGroup = 0;
    bool OutputByValue = false;
    bool OutputByLink = false;
    std::uint16_t DayCount = 0; // #Days
    std::uint16_t ParMask = 0;
    std::uint16_t ParDataType = 0;
    std::uint16_t RunMode = 0;
    std::unique_ptr<TDefParameter> SubstituteDefinition;
    QWidget* ModalForm = nullptr;
    // The partner strategies shown with this one, each with its target definition; not owned.
    std::vector<std::pair<TZuzudEdirStrategy*, const TDefParameter*>> RelatedStrategies;
    bkv::parvalue::TParValue3 DefaultValue{};
    const TDefParameter* TargetParameter = nullptr;
    std::uint32_t StatusFlags = 0;
    TImplScadaGroupItem* MetaGroup = nullptr;
    std::uint32_t TerminalID = 0;
    // The session of the group's connection; none without one.
    TVuskClient* Session() const;

    // ---- the editor ----
    bool HasEditor() override { return true; }
    bool EditParameters(TParameterInfoList& selection) override;
    // Builds, shows and tears down the editor; true when it closed with OK.
    bool ShowEditor(bool editable);
    void InitSubstituteDefinition(std::uint16_t typeCode);
    void UpdateClockPosition();
    static void OnStrategyGroupsChanged(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                        std::intptr_t argument);
    void OnStrategyEditorApply(rtl::TObject* sender);
    void OnStrategyEditorCancel(rtl::TObject* sender);
    // A point's value as the editor shows it: an enumeration's item for a variant target whose
    // strategy names one, else the value formatted for the target; a blank when that is empty.
    static QString OnStrategyValueText(const TStrategy& strategy, const bkv::parvalue::TParValue3& value, bool joined);

    // ---- writing back ----
    // What keeps the strategy from being written at all; Written when nothing does.
    WriteStep CheckWritable(const TStrategy& strategy) const;
    WriteOutcome ApplyStrategy(TStrategy& strategy);
    static std::uint16_t TypeToTypeCode(std::int32_t type);

    // ---- the group implementation ----
    void ValuesChanged() override;
    // Parameter 17.
    std::int64_t GetGroupNumber() const override;
    std::int32_t CheckMultiEdit(TParameterInfoList& selection) override;
    bool PaintGlyph(QPainter& painter, const QRect& rect) override;

    // ---- status ----
    std::uint32_t GetStatusFlags() const override { return StatusFlags; }
    QString GetStatusText() const override;

    // ---- what the value editor hands over ----
    void BindSource(std::uint32_t terminal, TImplScadaGroupItem* source, std::int32_t kind) override;
    void SetStrategyValue(const bkv::parvalue::TParValue3& value) override { SetDefaultValue(value); }
    // A valid value as it is; otherwise the target parameter's maximum in the default's type.
    void SetDefaultValue(const bkv::parvalue::TParValue3& value);

    // ---- versions ----
    // The function version of the strategy group, times 100.
    std::uint16_t FunctionVersion() const;
    // The function version through the version table of the group's application; 1.00 without.
    std::uint32_t ApplicationVersion() const;

    // ---- points ----
    // 288 for 8 and 16-bit values, 287 or (above function version 4.26) 300 for 32 bits, 287 for 48
    // and 64 bits, else 0.
    std::uint16_t PointsSegmentFunction(std::uint16_t valueTypeCode) const;
    TScadaGroupImpl* FindFirstPointsGroup() const;
    TScadaGroupImpl* FindNextPointsGroup(const TScadaGroupImpl& points) const;
    // Point i (0..3) of a points group; raises rtl::EListError for another i or a group of another
    // segment function.
    TStrategyPoint ReadPoint(const TScadaGroupImpl& points, int i) const;

    // ---- limits and meta-data of the target ----
    // The lower (kind 0) or upper (kind 1) limit the session's user may give the target; -1
    // without session.
    double GetLevelLimit(int kind, std::uint16_t quantity) const;
    QString GetMetaText(TImplScadaGroupItem* group, const TDefParameter& definition, const QString& name) const;
    void GetLimits(const TDefParameter& definition, std::uint16_t quantity, double& lower, double& upper) const;
    static const TDefUnit* GetViewUnit(const TDefParameter& definition, std::uint16_t quantity);
    static std::int32_t GetParInt(const TImplScadaGroupItem* group, std::uint32_t parId, std::int32_t defaultValue);

    // ---- strategies for editors and graphs ----
    // The strategy of `implementation` (a strategy or user strategy implementation) for the
    // target `target`, with its settings, value ranges and points; none without a target or a
    // strategy implementation. `caller` supplies the limits and meta-data.
    static std::unique_ptr<TStrategy> CreateStrategy(TZuzudEdirStrategy* caller, TScadaGroupImpl* implementation,
                                                     const TDefParameter* target);

private:
    bool MayWriteTarget() const;
    void WriteMetaData(const TStrategy& strategy);
    bool WriteSettings(TServerHandlerParameters& handler, const TStrategy& strategy);
    std::vector<TImplScadaGroupItem*> PreparePointsGroups(TServerHandlerParameters& handler, int count);
    bool WritePoints(TServerHandlerParameters& handler, const TStrategy& strategy,
                     const std::vector<TImplScadaGroupItem*>& groups);
    bool SetState(TServerHandlerParameters& handler, std::int32_t state);
    // Polls a device word of the strategy group every 100 ms until `done` holds, a read fails or
    // 15 s have passed.
    void WaitForDeviceWord(std::uint16_t reg, const std::function<bool(std::uint16_t)>& done);
    TStrategyControl* BuildEditor(bool editable);
    void FindRelatedStrategies();
    void FindTargetByLink();
    void ReportWriteFailure(const TStrategy& strategy, const WriteOutcome& outcome);
    TScadaGroupImpl* FindPointsGroup(std::uint16_t segmentFunction, std::uint16_t number) const;
    void ReadOutputOptions(const TImplScadaGroupItem& group, std::uint16_t functionVersion);
    void ReadOutputLink(const TImplScadaGroupItem& group, std::uint16_t functionVersion);
};

// A points group (group definitions 259, 725, 798): four switch points and the number of the next
// points group of the chain.
class TZuzudEdirStrategyPoints : public TScadaGroupImpl {
public:
    using TScadaGroupImpl::TScadaGroupImpl;
};

// A user strategy group: a child of a strategy group, numbered by its parameter 4 and drawn with
// its parent's glyph.
class TZuzudEdirStrategyUser : public TScadaGroupImpl {
public:
    static constexpr std::uint32_t GroupDefinition = 762;

    TZuzudEdirStrategyUser(TScadaConnection* connection, TImplScadaGroupItem* group);

    std::int64_t GetGroupNumber() const override;
    bool PaintGlyph(QPainter& painter, const QRect& rect) override;

    // The parent's strategy implementation last found.
    mutable TZuzudEdirStrategy* ParentStrategy = nullptr;
};

// The strategy implementation of the parent group of `group`, remembered in `cache`; none when
// the parent is not found or not a strategy group.
TZuzudEdirStrategy* FindStrategyImpl(TImplScadaGroupItem* group, TZuzudEdirStrategy*& cache);
TZuzudEdirStrategy* FindStrategyImpl(const TZuzudEdirStrategyUser& user);

// Registers the strategy, points and user strategy implementations and the value editor's finder;
// called once at start-up.
void RegisterStrategyImpls();
