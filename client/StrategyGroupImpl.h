#pragma once
#include <QString>

#include <cstdint>

class TScadaGroupImpl;

// What the views ask of the implementation of a strategy group (definition 258) or of a
// strategy-user group (762). The strategy application's implementations derive from it; until
// one is installed no group is a strategy group.
class IStrategyGroupImpl {
public:
    // Problem flags of a strategy.
    static constexpr std::uint32_t ProblemOff = 0x01;
    static constexpr std::uint32_t ProblemReferenceOrValue = 0x02;
    static constexpr std::uint32_t ProblemNotSupported = 0x04;
    static constexpr std::uint32_t ProblemSegmentFunction = 0x08;

    virtual ~IStrategyGroupImpl() = default;

    // True for the implementation of a strategy-user group.
    virtual bool IsStrategyUser() const = 0;
    // The strategy a strategy-user group belongs to (its parent's implementation), none when
    // that is no strategy; a strategy answers itself.
    virtual IStrategyGroupImpl* FindStrategyImpl() = 0;
    virtual std::uint32_t ProblemFlags() const = 0;
};

// The strategy side of an implementation, none when it is no strategy or strategy-user.
IStrategyGroupImpl* AsStrategyImpl(TScadaGroupImpl* impl);
// "Off," "ref/value," "not sup," and "SF" for the flags set, in that order.
QString StrategyProblemsText(std::uint32_t flags);
