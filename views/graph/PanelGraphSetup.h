#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"
#include "views/graph/GraphLineSetup.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QScrollBar;
class QSlider;
class TVuskButton;
class TVuskComboBox;

// The line set-up panel (view 10010): colour, pen style and width, band opacity, the side of the
// vertical axis and its range for the selected line of a graph. Every change the operator makes
// is announced to the attached frame (WM_APP+402, 0x10001); the frame's own filling is not.
class TPanelGraphSetup : public QWidget, public IGraphLineSetup {
public:
    static constexpr std::int32_t ViewID = 10010;

    explicit TPanelGraphSetup(QObject* owner);
    ~TPanelGraphSetup() override;

    // The control whose window receives the change message; colour and pen start over.
    void Attach(QObject* control);
    void SetAutoScale(bool value);
    void SetOtherSide(bool value);
    void SetLineWidth(int value);
    void SetBandOpacity(int value);
    void SetAxisMax(double value);
    void SetAxisMin(double value);
    void SetLineColor(rtl::TColor value);
    void SetPenStyle(std::int32_t value);
    void RefreshTexts();

    void SetOwnerFrame(QObject* frame) override { Attach(frame); }
    void ShowSettings(const TGraphLineSettings& settings) override;
    TGraphLineSettings Settings() const override;

    bool AutoScale = false;
    rtl::TColor LineColor = 0;
    rtl::TColor CustomColor = 0;
    std::int32_t LineWidth = 1;
    QPointer<QObject> TargetWindow;
    double AxisMax = 0;
    double AxisMin = 0;
    std::int32_t BandOpacity = 0;
    std::int32_t PenStyle = 0;
    int UpdateCount = 0;
    bool OtherSide = false;

    TVuskComboBox* cboLineColor = nullptr;
    TVuskComboBox* cboLineStyle = nullptr;
    TVuskButton* btnColorDialog = nullptr;
    QSlider* tbLineWidth = nullptr;
    QCheckBox* chkOtherSide = nullptr;
    QCheckBox* chkAutoScale = nullptr;
    QLineEdit* edtAxisMin = nullptr;
    QLineEdit* edtAxisMax = nullptr;
    QScrollBar* sbBandOpacity = nullptr;

    // ---- handlers ----
    void btnColorDialogClick();
    void cboLineColorClick();
    void cboLineStyleClick();
    void tbLineWidthChange();
    void sbBandOpacityScroll();
    void chkOtherSideClick();
    void chkAutoScaleClick();
    void edtAxisChange(QObject* sender);
    static void HandleCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t parameter);

private:
    void CreateControls();
    void SendChange();
    void DrawColorItem(int index, const rtl::TRect& rect, unsigned state);
    void DrawStyleItem(int index, const rtl::TRect& rect, unsigned state);
    void SelectColorEntry();
    void SelectStyleEntry();
};
