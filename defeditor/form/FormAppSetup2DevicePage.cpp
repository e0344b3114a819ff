// The device version page: the version's capabilities, its flash banks and its manual pages with
// the preview of the selected page's picture. What the database refuses is put back and said.
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/PicturePreviews.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/OpenFileDialog.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <bitset>
#include <exception>

namespace {
namespace devicepage {

// Handles edits on the device version page, where the version's capability bits decide which of
// the two grids is enabled: bit 0 the flash banks, bit 3 the manual pages. Cell edits change the
// row objects in place. Capability ticks, chosen pictures and moved pages go to the database at
// once, and each of these paths restores the earlier state when the store refuses. A picture is
// stored before its page row refers to it, so a path that gives up after storing must release it
// again.
constexpr int CapabilityCount = 9;
constexpr int FlashableBit = 0;
constexpr int ManualPagesBit = 3;
constexpr int StartColumn = 1;
constexpr int EndColumn = 2;
constexpr int PageColumn = 1;
constexpr int PictureColumn = 2;
constexpr int LabelColumn = 100;
constexpr int SecondLabelColumn = 101;

constexpr std::int32_t CapabilitiesRefusedText = 98650;
constexpr std::int32_t BanksFullText = 98651;
constexpr std::int32_t PicturesText = 98652;
constexpr std::int32_t PictureUnreadableText = 98653;
constexpr std::int32_t PictureRefusedText = 98654;
constexpr std::int32_t PageOrderRefusedText = 98655;
constexpr std::int32_t ChoosePictureText = 98657;

// The typed number, or `fallback` when the text is none.
std::int32_t NumberOr(const QString& text, std::int32_t fallback)
{
    std::int32_t value = 0;
    return rtl::TryStrToInt(text, value) ? value : fallback;
}

// Every picture format this system reads, as one open-file filter.
QString PictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // The part before the bar is the shown name, the part after it the patterns. With png and jpg
    // supported, the filter ends in "|*.png *.jpg".
    return CoreText(PicturesText) + QStringLiteral("|") + patterns.join(QLatin1Char(' '));
}

} // namespace devicepage
} // namespace

void TfrmAppSetup::WireDeviceHandlers()
{
    WireDeviceGrid();
    WireDevicePage();
    WireDetailSelectors();
}

void TfrmAppSetup::WireDevicePage()
{
    lstDeviceCapabilities->OnClickCheck =
        ui::TControlNotifyEvent(this, &TfrmAppSetup::lstDeviceCapabilitiesClickCheck);
    grdFlashBanks->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdFlashBanksGetBoundText);
    grdFlashBanks->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdFlashBanksSetBoundEditText);
    grdFlashBanks->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdFlashBanksCanEdit);
    grdFlashBanks->OnEditInsert = TVuskDrawGrid::TEditInsertEvent2(this, &TfrmAppSetup::grdFlashBanksEditInsert);
    grdDeviceManPages->OnGetBoundText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdDeviceManPagesGetBoundText);
    grdDeviceManPages->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdDeviceManPagesSetBoundEditText);
    grdDeviceManPages->OnCanEdit = TVuskDrawGrid::TCanEditEvent(this, &TfrmAppSetup::grdDeviceManPagesCanEdit);
    grdDeviceManPages->OnEditButtonClick =
        TVuskDrawGrid::TBoundNotifyEvent(this, &TfrmAppSetup::grdDeviceManPagesEditButtonClick);
    grdDeviceManPages->OnSelectCell = ui::TSelectCellEvent(this, &TfrmAppSetup::grdDeviceManPagesSelectCell);
    grdDeviceManPages->OnRowMoved = ui::TMovedEvent(this, &TfrmAppSetup::grdDeviceManPagesRowMoved);
}

bool TfrmAppSetup::DefinitionsReadOnly() const
{
    // A missing SysDB counts as read-only, so the editing checks that ask here refuse without
    // touching it. Either read-only flag is enough.
    return !SysDB || SysDB->ReadOnly || (SysDB->Database && SysDB->Database->ReadOnly);
}

