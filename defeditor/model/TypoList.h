#pragma once
#include <QString>

#include <vector>

// A wrong text and what it is corrected to.
struct TTypoPair {
    QString Wrong;
    QString Correction;
};

// The typo pairs of the typo correction, in the order they were added; the same wrong text may
// stand in several pairs.
class TTypoList {
public:
    void AddPair(const QString& wrong, const QString& correction) { pairs.push_back({wrong, correction}); }
    void Clear() { pairs.clear(); }
    int Count() const { return static_cast<int>(pairs.size()); }
    const TTypoPair& Get(int index) const { return pairs.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TTypoPair> pairs;
};
