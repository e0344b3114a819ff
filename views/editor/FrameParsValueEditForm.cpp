// The frame's form: every control of every kind of value editor at its design place, hidden
// where the design hides it; the layout shows what the typedef class needs.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/HostedPanel.h"
#include "app/mainwindow/PaintBox.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimeEdit>

namespace {
// Creates a control at a fixed place inside its parent, which then owns it and deletes it.
// Controls start hidden unless told otherwise; one marked visible still appears only when its
// parents are shown.
template <class T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height, bool visible = false)
{
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    control->setVisible(visible);
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int tag, int left, int top, int width,
                  int height, bool visible = false)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, height, visible);
    label->setText(caption);
    // A tag of 0 means that the label has none. Other numbers are kept in the "Tag" property next
    // to the design caption, which starts with an asterisk.
    if (tag > 0)
        label->setProperty("Tag", tag);
    return label;
}

// A label whose text decides its width, as the form's auto-sized labels do.
void AutoSize(QLabel* label)
{
    label->adjustSize();
}

QFont ArialFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    // The size is in pixels and not in points, because the controls have fixed pixel sizes and a
    // font that grew with the screen resolution would no longer fit them.
    font.setPixelSize(pixels);
    return font;
}
} // namespace

// The order is fixed: the value controls need panValue as their parent, and the handlers need all
// controls to exist. Connecting last also means that texts and settings made during creation do
// not run the value checks.
void TfrmParsValueEdit::CreateControls()
{
    setObjectName(QStringLiteral("frmParsValueEdit"));
    resize(FrameWidth, FrameHeight);
    panClient = Make<QWidget>(this, "panClient", 0, 0, FrameWidth, FrameHeight, true);
    CreateEditorPanels();
    CreateValueControls();
    ConnectHandlers();
}

void TfrmParsValueEdit::CreateEditorPanels()
{
    // Stays hidden after creation, and everything inside it with it, whatever the visible flags of
    // the inner controls say.
    panEditor = Make<THostedPanel>(this, "panEditor", 32, 88, 673, 281);
    panEditor->setFrameShape(QFrame::Box);
    // A plain widget does not paint its window colour by itself; without this the white palette
    // set below would have no effect inside the panel.
    panEditor->setAutoFillBackground(true);
    QPalette white = panEditor->palette();
    white.setColor(QPalette::Window, Qt::white);
    panEditor->setPalette(white);

    // Placed at the corner of panEditor. The enumeration chooser takes over coordinates from this
    // panel unchanged, so moving the panel would shift the chooser away from the quantity box.
    panValue = Make<QWidget>(panEditor, "panValue", 0, 0, 671, 132, true);

    panUserSelector = Make<QWidget>(panEditor, "panUserSelector", 0, 97, 234, 22);
    LabUser = MakeLabel(panUserSelector, "LabUser", QStringLiteral("*Ik ben:"), 164, 0, 5, 28, 13, true);
    AutoSize(LabUser);
    cboUsers = Make<TVuskComboBox>(panUserSelector, "cboUsers", 57, 0, 177, 22, true);

    panConfigAlert = Make<QWidget>(panEditor, "panConfigAlert", 0, 0, 671, 41);
    Shape1 = Make<QFrame>(panConfigAlert, "Shape1", 16, 4, 315, 31, true);
    // The selector names the object, so the yellow box with its border is not inherited by other
    // frames. Labels are frames as well and would otherwise be caught by a plain QFrame rule.
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #EFF40B; border: 1px solid black;"
                                         " border-radius: 8px; }"));
    Label1 = MakeLabel(panConfigAlert, "Label1", QStringLiteral("* Attention! Config is not valid!"),
                       ConfigAlertTextID, 65, 12, 176, 16, true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    Label1->setFont(tahoma);
    // The label lies within the area of Shape1 and is its sibling, not its child, so it must be
    // above it in the stacking order to be readable.
    Label1->raise();

    // Created at the same corner as panValue and later, hence above it. The two can be read
    // together only after one of them has been moved.
    panReason = Make<QWidget>(panEditor, "panReason", 0, 0, 671, 129, true);
    labReason = MakeLabel(panReason, "labReason", QStringLiteral("*Reden"), 2415, 0, 0, 60, 13, true);
    txtReason = Make<QPlainTextEdit>(panReason, "txtReason", 0, 15, 345, 66, true);
    txtReason->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnMaakStrategy = Make<QPushButton>(panReason, "btnMaakStrategy", 0, 88, 99, 25);
    btnMaakStrategy->setText(QStringLiteral("*Maak Strategie"));
    btnMaakStrategy->setProperty("Tag", 2427);

    // Takes the right part of the editor: 352 plus 321 gives 673, the full width of panEditor. The
    // panels created before it are wider than 352 and reach under it.
    panHistory = Make<QWidget>(panEditor, "panHistory", 352, 0, 321, 241, true);
    boxHistory = Make<TPaintBox>(panHistory, "boxHistory", 0, 0, 321, 241, true);
    boxHistory->OnPaint = [this](QPainter& painter) { boxHistoryPaint(painter); };
    // Covers the right edge of the paint box, from 303 to 320, and is created after it so that it
    // lies on top. What is drawn in the box should stay left of 303 while the bar is visible.
    ScrollBar1 = Make<QScrollBar>(panHistory, "ScrollBar1", 303, 1, 17, 239, true);
    ScrollBar1->setOrientation(Qt::Vertical);
    ScrollBar1->setPageStep(0);
    // This connection is made here and not in ConnectHandlers, after the page step is set.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });

    // A child of panEditor and not of panValue, so it can be raised above the whole value panel
    // when it covers the quantity box.
    cboEnums = Make<TVuskComboBox>(panEditor, "cboEnums", 296, 104, 75, 22);
    cboEnums->setFont(ArialFont(11));
}

