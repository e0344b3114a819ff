/*
 * Builds deletion questions by putting a name into a stored text and passes them on to be asked.
 */
#include "app/core/DeletionQuestion.h"

#include "app/core/VuskCore.h"

namespace {

constexpr std::int16_t DeletionQuestionCaption = 10113;

} // namespace

bool DeletionConfirmed(std::int32_t questionTextId, const QString& name)
{
    return DeletionConfirmedText(DeletionQuestionCaption, WithNameInserted(CoreText(questionTextId), name));
}

QString WithNameInserted(const QString& text, const QString& name)
{
    QString result = text;
    // "%s1" is looked for first because "%s" also matches its start and would leave the 1 behind:
    // "Delete %s1?" would become "Delete Pump1?".
    const bool numbered = result.contains(QStringLiteral("%s1"));
    const int at = result.indexOf(numbered ? QStringLiteral("%s1") : QStringLiteral("%s"));
    if (at >= 0)
        result.replace(at, numbered ? 3 : 2, name);
    return result;
}
