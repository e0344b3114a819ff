#pragma once
#include "platform/rtl/Rect.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <exception>

class QScrollArea;
class TPreviewPageBox;
class TVuskStatusBar;
class TVuskToolbar;
namespace ui {
class TCanvas;
}

namespace VuskPrinting {

class TVuskPrinter;

// The modal preview of the engine's running job: one or two rendered pages, zoom modes, paging,
// another printer and printing all pages or a range.
class TfrmPrintPreview : public QDialog {
public:
    enum TViewMode { vmFitPage = 0, vmTwoPages = 1, vmPageWidth = 2, vmActualSize = 3 };
    enum TButton { btnPrint = 0, btnOptions, btnActualSize, btnOnePage, btnTwoPages, btnPageWidth, btnPrevious,
                   btnNext, btnClose };
    static constexpr int LineStep = 38;

    TfrmPrintPreview(TVuskPrinter& engine, QWidget* owner);
    ~TfrmPrintPreview() override;

    // Shows the preview modally; a failure of the printer or the page drawing inside it closes
    // it and is raised here.
    void Execute();

    // The toolbar's action of that button id, as a click runs it.
    void VuskToolbar1ClickItem(QObject* sender, int index);
    void NextPage();
    void PreviousPage();
    // Page Down, Page Up and Escape; true when the key was one of them.
    bool FormKeyDown(int key);
    void imgPage1Click(TPreviewPageBox& box);
    void imgPage1DblClick(TPreviewPageBox& box);

    TVuskToolbar* VuskToolbar1;
    TVuskStatusBar* VuskStatusBar1;
    QScrollArea* panPreview;
    TPreviewPageBox* imgPage1;
    TPreviewPageBox* imgPage2;

    int SelectedPage = 0;
    int ViewMode = vmFitPage;
    int FirstShownPage = 0;
    int ShownPages = 1;
    std::array<QImage, 2> PageImages;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void LayoutToolbar();
    void ShowFirstPage();
    void RenderPageImage(int box);
    void ApplyViewMode();
    void LayoutPages();
    void UpdateStatus();
    void PrintPages();
    void ChangePrinter();
    // Brings the shown and selected pages within the job's page count after it changed.
    void KeepPagesInJob();
    void RepaintBoxes();
    void imgPage1Paint(TPreviewPageBox& box, QPainter& painter);
    void VuskToolbar1DrawItem(QObject* sender, int index, ui::TCanvas& canvas, rtl::TRect rect, unsigned state);
    void VuskToolbar1Paint(QWidget* sender);
    // Runs a handler; a failure is kept for Execute and closes the preview.
    template <typename Handler>
    void Guarded(Handler&& handler);

    TVuskPrinter& PrintEngine;
    const QImage* ShadowImage = nullptr;
    const QImage* GlyphImage = nullptr;
    QWidget* pnlPages;
    std::exception_ptr Failure;
    bool shown = false;
};

} // namespace VuskPrinting