void TfrmAppSetup::lstDeviceCapabilitiesClickCheck(QWidget*)
{
    using namespace devicepage;
    TDeviceVersionRecord* version = FCurrentDeviceVersion;
    if (!FCurrentDevice || !version)
        return;
    std::bitset<CapabilityCount> chosen;
    // Box i stands for bit i, and the loop stops at the shorter of the nine bits and the boxes
    // shown.
    for (int i = 0; i < CapabilityCount && i < lstDeviceCapabilities->ShownCount(); ++i)
        chosen.set(static_cast<std::size_t>(i), lstDeviceCapabilities->Checked(i));
    const std::bitset<CapabilityCount> stored = version->Capabilities;
    const rtl::TDateTime modified = version->Modified;
    version->Capabilities = chosen;
    if (!SysDB->DeviceVersions->SaveItem(version)) {
        // The version keeps what the database holds, and so do the boxes.
        version->Capabilities = stored;
        // The stamp goes back together with the bits, so a refused save does not leave the version
        // looking changed.
        version->Modified = modified;
        for (int i = 0; i < CapabilityCount && i < lstDeviceCapabilities->ShownCount(); ++i)
            lstDeviceCapabilities->SetChecked(i, stored.test(static_cast<std::size_t>(i)));
        ShowMessageText(CoreText(CapabilitiesRefusedText));
    }
    // Read from the version rather than from the ticks: after a refusal the grids follow the
    // restored bits.
    grdFlashBanks->setEnabled(version->Capabilities.test(FlashableBit));
    grdDeviceManPages->setEnabled(version->Capabilities.test(ManualPagesBit));
}

void TfrmAppSetup::grdFlashBanksGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    using namespace devicepage;
    auto* bank = static_cast<TFlashBankRow*>(ptr);
    if (!bank || !column)
        return;
    if (column->ColumnID == StartColumn)
        value = FlashAddressText(bank->Start);
    else if (column->ColumnID == EndColumn)
        value = FlashAddressText(bank->End);
}

void TfrmAppSetup::grdFlashBanksSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    using namespace devicepage;
    auto* bank = static_cast<TFlashBankRow*>(ptr);
    if (!bank || !column)
        return;
    // Any other column yields a null pointer and the typed value is dropped.
    std::uint32_t* address = column->ColumnID == StartColumn ? &bank->Start
                             : column->ColumnID == EndColumn ? &bank->End
                                                             : nullptr;
    // Text that is no number keeps the old address. The casts carry all 32 bits both ways:
    // 0xFFFFFFFF goes in as -1 and comes back unchanged.
    if (address)
        *address = static_cast<std::uint32_t>(NumberOr(value, static_cast<std::int32_t>(*address)));
}

void TfrmAppSetup::grdFlashBanksCanEdit(QWidget*, TVuskColumn*, void* ptr, bool& allow)
{
    // This handler can withdraw permission but does not grant it; otherwise the grid's own answer
    // stands.
    if (!ptr || DefinitionsReadOnly())
        allow = false;
}

void TfrmAppSetup::grdFlashBanksEditInsert(QWidget*, bool append, bool& canInsert)
{
    using namespace devicepage;
    // Row() counts the fixed header rows, the list does not. With one fixed row, grid row 3 is
    // list index 2.
    canInsert = FFlashBanksInfoList->NewItem(append, grdFlashBanks->Row() - grdFlashBanks->FixedRows());
    // The message is limited to a full list; a refusal for another reason stays silent.
    if (!canInsert && FFlashBanksInfoList->Count() >= TFlashBanksInfoList::MaxBanks)
        ShowMessageText(CoreText(BanksFullText).arg(TFlashBanksInfoList::MaxBanks));
}

void TfrmAppSetup::grdDeviceManPagesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    using namespace devicepage;
    auto* page = static_cast<TManPageRow*>(ptr);
    if (!page || !column)
        return;
    // A picture column without an image matches no branch, so its value stays as it came in.
    if (column->ColumnID == PageColumn)
        value = QString::number(page->PageID);
    else if (column->ColumnID == PictureColumn && page->ImageID != 0)
        value = QStringLiteral("[Image]");
    // A label without a text of the shown language still shows the text the page keeps.
    else if (column->ColumnID == LabelColumn)
        value = page->Label.isEmpty() ? page->Text : page->Label;
    else if (column->ColumnID == SecondLabelColumn)
        value = page->LabelSec;
}

void TfrmAppSetup::grdDeviceManPagesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    using namespace devicepage;
    auto* page = static_cast<TManPageRow*>(ptr);
    // The page number is the one value stored here; the picture comes in through the cell's
    // button. Text that is no number keeps the old PageID.
    if (page && column && column->ColumnID == PageColumn)
        page->PageID = NumberOr(value, page->PageID);
}

