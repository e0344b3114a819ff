#pragma once
#include "platform/rtl/RtlObject.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TFormsRecord;
class TObjectPerFormRecord;
class TObjectsPerFormList;
class TVuskClient;
class TVuskFloatPanel;

// A whole-number setting of a panel's object record; 0 when absent or no number.
std::int32_t PanelSetting(const TObjectPerFormRecord* record, const char* name);

// Frees a panel and gives back the reference it held on its object record.
void FreeDesktopPanel(TVuskFloatPanel* panel);

// The panels of one desktop view in z-order (last = front); freeing the list frees every panel,
// last first.
class TPanelsList : public std::vector<TVuskFloatPanel*> {
public:
    TPanelsList() = default;
    ~TPanelsList();
    TPanelsList(const TPanelsList&) = delete;
    TPanelsList& operator=(const TPanelsList&) = delete;
};

// One desktop view of a desktop window: a stored desktop (a desktop form of the server with its
// object records as panels) or the temporary desktop of a session (its records held in memory).
// It is the object of its entry in the window's views menu.
class TDTViewInfo : public rtl::TObject {
public:
    // Kinds: the temporary desktop, and a desktop whose panels stay hidden; any other kind is a
    // stored desktop.
    static constexpr std::int32_t TemporaryKind = 1;
    static constexpr std::int32_t HiddenPanelsKind = 2;

    TDTViewInfo();
    ~TDTViewInfo() override;

    TVuskClient* Session = nullptr;
    std::int32_t NodeID = 0;
    QString Caption;
    // The stored desktop's record in the session's Forms list; null for the temporary desktop.
    TFormsRecord* FormRecord = nullptr;
    std::int32_t Kind = TemporaryKind;
    std::int32_t FormID = 0;
    QString UserName;
    bool Active = false;
    bool SyncTimeAxes = false;
    std::unique_ptr<TPanelsList> Panels;
    std::unique_ptr<TObjectsPerFormList> Objects;

    // The panel built for that object record, or null.
    TVuskFloatPanel* PanelOfRecord(std::int32_t recordID) const;
};

// The desktop views of one window, in the order they were made.
class TDTViewsInfoList {
public:
    std::vector<std::unique_ptr<TDTViewInfo>> Items;
    TDTViewInfo* Current = nullptr;
    // Set: the next panel synchronisation removes no panel and clears the flag.
    bool KeepPanels = false;

    int Count() const { return static_cast<int>(Items.size()); }
    TDTViewInfo* At(int index) const { return Items[static_cast<std::size_t>(index)].get(); }
    int IndexOf(const TDTViewInfo* view) const;
    // The view of that session and form that belongs to `userName`, or null.
    TDTViewInfo* Find(const TVuskClient* session, std::int32_t formID, const QString& userName) const;
    // The view whose object records are `objects`, or null.
    TDTViewInfo* FindByObjects(const void* objects) const;
};
