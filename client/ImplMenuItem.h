#pragma once
#include "platform/rtl/RtlObject.h"

#include <QObject>

#include <memory>

// A command an implementation offers in the parameter table's popup menu: an owned object that
// carries the menu item (a QAction whose "Tag" property is the text id of its caption).
class TImplMenuItem : public rtl::TObject {
public:
    explicit TImplMenuItem(std::unique_ptr<QObject> action) : action(std::move(action)) {}
    QObject* Action() const { return action.get(); }

private:
    std::unique_ptr<QObject> action;
};
