/*
 * Both helpers create a control under the parent, store its object name and text id on it and
 * append it to the layout; the caption itself is left unset, as only the "Tag" property is
 * written.
 */
#include "app/mainwindow/TaggedControls.h"
#include "app/mainwindow/WrappingCheckBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

QLabel* NewTaggedLabel(QWidget* parent, const char* name, int textId, QBoxLayout* layout)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("Tag", textId);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

QCheckBox* NewTaggedCheckBox(QWidget* parent, const char* name, int textId, QBoxLayout* layout)
{
    auto* box = new TWrappingCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setProperty("Tag", textId);
    layout->addWidget(box);
    return box;
}
