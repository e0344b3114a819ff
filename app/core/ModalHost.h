#pragma once
#include "app/core/HostedPanel.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QPushButton;
class TVuskButton;

// Turns a panel into a modal dialog: borrows the panel for its lifetime, sizes itself so the panel
// keeps its size inside white 8-pixel margins above a 42-pixel button bar, and gives it back (old
// parent, hidden, its own resize handler) when destroyed. Object name "frmModal".
class TfrmModal : public QDialog {
public:
    static constexpr int Margin = 8;
    static constexpr int ButtonBarHeight = 42;
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    using TButtonClick = std::function<void(QObject* sender, int& result)>;

    TfrmModal(QObject* owner, THostedPanel* control, const QString& okCaption = {},
              const QString& cancelCaption = {});
    ~TfrmModal() override;

    // Buttons fill the bar from right to left; the first one hides OK and Cancel.
    TVuskButton* AddButton(const QString& caption, std::function<void(QObject* sender)> onClick);
    // The button hands `result` to the form: a non-zero one ends the dialog.
    TVuskButton* AddResultButton(const QString& caption, int result);

    void ClientResize(QWidget* sender);
    // What opened the dialog: its parent is the main form, whoever opened it.
    QObject* Owner() const { return FOwner; }

    QWidget* FFocusControl = nullptr;
    bool FCloseOnEscape = false;
    TButtonClick OnButtonClick;

    QWidget* panButtons = nullptr;
    QWidget* panClientArea = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void reject() override;

private:
    void cmdOKClick(QPushButton* sender);
    QPushButton* NewBarButton(const QString& caption);
    TVuskButton* NewAddedButton(const QString& caption);
    void LayoutAreas();
    // Without the fixed-size hint, or with a size grip, the user may resize the dialog.
    bool KeepsItsSize() const;

    QFrame* bevel = nullptr;
    QPointer<THostedPanel> FHostedControl;
    QPointer<QObject> FOwner;
    QPointer<QWidget> FSavedParent;
    THostedPanel::TResizeEvent FSavedOnResize;
    int FNextButtonRight = 0;
};
