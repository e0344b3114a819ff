#pragma once
#include "app/core/PopupMessages.h"
#include "controls/VuskButton.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/VuskTreeView.h"
#include "reports/wizards/FormWizard2005.h"
#include "tests/app/RecordFixtures.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <deque>
#include <functional>

// A server online with its user-forms and reports hosts in the explorer; the explorer's "new"
// commands open the wizards as the operator opens them, and a script acts in the wizard shown.
class WizardRecordFixture : public RecordFixture {
protected:
    TNodeHost* Start(std::int32_t hostNumber)
    {
        SetTables({RecordNode(100, 0, 9, 100), RecordNode(120, 0, 9, 120)});
        node = StartServer();
        TNodeHost* host = AddHost(node, hostNumber);
        PlaceRecords(host);
        tree->show();
        node->Item->setExpanded(true);
        return host;
    }
    // Runs `act` in the next wizard shown that no earlier act took; a wizard still open after its
    // act, or shown with no act left (a report opening after it was made), is cancelled.
    void WhenWizardShows(std::function<void(TfrmWizard2005&)> act)
    {
        acts.push_back(std::move(act));
        if (driver)
            return;
        driver = new QTimer(tree.get());
        driver->setInterval(10);
        QObject::connect(driver, &QTimer::timeout, tree.get(), [this] {
            auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            if (!acts.empty()) {
                const std::function<void(TfrmWizard2005&)> next = std::move(acts.front());
                acts.pop_front();
                next(*wizard);
            }
            if (wizard->isVisible())
                wizard->cmdCancel->click();
        });
        driver->start();
    }
    // The explorer's "new" command of that kind on the host; the node made, or null.
    TBaseNode* New(TNodeHost* host, std::int32_t kind)
    {
        const int before = host->Children->Count();
        QAction item;
        item.setProperty("GroupIndex", kind);
        QTimer::singleShot(0, tree.get(), [&] {
            tree->PopupMenu()->close();
            tree->NewNodeClick(&item);
        });
        tree->DoContextPopup(tree->visualItemRect(host->Item).center());
        return host->Children->Count() > before ? host->Children->GetNode(host->Children->Count() - 1) : nullptr;
    }
    // A child string of a record the server keeps; empty when there is none.
    QString ServerRecordText(std::uint16_t table, std::uint32_t id, std::uint16_t child)
    {
        if (std::optional<fake::TreeNode> record = ServerRecord(table, id))
            for (const fake::TreeNode& node : record->children)
                if (node.id == child)
                    return QString::fromUtf8(node.payload).remove(QChar(0));
        return {};
    }

    static QStringList PopupTexts()
    {
        QStringList texts;
        if (TPopupMsgPanel* strip = PopupStrip())
            for (const auto& message : strip->Messages())
                texts << message->Text;
        return texts;
    }

    TNodeServer* node = nullptr;
    std::deque<std::function<void(TfrmWizard2005&)>> acts;
    QTimer* driver = nullptr;
};
