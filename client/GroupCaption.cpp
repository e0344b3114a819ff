// Captions of a group: its name, or its caption template with the placeholders filled in.
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

namespace {
// With this many parent captions already nested on the thread, the next step to a parent writes
// the error text instead of recursing.
constexpr int MaxParentDepth = 32;
}

// A name made up of blanks counts as no name and gives the default caption; any other name is
// returned as stored, outer blanks included.
QString TImplScadaGroupItem::GetCaption() const
{
    return Name.trimmed().isEmpty() ? GetDefaultCaption() : Name;
}

QString TImplScadaGroupItem::BuildCaption(bool raw) const
{
    QString text = Label;
    if (text.isEmpty() && AppGroup) {
        const TImplScadaGroupsList* list = GetOwnerList();
        if (list && !list->TerminalName.isEmpty())
            text = list->TerminalName + QStringLiteral(" - ");
        text += AppGroupFields(*AppGroup).DefaultLabelText;
    }
    return raw ? text : ExpandCaptionTemplate(text);
}

// Placeholders are "[%" letter name "]". A "[" not followed by "%" is kept as text together with
// the character after it.
QString TImplScadaGroupItem::ExpandCaptionTemplate(const QString& text) const
{
    // An empty template still gives the group a readable caption, made from its address.
    if (text.isEmpty())
        return QStringLiteral("<ParListID = ") + IOAddressToText(IndexWord) + QStringLiteral(" >");
    // "[%i]" passes through Open, Letter and Name, and its "]" evaluates the letter i with an
    // empty name. A placeholder still unclosed when the text ends adds nothing.
    enum class State { Text, Open, Letter, Name } state = State::Text;
    QString result;
    QString name;
    QChar letter;
    for (const QChar c : text) {
        switch (state) {
        case State::Text:
            if (c == u'[')
                state = State::Open;
            else
                result += c;
            break;
        case State::Open:
            if (c == u'%') {
                state = State::Letter;
            } else {
                // The second character is taken as plain text even when it is another "[", so
                // "[[%i]" comes out unchanged and opens no placeholder.
                result += u'[';
                result += c;
                state = State::Text;
            }
            break;
        case State::Letter:
            // An unknown letter becomes a null character, so the placeholder is still read up to
            // its "]" but evaluates to nothing.
            letter = (c == u'i' || c == u's' || c == u'p') ? c : QChar();
            state = State::Name;
            break;
        case State::Name:
            if (c == u']') {
                EvaluatePlaceholder(letter, name, result);
                name.clear();
                state = State::Text;
            } else {
                name += c;
            }
            break;
        }
    }
    return result;
}

// Appends to `out` and leaves it as it is when a placeholder has nothing to show.
void TImplScadaGroupItem::EvaluatePlaceholder(QChar letter, const QString& name, QString& out) const
{
    TImplScadaGroupsList* list = GetOwnerList();
    if (letter == u'i') {
        const std::uint16_t sf = SegmentFunction();
        if (sf == 0) {
            out += QString::number(InstanceNumber);
            return;
        }
        // Groups of Kind 1 with the same segment function are counted, and a number appears only
        // when there are at least two, so a lone group stays unnumbered. The number is the
        // one-based `Index()`, not the rank among the groups counted.
        int same = 0;
        if (list)
            for (int i = 0; i < list->Count(); ++i) {
                const TImplScadaGroupItem* g = list->GetGroup(i);
                same += g->Kind == 1 && g->SegmentFunction() == sf;
            }
        if (same >= 2)
            out += QString::number(Index() + 1);
        return;
    }
    if (letter == u'p') {
        bool ok = false;
        const std::int64_t parId = name.toLongLong(&ok);
        // The ID has to fit 32 bits without a sign: "abc", "-1" and "4294967296" all give the
        // invalid mark, as does a group without parameter definitions.
        if (!ok || parId < 0 || parId > 0xFFFFFFFFLL || !DefParameters) {
            out += QStringLiteral("!INVALID!");
            return;
        }
        QString text;
        if (FormatParValue(DefParameters->FindByParID(static_cast<std::uint32_t>(parId)), text) == 0)
            out += QStringLiteral("!SCOPE!");
        else
            out += text;
        return;
    }
    if (letter != u's' || !list)
        return;
    if (name == QLatin1String("pn")) {
        // Parents that name each other in a ring would recurse without end: a ring longer than
        // any real nesting reads as a parent error too.
        static thread_local int parentDepth = 0;
        const TImplScadaGroupItem* parent = list->FindGroup(ParentGroupID);
        // A group that is its own parent is caught at once; longer rings run into the depth limit.
        // A parent that is not in the list adds nothing.
        if (parent == this || (parent && parentDepth >= MaxParentDepth)) {
            out += QStringLiteral("*PARENT ERROR! >");
        } else if (parent) {
            ++parentDepth;
            out += parent->GetCaption();
            --parentDepth;
        }
    } else if (name == QLatin1String("rp")) {
        std::int32_t cursor = -1;
        // The relation that targets this group names a source group and parameter: captions
        // "Boiler" and "Temp" give "Boiler-Temp". If a link of that chain is missing, nothing is
        // added.
        const TScadaRelation* relation = list->Relations.FindByTarget(GroupID(), cursor);
        if (!relation)
            return;
        const TImplScadaGroupItem* source = list->FindGroup(relation->Group);
        if (!source || !source->DefParameters)
            return;
        const TDefParameter* def = source->DefParameters->FindByParID(relation->ParID);
        if (def)
            out += source->GetCaption() + QStringLiteral("-") + DefParameterCaption(*def);
    }
}
