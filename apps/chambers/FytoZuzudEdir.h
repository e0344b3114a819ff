#pragma once
#include "apps/chambers/FytoBaseControl.h"
#include "model/ParValue3.h"
#include "platform/rtl/Color.h"

#include <QString>
#include <functional>
#include <cstdint>

class QAction;
class QMenu;
class TRemoteGdiImageObject;
class TImplScadaGroupItem;
class TNotificationList;
class TZuzudEdirDidevoru;
namespace BrakvelControls {
class TBrakvelParLabel;
}
namespace bkv::controls {
class TBrakvelImage;
class TBrakvelLabel;
class TButton;
} // namespace bkv::controls
namespace rtl {
class TObject;
}

// The tile of one climate chamber: a header with up to three alarm count buttons, up to four
// value labels, the operator's note, a logo and the chamber's caption on a rounded background in
// the chamber's state colour. Values come from the groups of the chamber's terminal; the tile
// follows the session's alarms and the chamber's settings kept on the server.
class TFytoZuzudEdir : public TFytoBaseControl {
public:
    static constexpr std::int32_t TileKind = 99;
    static constexpr std::uint32_t ChamberDefinition = 462;
    static constexpr std::uint32_t LightDefinition = 941;
    static constexpr std::uint32_t WaterDefinition = 471;
    static constexpr std::uint32_t StrategyDefinition = 258;
    // State colours.
    static constexpr rtl::TColor Silver = 0xC0C0C0;
    static constexpr rtl::TColor Orange = 0x0080FF;
    static constexpr rtl::TColor Red = 0x0000FF;
    static constexpr rtl::TColor Green = 0x1FC092;
    // The settings object of the server's settings list that holds the chambers' settings.
    static constexpr std::uint16_t SettingsObject = 2;

    TFytoZuzudEdir(TScadaAppDidevoru* app, std::int32_t terminalId, TVuskClient* session, TZuzudEdirDidevoru* impl);
    ~TFytoZuzudEdir() override;

    BrakvelControls::TBrakvelControl* Header = nullptr;
    bkv::controls::TButton* RedButton = nullptr;
    bkv::controls::TButton* YellowButton = nullptr;
    bkv::controls::TButton* CyanButton = nullptr;
    bool NoKind5Alarm = true;
    rtl::TColor StateColor = 0;
    bkv::controls::TBrakvelImage* ImageControl = nullptr;
    std::int32_t LogoID = 0;
    std::uint16_t SettingsRetries = 0;
    std::int32_t Instance = -1;
    BrakvelControls::TBrakvelParLabel* FirstValue = nullptr;
    BrakvelControls::TBrakvelParLabel* SecondValue = nullptr;
    bkv::controls::TBrakvelLabel* NoteLabel = nullptr;
    BrakvelControls::TBrakvelParLabel* FourthValue = nullptr;
    BrakvelControls::TBrakvelParLabel* ThirdValue = nullptr;
    bkv::controls::TBrakvelLabel* CaptionLabel = nullptr;
    QMenu* Menu = nullptr;
    std::int32_t GroupID = -1;
    std::int32_t TerminalID = 0;
    std::int32_t ChamberNumber = 0;
    std::int32_t LinkNumber = 0;
    TZuzudEdirDidevoru* Implementation = nullptr;
    std::int32_t OrderingCache = 0;
    TRemoteGdiImageObject* RemoteImage = nullptr; // owned

    // ---- framework and tile operations ----
    void Realign() override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void DblClick() override;
    void SetShown(bool shown) override;
    void Build(BrakvelControls::TBrakvelControl* parent) override;
    void ReloadSettings() override;
    void Refresh() override;

    // Whether `Build` made the children; it waits while the chamber's values have not come in.
    bool IsBuilt() const { return FirstValue != nullptr; }
    QString GetChamberKey() const;
    // The site of the chamber's terminal, looked up once it is known.
    std::int32_t SiteID();
    rtl::TColor GetStateColor();
    // Whether the session vouches for the values (its link brings them whole).
    bool ValuesCurrent() const;
    bool IsFirstValueShown(std::int32_t instance);
    bool IsSecondValueShown(std::int32_t instance);
    bool IsThirdValueShown(std::int32_t instance);
    void AdjustLayout();
    // Follows the user's level: the tile needs level 10, editing the note 20.
    void UpdateRights();
    // The name of a chamber setting: 0 image, 1 note, 3 hidden; other kinds leave the text as it was.
    void GetSettingKey(int kind, QString& key) const;
    void SetLogo(std::int32_t id);
    void OpenCellClick(rtl::TObject* sender = nullptr);
    // ---- menu commands ----
    void PopupMenuPopup();
    void OpenInDesktopClick();
    void HideCellClick();
    void ShowAllCellsClick();
    // Logo id `tag` (0 or below) chosen from the built-in pictures.
    void ImageItemClick(std::int32_t tag);
    // A picture file chosen and uploaded as the chamber's server image.
    void OtherImageClick();
    QAction* FindMenuItem(std::int32_t tag) const;
    void InvalidateImage();

    // ---- observers and handlers ----
    void OnAlarmsChanged(TNotificationList* list);
    void OnSettingsChanged(TNotificationList* list);
    void AlarmButtonClick(rtl::TObject* sender);
    void NoteEdited(rtl::TObject* sender);

private:
    TImplScadaGroupItem* OwnGroup() const;
    TImplScadaGroupItem* RelatedGroup(std::uint32_t definition, std::int32_t instance) const;
    bkv::parvalue::TParValue3 RelatedValue(std::uint32_t definition, std::uint32_t parID, std::int32_t instance) const;
    std::int32_t InstanceByLink(std::uint32_t definition, std::uint32_t parID) const;
    bkv::controls::TButton* MakeAlarmButton(rtl::TColor color);
    BrakvelControls::TBrakvelParLabel* MakeValueLabel(std::int32_t parID, std::int32_t instance,
                                                      std::uint32_t definition);
    void AddSpacer(std::int32_t height);
    void ApplyHidden(bool hidden);
    void ApplyNoteColor();
    void CreateImageControl(std::int32_t id);
    void BuildMenu();
    QAction* AddMenuItem(QMenu* menu, std::int32_t textID, std::int32_t tag, std::function<void()> click);
    QAction* MakeOpenInDesktopItem();
    bool Built() const { return IsBuilt(); }
    bool ValuesArrived() const;
    bool observing = false;
};
