/*
 * Builds the debug panel around a single label and registers a factory that creates the panel
 * under its view ID. SetText keeps the text as given but shows a copy without carriage returns.
 * Text() and the label can therefore differ in length.
 */
#include "views/table/PanelDebug2.h"

#include "app/core/ViewRegistry.h"
#include "gfx/SharedFonts.h"

#include <QLabel>

namespace {

constexpr std::int32_t LineTextID = 2218;
constexpr std::int32_t CaptionTextID = 2407;
constexpr int CharacterHeight = 11;

} // namespace

TPanelDebug2::TPanelDebug2(QObject* owner) : QWidget(qobject_cast<QWidget*>(owner))
{
    setAutoFillBackground(false);
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setProperty("Tag", LineTextID);
    Label->setGeometry(8, 8, 84, 14);
    // Works on a copy, so the shared font stays unchanged; when that font is null the label's own
    // is the base.
    QFont font = G_Font12Bold ? *G_Font12Bold : Label->font();
    font.setBold(true);
    font.setPixelSize(CharacterHeight);
    font.setFamily(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    Label->setFont(font);
    Label->setWordWrap(false);
    Label->setText(QStringLiteral("Label DebugInfo"));
    Label->adjustSize();
}

void TPanelDebug2::SetText(const QString& value)
{
    text = value;
    // The label would draw each line's trailing CR as a blank at the start of the next line.
    Label->setText(QString(value).remove(QLatin1Char('\r')));
    // No layout manages the label, so without this longer text would be cut at the old size.
    Label->adjustSize();
}

void RegisterDebugPanel()
{
    TViewerObjectDef& entry = RegisterViewerObject(
        TPanelDebug2::ViewID, TViewClass{[](QObject* owner) -> QObject* { return new TPanelDebug2(owner); }, false});
    entry.CaptionTextID = CaptionTextID;
}
