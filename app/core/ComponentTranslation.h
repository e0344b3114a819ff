#pragma once
#include <cstdint>
#include <functional>

class QMetaObject;
class QObject;
class TVuskCore;

// Sets captions from text ids. A component's text id is its dynamic property "Tag" (0 or below:
// none), or a text-id property of the program's own controls. Classes are matched exactly unless
// registered with their descendants, so a derived button keeps its design caption.

// Translates one component of a registered class.
using TComponentTranslator = std::function<void(QObject* component, const TVuskCore& core)>;

// Registers the translator of a class; `withDescendants` also applies it to derived classes (an
// exact registration of the class itself is preferred). A later registration of the same class
// replaces the earlier one.
void RegisterComponentTranslator(const QMetaObject& metaObject, bool withDescendants, TComponentTranslator translator);

// The component's text id, from its "Tag" property (0 when it has none).
std::int32_t ComponentTag(const QObject* component);
void SetComponentTag(QObject* component, std::int32_t textId);

// Translates the component when a translator knows its class; any other is left unchanged.
void TranslateOneComponent(QObject* component, const TVuskCore& core);

// Translates `root` and the objects below it, but not what lies inside a form or a frame below it
// (each translates itself): a child window (a pop-up menu excepted) or a class that declares
// Q_CLASSINFO("TranslatesItself", "true").
void TranslateComponentTree(QObject* root, const TVuskCore& core);
