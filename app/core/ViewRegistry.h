#pragma once
#include "platform/sys/MessageTarget.h"

#include <QPointer>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TVuskClient;

class QObject;
class QPainter;
class TBaseListItem;
class TBaseViewInfoItem;
class TScadaConnection;
class TTaskItems;

// The view query: a view tells which view it is and what it offers (wParam: the record's
// address). A non-zero result marks an answer.
constexpr unsigned WM_VIEW_QUERY = sys::WM_APP + 500;
// The view id a new view was opened under (wParam: the address of the id).
constexpr unsigned WM_VIEW_ID = sys::WM_APP + 501;

// What a view or report hands the print engine for a job: the callbacks that count its content
// pages and draw one of them (the cover page not counted). OnJobEnd may be left empty.
struct TPrintSource {
    std::function<void()> OnJobEnd;
    std::function<void(int page, QPainter& canvas)> OnDrawPage;
    // The printer's printable area in mm; sources that paginate by the content rectangle ignore it.
    std::function<int(int printableWidthMm, int printableHeightMm, QPainter& canvas)> OnGetPageCount;
    std::function<void()> OnJobBegin;
};

// Cleared by the asker before every query; the answering view fills what applies to it.
struct TViewQueryInfo {
    std::int32_t ViewID = 0;
    TScadaConnection* Session = nullptr;
    std::uint8_t ExplorerFlag = 0;
    std::bitset<256> ExplorerKinds; // empty: the explorer's default kinds
    TBaseViewInfoItem* InfoItem = nullptr;
    bool ShowMenuBarItem = false;
    TPrintSource* PrintSource = nullptr; // supplied by an asker that prints
    TTaskItems* TaskItems = nullptr;     // supplied by an asker with a task box
};

// A view class: how to make one and whether it is a form (only forms are shown by number).
struct TViewClass {
    std::function<QObject*(QObject* owner)> Create;
    bool IsForm = false;
    explicit operator bool() const { return static_cast<bool>(Create); }
};

// A control application that exists once per process.
class IViewerSingleton {
public:
    virtual ~IViewerSingleton() = default;
    // Runs the application for the server of that session (null: none chosen).
    virtual void Execute(TVuskClient* session) = 0;
};
using TSingletonClass = std::function<std::unique_ptr<IViewerSingleton>()>;

// One registry entry; singletons are stored under their id + 20000.
class TViewerObjectDef {
public:
    std::int32_t ID = 0;
    TViewClass ViewClass;
    TSingletonClass SingletonClass;
    std::int32_t CaptionTextID = 0;
    QString Glyph;
    // The view most recently made for this entry; reads null once that view is destroyed.
    QPointer<QObject> Instance;
    std::int32_t TreeImageIndex = 0;
    TViewClass WizardPage;
    std::int32_t WizardNameTextID = 0;
    std::int32_t WizardHintTextID = 0;
    QString WizardGlyph;

private:
    friend IViewerSingleton* GetViewerSingleton(std::int32_t id);
    friend void FreeViewerSingleton(std::int32_t id);
    std::unique_ptr<IViewerSingleton> singleton; // lives as long as the list
};

constexpr std::int32_t SingletonIdOffset = 20000;

// The registry: entries in id order, never removed. One per process, made on first use.
class TDefinitionsList {
public:
    TViewerObjectDef* Find(std::int32_t id) const;
    TViewerObjectDef& FindOrAdd(std::int32_t id);
    // Entries in id order.
    std::vector<TViewerObjectDef*> Entries() const;

private:
    std::vector<std::unique_ptr<TViewerObjectDef>> items; // sorted by ID
};

TDefinitionsList& GetDefinitionsList();
// A second registration of an id replaces the class and keeps the texts.
TViewerObjectDef& RegisterViewerObject(std::int32_t id, TViewClass viewClass);
TViewerObjectDef& RegisterViewerSingleton(std::int32_t id, TSingletonClass singletonClass);
TViewerObjectDef* FindViewerObjectDef(std::int32_t id);
// Whether a view of that id can be made: for callers that look for an optional class and have a
// fallback, so that asking is no fault to report.
bool HasViewerClass(std::int32_t id);

// A new view of that id owned by `owner`; null without owner or entry. A known id without a class
// is said to the user and logged, and gives null. A constructor's exception reaches the caller
// and leaves `Instance` as it was.
QObject* CreateViewerForm(std::int32_t id, QObject* owner);
// The open MDI child answering to the id, else a new form of it (told its id); null for an
// unknown id and for frames.
QObject* ShowViewerForm(std::int32_t id);
// The one instance of the singleton `id`, made on first use; null when none is registered (a
// known application without its class is said and logged).
IViewerSingleton* GetViewerSingleton(std::int32_t id);
// Frees the singleton `id` when one was made; the next `GetViewerSingleton` makes a new one.
void FreeViewerSingleton(std::int32_t id);
// Frees every singleton made. The main window calls it as it goes: the applications' tiles use
// the program's shared fonts and the servers' sessions, which go with the window.
void FreeViewerSingletons();

// One line of the wizard for new forms.
struct TWizardListLine {
    std::int32_t ViewID = 0;
    QString Caption;
    QString Glyph; // 20 x 20 resource image
    QString Description;
    TViewClass Page;
};
std::vector<TWizardListLine> WizardListLines();
// The explorer glyph of a tree image index, or empty.
QString TreeImageGlyph(std::int32_t treeImageIndex);

// Base of the views' information objects.
class TBaseViewInfoItem {
public:
    explicit TBaseViewInfoItem(QObject* owner) : FOwner(owner) {}
    virtual ~TBaseViewInfoItem();
    TBaseViewInfoItem(const TBaseViewInfoItem&) = delete;
    TBaseViewInfoItem& operator=(const TBaseViewInfoItem&) = delete;

    // Holds one reference to the item; `ItemChanged` follows a replacement by a non-null item.
    void SetItem(TBaseListItem* item);
    TBaseListItem* Item() const { return FItem; }
    virtual void ItemChanged() {}

    QObject* FOwner = nullptr;
    QString FName;

private:
    TBaseListItem* FItem = nullptr;
};
