#pragma once
#include "app/explorer/ExplorerNode.h"

#include <QStringList>

// The captions of the node's children, in their order.
inline QStringList ChildCaptions(TBaseNode* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->Children->Count(); ++i)
        texts << parent->Children->GetNode(i)->Caption;
    return texts;
}
