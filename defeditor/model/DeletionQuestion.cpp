/*
 * Puts the name into the question's text and asks it; any answer other than mrYes counts as a no.
 */
#include "defeditor/model/DeletionQuestion.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"

namespace {

constexpr std::int16_t DeletionQuestionCaption = 10113;

} // namespace

bool DeletionConfirmed(std::int32_t questionTextId, const QString& name)
{
    const QString question = CoreText(questionTextId).replace(QStringLiteral("%s"), name);
    return AskYesNo(DeletionQuestionCaption, question) == mrYes;
}
