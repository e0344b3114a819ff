/*
 * Pairs each decoder failure with a text id and looks the sentence up through CoreText when asked.
 */
#include "app/core/PictureRefusalText.h"

#include "app/core/VuskCore.h"

#include <cstdint>

namespace {

// The ids do not follow one run: 17428, 17429 and 17431 stand apart from 17409 to 17414, so an id
// cannot be computed from the refusal's position.
constexpr std::int32_t DecoderMissingTextID = 17409;
constexpr std::int32_t DecoderNotStartedTextID = 17410;
constexpr std::int32_t DecoderNoThreadsTextID = 17411;
constexpr std::int32_t DecoderStoppedTextID = 17412;
constexpr std::int32_t DecoderEndedFromOutsideTextID = 17413;
constexpr std::int32_t DecoderNoAnswerTextID = 17414;
constexpr std::int32_t DecoderNoAnswerAtLongestTextID = 17431;
constexpr std::int32_t DecoderNotExecutableTextID = 17428;
constexpr std::int32_t DecoderNotADecoderTextID = 17429;

} // namespace

QString DecoderFailureText(picture::TRefusal refusal)
{
    switch (refusal) {
    case picture::TRefusal::DecoderMissing: return CoreText(DecoderMissingTextID);
    case picture::TRefusal::DecoderNotExecutable: return CoreText(DecoderNotExecutableTextID);
    case picture::TRefusal::DecoderNotADecoder: return CoreText(DecoderNotADecoderTextID);
    case picture::TRefusal::DecoderNotStarted: return CoreText(DecoderNotStartedTextID);
    case picture::TRefusal::DecoderNoThreads: return CoreText(DecoderNoThreadsTextID);
    case picture::TRefusal::DecoderStopped: return CoreText(DecoderStoppedTextID);
    case picture::TRefusal::DecoderEndedFromOutside: return CoreText(DecoderEndedFromOutsideTextID);
    case picture::TRefusal::DecoderNoAnswer: return CoreText(DecoderNoAnswerTextID);
    case picture::TRefusal::DecoderNoAnswerAtLongest: return CoreText(DecoderNoAnswerAtLongestTextID);
    // With a default present, compilers do not usually warn about an enum value left out of the
    // switch. A new decoder failure needs its own case, or callers get the empty text that marks a
    // refusal of the picture itself.
    default: return {};
    }
}