// Many of these controls share a place: cboValue, txtTime, lstBinairy and cboIOBoard01 all start
// at 66, 8. They belong to different editors, so a layout has to hide one before it shows another.
void TfrmParsValueEdit::CreateValueControls()
{
    QWidget* p = panValue;
    labWaarde = MakeLabel(p, "labWaarde", QStringLiteral("*Waarde:"), 2414, 0, 10, 48, 13);
    labUnit = MakeLabel(p, "labUnit", QString(), 0, 152, 8, 3, 13);
    labMinMax = MakeLabel(p, "labMinMax", QString(), 0, 288, 8, 3, 13, true);
    labMinMaxValue = MakeLabel(p, "labMinMaxValue", QString(), 0, 124, 8, 76, 13, true);
    // The value ends at its right edge, at 200, so numbers of different lengths line up there;
    // labMinMax is aligned the other way.
    labMinMaxValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    labMinMax->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labIOIndex = MakeLabel(p, "labIOIndex", QStringLiteral("*Index: "), 10304, 0, 72, 38, 13);
    labMessage = MakeLabel(p, "labMessage", QString(), 0, 8, 24, 56, 13, true);
    labDay = MakeLabel(p, "labDay", QStringLiteral("*Dagen"), 2429, 65, 0, 19, 13);
    labHour = MakeLabel(p, "labHour", QStringLiteral("*Uren"), 2430, 100, 0, 17, 13);
    labMinute = MakeLabel(p, "labMinute", QStringLiteral("*Min."), 2431, 135, 0, 20, 13);
    labSeconds = MakeLabel(p, "labSeconds", QStringLiteral("*Sec."), 2432, 170, 0, 21, 13);
    // The duration fields stand 35 pixels apart: their captions take the pickers' small font, or
    // "Dagen" runs into "Uren".
    for (QLabel* label : {labDay, labHour, labMinute, labSeconds})
        label->setFont(ArialFont(11));
    labScadaGroup = MakeLabel(p, "labScadaGroup", QStringLiteral("*Scadagroep"), 2435, 0, 22, 58, 13);
    labParameter = MakeLabel(p, "labParameter", QStringLiteral("*Parameter"), 2434, 0, 48, 50, 13);
    // The picker labels share the pickers' small font so that their texts end before the boxes.
    for (QLabel* label : {labScadaGroup, labParameter}) {
        label->setFont(ArialFont(11));
        // The width of 64 ends the text just before the boxes, which start at 66. The height is
        // kept as it was.
        label->resize(64, label->height());
    }
    mnuInputSelection = Make<TVuskSimpleMenu>(p, "mnuInputSelection", 0, 0, 330, 14);
    mnuInputSelection->MenuItems().Add(QStringLiteral("Selection"));
    mnuInputSelection->MenuItems().Add(QStringLiteral("Input"));
    // The index fits neither of the two rows just added, so the menu starts with nothing selected.
    mnuInputSelection->SetSelectedIndex(-99);
    mnuInputSelection->SetHoldSelected(true);
    mnuInputSelection->AutoSize = true;
    labDevice = MakeLabel(p, "labDevice", QString(), 0, 0, 30, 32, 13);
    labLinkPN = MakeLabel(p, "labLinkPN", QString(), 0, 0, 80, 13, 13);
    labIncr = MakeLabel(p, "labIncr", QStringLiteral("*Increment:"), 2459, 0, 117, 59, 13);
    cboScadaGroups = Make<TVuskComboBox>(p, "cboScadaGroups", 66, 22, 145, 22);
    cboParameters = Make<TVuskComboBox>(p, "cboParameters", 66, 48, 145, 22);
    cboScadaGroups->setFont(ArialFont(11));
    cboParameters->setFont(ArialFont(11));
    // The list opens at 290 pixels, twice the width of the closed box, which leaves room for
    // longer names.
    cboParameters->DropDownWidth = 290;
    lstBinairy = Make<TVuskCheckListBox>(p, "lstBinairy", 66, 8, 265, 97);
    cboIOBoard01 = Make<TVuskComboBox>(p, "cboIOBoard01", 66, 8, 145, 22);
    cboIOBoard01->setFont(ArialFont(11));
    // The position buttons: the numbers stand above the columns, the buttons carry no text.
    radIOBoard01 = Make<QWidget>(p, "radIOBoard01", 66, 31, 283, 34);
    // The group is not a widget and shows nothing; it reports clicks on the buttons that are added
    // to it. Only the column numbers are created here, and the group is deleted together with its
    // parent.
    radIOBoard01Items = new QButtonGroup(radIOBoard01);
    for (int column = 0; column < PositionColumns; ++column) {
        // A number is as wide as the column pitch and centred in it, so column 0 starts at 0 and
        // column 2 at twice the pitch, with no gap between them. Buttons below must use the same
        // pitch to stand under their numbers.
        auto* number = Make<QLabel>(radIOBoard01, "", column * PositionPitch, 0, PositionPitch, 13, true);
        number->setText(QString::number(column + 1));
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        number->setFont(ArialFont(11));
    }
    txtTime = Make<QTimeEdit>(p, "txtTime", 66, 8, 89, 21);
    // Shows the time in the short form of the user's locale, so the display can have 12 or 24
    // hours.
    txtTime->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    cboValue = Make<TVuskComboBox>(p, "cboValue", 66, 8, 145, 22);
    cboValue->setFont(ArialFont(12));
    txtValue = Make<QLineEdit>(p, "txtValue", 66, 16, 81, 19, true);
    txtPN = Make<QLineEdit>(p, "txtPN", 66, 10, 145, 19);
    cboDate = Make<QComboBox>(p, "cboDate", 66, 12, 193, 20, true);
    cboDate->setFont(ArialFont(11));
    txtIOIndex = Make<QLineEdit>(p, "txtIOIndex", 66, 72, 87, 19);
    // The three fields are 30 wide and start at 100, 135 and 170, right under the captions with
    // the same left edges. The days have no field of their own here and are typed in txtValue.
    txtValueHours = Make<QLineEdit>(p, "txtValueHours", 100, 16, 30, 19);
    txtValueMinutes = Make<QLineEdit>(p, "txtValueMinutes", 135, 16, 30, 19, true);
    txtValueSeconds = Make<QLineEdit>(p, "txtValueSeconds", 170, 16, 30, 19);
    txtSegment = Make<QLineEdit>(p, "txtSegment", 66, 18, 47, 19);
    txtFunction = Make<QLineEdit>(p, "txtFunction", 122, 18, 47, 19);
    cboIOType = Make<TVuskComboBox>(p, "cboIOType", 66, 48, 145, 22);
    cboIOType->setFont(ArialFont(11));
    cboQuantities = Make<TVuskComboBox>(p, "cboQuantities", 296, 0, 75, 22, true);
    cboQuantities->setFont(ArialFont(11));
    // Stands 5 pixels behind cboValue, which ends at 211. PlaceUnitLabel puts a unit at that same
    // x, so the unit label and this button cannot both be shown next to the box.
    btnMore = Make<QPushButton>(p, "btnMore", 216, 8, 20, 20);
    btnMore->setText(QStringLiteral("..."));
    btnSelectWaveColor = Make<QPushButton>(p, "btnSelectWaveColor", 240, 8, 20, 20);
    btnSelectWaveColor->setText(QStringLiteral("nm"));
    txtIncr = Make<QLineEdit>(p, "txtIncr", 72, 115, 121, 19);
}

