#include "controls/ItemFilter.h"

#include "platform/rtl/StringList.h"

#include <vector>

int FilterSourceIndex = 0;

namespace {

constexpr int MaxWords = 10;

struct FilterWord {
    QString text;
    QString variant; // the first "2" or "3" as a superscript, else the word itself
    bool joined;     // continues the alternative of the word before it
};

QString SuperscriptVariant(const QString& word)
{
    QString variant = word;
    if (int at = variant.indexOf(u'2'); at >= 0)
        variant[at] = QChar(0x00B2);
    else if (int at3 = variant.indexOf(u'3'); at3 >= 0)
        variant[at3] = QChar(0x00B3);
    return variant;
}

std::vector<FilterWord> SplitWords(const QString& lowered, FilterMatch match)
{
    const auto variantOf = [match](const QString& word) {
        return match == FilterMatch::SuperscriptDigits ? SuperscriptVariant(word) : word;
    };
    std::vector<FilterWord> words;
    QString current;
    bool joined = false;
    for (const QChar c : lowered) {
        if (c != u' ' && c != u'+') {
            current += c;
            continue;
        }
        if (current.isEmpty())
            continue;
        words.push_back({current, variantOf(current), joined});
        current.clear();
        if (static_cast<int>(words.size()) == MaxWords)
            return words;
        joined = c == u'+';
    }
    if (!current.isEmpty())
        words.push_back({current, variantOf(current), joined});
    return words;
}

// The first alternative whose last word occurs decides: every word of it must occur.
bool Matches(const QString& item, const std::vector<FilterWord>& words)
{
    bool verdict = true;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const FilterWord& word = words[w];
        if (item.contains(word.text) || item.contains(word.variant)) {
            if (!word.joined)
                verdict = true;
            if (w + 1 >= words.size() || !words[w + 1].joined)
                break;
        } else {
            verdict = false;
        }
    }
    return verdict;
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QString TrimmedOfControls(const QString& text)
{
    int first = 0;
    int last = static_cast<int>(text.size());
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

class UpdateBracket {
public:
    explicit UpdateBracket(FilterTarget& target) : target(target) { target.BeginUpdate(); }
    ~UpdateBracket() { target.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    FilterTarget& target;
};

} // namespace

void FilterStrings(const rtl::TStringList& source, FilterTarget& target, const QString& filterText,
                   const TVuskCanFilterEvent& onCanFilter, FilterMatch match)
{
    UpdateBracket bracket(target);
    target.ClearItems();
    const int count = source.Count();
    if (TrimmedOfControls(filterText).isEmpty()) {
        for (FilterSourceIndex = 0; FilterSourceIndex < count; ++FilterSourceIndex)
            target.AddItem(source[FilterSourceIndex], FilterSourceIndex);
        return;
    }
    const std::vector<FilterWord> words = SplitWords(filterText.toLower(), match);
    for (FilterSourceIndex = 0; FilterSourceIndex < count; ++FilterSourceIndex) {
        const int index = FilterSourceIndex;
        bool visible = Matches(source[index].toLower(), words);
        if (!onCanFilter.IsEmpty())
            onCanFilter(index, visible);
        if (visible) {
            FilterSourceIndex = index;
            target.AddItem(source[index], index);
        }
    }
}