void TfrmAppSetup::grdDeviceManPagesCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    using namespace devicepage;
    const int id = column ? column->ColumnID : 0;
    // The label columns 100 and 101 show text but take no input; the columns from 2000 to 2999 do.
    const bool editable = id == PageColumn || id == PictureColumn || (id >= 2000 && id <= 2999);
    if (!ptr || DefinitionsReadOnly() || !editable)
        allow = false;
}

void TfrmAppSetup::grdDeviceManPagesEditButtonClick(QWidget*, TVuskColumn* column, void* ptr)
{
    using namespace devicepage;
    auto* page = static_cast<TManPageRow*>(ptr);
    if (!page || !column || column->ColumnID != PictureColumn)
        return;
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    sys::OpenFileRequest request;
    request.Title = CoreText(ChoosePictureText);
    request.Filter = PictureFilter();
    QString file;
    if (!dialog || !dialog->Execute(request, file))
        return;
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowErrorBox(CoreText(PictureUnreadableText).arg(file, reader.errorString()));
        return;
    }
    // The picture is stretched to the preview's exact size, without regard to its proportions. The
    // full-size picture is what gets encoded below.
    const QPixmap preview = QPixmap::fromImage(
        picture.scaled(imgManualPage->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The new picture is on show before it is stored, so both failure paths below call
    // ShowManualPagePicture with the page's old ImageID to put the former one back.
    imgManualPage->setPixmap(preview);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    std::int32_t imageID = 0;
    // Whatever format was read, PNG bytes are stored. If encoding fails, the short circuit below
    // skips StoreImage.
    bool stored = picture.save(&buffer, "PNG");
    try {
        // A false result and an exception are treated alike, so the page row is left untouched in
        // both cases.
        stored = stored && SysDB->StoreImage(imageID, png);
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        ShowManualPagePicture(page->ImageID);
        ShowErrorBox(CoreText(PictureRefusedText));
        return;
    }
    // The button can be pressed while the grid is just browsing, so an edit is started to receive
    // the new image ID.
    if (grdDeviceManPages->EditState() == BrowseState)
        grdDeviceManPages->SetEditState(EditState);
    // The state is tested again because the grid may have stayed in browse mode. By now the image
    // is in the database with no page referring to it.
    if (grdDeviceManPages->EditState() == BrowseState) {
        // No edit takes the picture: it would belong to nobody.
        SysDB->ReleaseImage(imageID);
        ShowManualPagePicture(page->ImageID);
        return;
    }
    // Bytes and preview are kept under the new ID, ready for when this page's picture is shown
    // again.
    FPicturePreviews->Keep(imageID, png, preview);
    page->ImageID = imageID;
    // The row object was changed behind the editor's back, so the grid must be told there is
    // something to post.
    grdDeviceManPages->SetRowModified(true);
    grdDeviceManPages->InvalidateRow(grdDeviceManPages->Row());
}

void TfrmAppSetup::grdDeviceManPagesSelectCell(QWidget*, int, int row, bool&)
{
    // The row comes from the event because Row() may still name the row being left. A row without
    // a page leaves the preview as it is.
    if (auto* page = static_cast<TManPageRow*>(grdDeviceManPages->GetRowObject(row)))
        ShowManualPagePicture(page->ImageID);
}

void TfrmAppSetup::ShowSelectedPagePicture()
{
    const auto* page = static_cast<const TManPageRow*>(grdDeviceManPages->GetRowObject(grdDeviceManPages->Row()));
    // Works from the grid's current row, and passes 0 when that row holds no page.
    ShowManualPagePicture(page ? page->ImageID : 0);
}

void TfrmAppSetup::ShowManualPagePicture(std::int32_t imageID)
{
    QByteArray png;
    // A failed load and an unreadable picture both fall through to the clear below, so the preview
    // does not keep showing another page's picture.
    if (SysDB->LoadImage(imageID, png)) {
        // The preview stretches the picture over itself: read straight to that size.
        const QPixmap preview = FPicturePreviews->Preview(imageID, png, imgManualPage->size());
        if (!preview.isNull()) {
            imgManualPage->setPixmap(preview);
            return;
        }
    }
    imgManualPage->clear();
}

void TfrmAppSetup::grdDeviceManPagesRowMoved(QWidget*, int, int)
{
    // The rows already stand in their new order when this runs. If the store fails, loading the
    // same version again discards that order.
    if (FDeviceManPagesInfoList->StorePages())
        return;
    // The pages show the order the version keeps.
    FDeviceManPagesInfoList->Load(FDeviceManPagesInfoList->Version);
    grdDeviceManPages->InvalidateGrid();
    ShowMessageText(CoreText(devicepage::PageOrderRefusedText));
}