void TfrmParsValueEdit::ConnectHandlers()
{
    // The field serves both plain values and the first part of a duration. The flag is read at
    // every change and not when connecting, so the frame can switch editors without new
    // connections.
    connect(txtValue, &QLineEdit::textChanged, this, [this] {
        if (FRelTimeEntry)
            txtValueTimeRelChange();
        else
            txtValueChange();
    });
    // All parts of a duration end in the same handler, since a change in one alters the whole
    // value. It also runs when code sets the texts, as RelTimeChoiceClick does.
    for (QLineEdit* field : {txtValueHours, txtValueMinutes, txtValueSeconds})
        connect(field, &QLineEdit::textChanged, this, [this] { txtValueTimeRelChange(); });
    connect(txtTime, &QTimeEdit::timeChanged, this, [this] { txtTimeChange(); });
    lstBinairy->OnClickCheck = ui::TControlNotifyEvent(this, &TfrmParsValueEdit::OnBitListCheck);
    cboValue->OnDropDown = ui::TControlNotifyEvent(this, &TfrmParsValueEdit::OnValueChoiceDropDown);
    // activated is sent when the user picks a row, also when it is the same row again, but not
    // when code changes the selection. The handlers can therefore select rows without calling
    // themselves.
    connect(cboEnums, &QComboBox::activated, this, [this] { cboEnumsClick(); });
    connect(btnMore, &QPushButton::clicked, this, [this] { btnMoreClick(); });
    connect(btnMaakStrategy, &QPushButton::clicked, this, [this] { btnMaakStrategyClick(); });
    connect(btnSelectWaveColor, &QPushButton::clicked, this, [this] { btnSelectWaveColorClick(); });
    connect(txtIncr, &QLineEdit::textChanged, this, [this] { txtIncrChange(); });
    // The increment has its own handler while it is typed; when it is finished, the value itself
    // is checked once more.
    connect(txtIncr, &QLineEdit::editingFinished, this, [this] { txtValueChange(); });
    // The active editor supplies the action for a chosen quantity. Without one the choice has no
    // further effect.
    connect(cboQuantities, &QComboBox::activated, this, [this] {
        if (FQuantitiesClick)
            FQuantitiesClick();
    });
    // FValueChange replaces the standard handling, as the colour editor does, so cboValueChange
    // runs only when it is not set.
    connect(cboValue, &QComboBox::activated, this, [this] {
        if (FValueChange)
            FValueChange();
        else
            cboValueChange();
        // Runs in addition to the handling above and after it, so it sees the value and the list
        // as they are after the choice.
        if (FValueChoiceChange)
            FValueChoiceChange();
    });
    connect(cboIOBoard01, &QComboBox::activated, this, [this] { cboIOBoard01Change(); });
    // Sent for clicks only; checking a button from code does not come here.
    connect(radIOBoard01Items, &QButtonGroup::idClicked, this, [this] { radIOBoard01Click(); });
    connect(txtIOIndex, &QLineEdit::textChanged, this, [this] { txtIOIndexChange(); });
    connect(cboIOType, &QComboBox::activated, this, [this] { cboIOTypeClick(); });
    connect(cboScadaGroups, &QComboBox::activated, this, [this] { cboScadaGroupsChange(); });
    cboScadaGroups->OnDropDown = ui::TControlNotifyEvent(this, &TfrmParsValueEdit::OnGroupsDropDown);
    connect(cboParameters, &QComboBox::activated, this, [this] { cboParametersChange(); });
    mnuInputSelection->OnClick = TVuskNotifyEvent(this, &TfrmParsValueEdit::OnInputSelectionClick);
    connect(txtPN, &QLineEdit::textChanged, this, [this] { txtPNChange(); });
    // The index field takes digits only and is put back in its range when it is left.
    txtIOIndex->installEventFilter(this);
    // The decimal key is filtered before the edit takes it.
    txtValue->installEventFilter(this);
    txtIncr->installEventFilter(this);
    // The date box paints its own face and opens the calendar instead of a list.
    cboDate->installEventFilter(this);
    // The frame gets to see the events of the chooser before the box itself handles them.
    cboEnums->installEventFilter(this);
}
