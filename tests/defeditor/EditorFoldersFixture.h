#pragma once
#include "EditorTreeFixture.h"

#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "localdb/DeviceRecords.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/MessageTarget.h"

#include <QImage>
#include <QLabel>

// The editor window over the fixture definitions with a main window that hands it the explorer's
// root: its folders in the explorer, what a selected node shows and the versions it shows.
class EditorFoldersFixture : public EditorTreeFixture {
protected:
    void SetUp() override
    {
        EditorTreeFixture::SetUp();
        delete apps; // the window brings its own folders
        apps = nullptr;
        previousMain = sys::MainFormTarget();
        mainTarget = std::make_unique<sys::MessageTarget>([this](unsigned m, sys::WParam, sys::LParam) -> sys::LResult {
            return m == sys::WM_APP + 416 ? reinterpret_cast<sys::LResult>(static_cast<TBaseNode*>(tree->Root())) : 0;
        });
        sys::SetMainFormTarget(mainTarget.get());
        window = std::make_unique<TfrmAppSetup>(nullptr);
        window->resize(1100, 700);
    }
    void TearDown() override
    {
        window.reset();
        sys::SetMainFormTarget(previousMain);
        EditorTreeFixture::TearDown();
    }

    void Select(TBaseNode* node) { window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(node)); }
    TNodeDBApplication* AppNode(std::int32_t id) const
    {
        return dynamic_cast<TNodeDBApplication*>(FindNodeByKey(tree->Root(), id, 63));
    }
    TDefApplication* AddApp(std::int32_t applicationClass, const char* caption)
    {
        auto* app = new TDefApplication;
        app->Class = applicationClass;
        app->Caption = QString::fromUtf8(caption);
        EXPECT_TRUE(sysDB->Applications->AddItem(app));
        return app;
    }
    TBaseNode* GeneralAlarms() const
    {
        for (int i = 0; i < window->FRootApplications->Children->Count(); ++i)
            if (TBaseNode* child = window->FRootApplications->Children->GetNode(i); child->Kind == 68)
                return child;
        return nullptr;
    }
    // What a text cell of 60 x 17 drawn on white shows: the translation bar at its left edge, a
    // glyph at its right end.
    static bool Bar(const QImage& image) { return image.pixel(1, 8) == qRgb(255, 128, 128); }
    static bool Glyph(const QImage& image)
    {
        for (int x = 35; x < 60; ++x)
            for (int y = 3; y < 15; ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
    QStringList ChooserTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->mnuVersions->MenuItems().Count(); ++i)
            texts << window->mnuVersions->MenuItems().Strings(i);
        return texts;
    }
    QWidget* VisibleGrid() const
    {
        for (QWidget* grid : std::initializer_list<QWidget*>{window->grdAlarms, window->grdAppGroups, window->grdApplications,
                                                             window->grdDevices, window->grdParameters, window->grdUnits,
                                                             window->grdQuantities, window->grdColorValues,
                                                             window->grdNamedRefs, window->grdParCodes})
            if (!grid->isHidden())
                return grid;
        return nullptr;
    }
    static std::int32_t Setting(const char* name)
    {
        rtl::Variant value;
        if (!ReadFormSetting(TfrmAppSetup::ViewID, QString::fromLatin1(name), value))
            return -1;
        const std::int32_t* number = value.TryGet<std::int32_t>();
        return number ? *number : -2;
    }

    sys::MessageTarget* previousMain = nullptr;
    std::unique_ptr<sys::MessageTarget> mainTarget;
    std::unique_ptr<TfrmAppSetup> window;
};
