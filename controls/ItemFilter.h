#pragma once
#include "platform/rtl/Method.h"

#include <QString>

namespace rtl {
class TStringList;
}

// The filter of the list and combo boxes: from the complete list the program fills, the entries
// whose text holds the typed words go to the list the window shows, each with its complete-list
// index. Words separated by blanks are alternatives; words joined by "+" must all occur.

// Per entry: the complete-list index and the verdict of the text match, which the handler may change.
using TVuskCanFilterEvent = rtl::TMethod<void(int AItemIndex, bool& AItemVisible)>;

// The shown list that the filter refills.
class FilterTarget {
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void ClearItems() = 0;
    virtual void AddItem(const QString& text, int completeIndex) = 0;

protected:
    ~FilterTarget() = default;
};

// Any list with the same four operations (the list and combo boxes' shown lists) as a target.
template <typename List>
class FilterTargetOf final : public FilterTarget {
public:
    explicit FilterTargetOf(List& list) : list(list) {}
    void BeginUpdate() override { list.BeginUpdate(); }
    void EndUpdate() override { list.EndUpdate(); }
    void ClearItems() override { list.ClearItems(); }
    void AddItem(const QString& text, int completeIndex) override { list.AddItem(text, completeIndex); }

private:
    List& list;
};

// While filtering: the complete-list index of the entry examined or copied; afterwards the
// complete list's count. A list that measures an item as it is added reads it. Main thread only.
extern int FilterSourceIndex;

// How a word matches an entry: as a plain substring, or also with its first "2" or "3" written
// as a superscript (so that "m3" finds "m³").
enum class FilterMatch { Plain, SuperscriptDigits };

void FilterStrings(const rtl::TStringList& source, FilterTarget& target, const QString& filterText,
                   const TVuskCanFilterEvent& onCanFilter, FilterMatch match = FilterMatch::SuperscriptDigits);
