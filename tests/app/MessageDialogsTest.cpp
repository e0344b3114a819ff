#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "tests/app/PanelFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <functional>

namespace {

class MessageDialogs : public PanelFixture {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        PanelFixture::TearDown();
    }
    // Answers the next dialog by clicking the button with that caption (none: closes it).
    void Answer(const QString& caption, const QString& typed = {})
    {
        SetDialogRunner([=, this](QDialog& dialog) {
            seenTitle = dialog.windowTitle();
            seenButtons.clear();
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                seenButtons << button->text();
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))) {
                masked = edit->echoMode() == QLineEdit::Password;
                edit->setText(typed);
            }
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == caption)
                    button->click();
            return 0;
        });
    }
    QString seenTitle;
    QStringList seenButtons;
    bool masked = false;
};

} // namespace

TEST_F(MessageDialogs, OnlyTheYesButtonAnswersYes)
{
    const struct {
        const char* click;
        int result;
    } cases[] = {{"Yes", mrYes}, {"No", mrNo}, {"", mrCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        Answer(QString::fromLatin1(c.click));
        EXPECT_EQ(AskYesNoText(3000, 3001), c.result);
        EXPECT_EQ(seenTitle, "DESKTOP");
        seenButtons.sort();
        EXPECT_EQ(seenButtons, (QStringList{"No", "Yes"}));
    }
}

TEST_F(MessageDialogs, ThePasswordPromptComparesAsItsRuleSays)
{
    const struct {
        const char* click;
        const char* typed;
        const char* expected;
        const char* alternative;
        bool answer;
    } cases[] = {
        {"OK", "secret", "secret", "", true},
        {"OK", "Secret", "secret", "", false},   // case counts
        {"OK", "", "", "", true},                // empty matches only an empty expectation
        {"OK", "", "x", "", false},
        {"OK", "abcdef", "abcdef", "1234", true}, // other lengths still take the expected text
        {"OK", "1234", "1234", "9876", false},    // four characters go to the alternative only
        {"OK", "9876", "1234", "9876", true},
        {"OK", "abcd", "abcd", "", true},         // without an alternative four are plain
        {"Cancel", "secret", "secret", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Answer(QString::fromLatin1(c.click), QString::fromLatin1(c.typed));
        EXPECT_EQ(InputPasswordDialog("Account", "Password:", c.expected, c.alternative), c.answer);
        EXPECT_TRUE(masked);
        EXPECT_EQ(seenTitle, "Account");
        EXPECT_TRUE(seenButtons.contains("Cancel"));
    }
}

// The prompt, the field and the buttons each lie whole inside the box and apart from each other.
TEST_F(MessageDialogs, ThePasswordPromptShowsEachPartWholeAndApart)
{
    std::vector<std::pair<QString, QRect>> parts;
    QRect box;
    SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        box = dialog.rect();
        for (QWidget* part : dialog.findChildren<QWidget*>())
            if ((qobject_cast<QLabel*>(part) || qobject_cast<QLineEdit*>(part) || qobject_cast<QPushButton*>(part)) &&
                part->isVisible()) {
                const QRect where(part->mapTo(&dialog, QPoint(0, 0)), part->size());
                parts.emplace_back(part->metaObject()->className() + QStringLiteral(" ") +
                                       (qobject_cast<QLabel*>(part) ? static_cast<QLabel*>(part)->text() : part->objectName()),
                                   where);
                EXPECT_GE(part->height(), part->minimumSizeHint().height()) << parts.back().first.toStdString();
            }
        dialog.hide();
        return 0;
    });
    InputPasswordDialog(QStringLiteral("Wachtwoord nodig!"), QStringLiteral("Wachtwoord:"), QStringLiteral("x"), {});
    ASSERT_EQ(parts.size(), 4u) << "prompt, field and two buttons";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(box.contains(parts[i].second)) << parts[i].first.toStdString();
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                << parts[i].first.toStdString() << " / " << parts[j].first.toStdString();
    }
}

// The window manager takes a window for one size only from equal least and most sizes; any other
// gets its resize handle drawn as a strip below the buttons.
TEST_F(MessageDialogs, EveryBoxAndPromptShowsAtOneSize)
{
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs{
        {"error", [] { ShowErrorBox("Fout"); }},
        {"yes/no", [] { AskYesNo(3000, "Doorgaan?"); }},
        {"ok/cancel", [] { AskOkCancel("Vraag", "Doorgaan?"); }},
        {"text prompt", [] { QString value("a"); InputQuery("Naam", "Naam:", value); }},
        {"password prompt", [] { InputPasswordDialog("Beheermodus", "Wachtwoord:", "x", {}); }},
    };
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        QSize least, most, shown;
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            least = dialog.windowHandle()->minimumSize();
            most = dialog.windowHandle()->maximumSize();
            shown = dialog.size();
            dialog.hide();
            return 0;
        });
        open();
        EXPECT_EQ(least, most);
        EXPECT_EQ(least, shown);
    }
}

// A title longer than its prompt or box would be elided by the window manager (a new version's
// title read "Applic… oegen", a refusal's "Brakvel… Viewer"): the window widens until the title
// fits beside the title bar's buttons.
TEST_F(MessageDialogs, APromptIsWideEnoughForItsTitle)
{
    const std::vector<std::pair<const char*, std::function<void()>>> prompts{
        {"text prompt", [] { QString value("1.00"); InputQuery("Applicatie versie toevoegen aan de lijst", "Versie:", value); }},
        {"password prompt", [] { InputPasswordDialog("Wachtwoord nodig voor de beheermodus van dit station", "W:", "x", {}); }},
        {"error box", [] { ShowErrorBox("Nee."); }},
        {"warning box", [] { ShowWarningBox("Nee."); }},
        {"message box", [] { ShowMessageText("Nee."); }},
    };
    for (const auto& [name, open] : prompts) {
        SCOPED_TRACE(name);
        int shown = 0;
        int title = 0;
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            shown = dialog.width();
            QFont bold = dialog.font();
            bold.setBold(true);
            title = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
            dialog.hide();
            return 0;
        });
        open();
        EXPECT_GT(shown, title + 100);
    }
}

// A delete's question keeps what it names unless Yes is picked: Return and Escape answer No.
TEST_F(MessageDialogs, ADeletionIsConfirmedOnlyByYesNeverByReturnOrEscape)
{
    const struct {
        Qt::Key key;
        const char* click;
        bool confirmed;
    } cases[] = {{Qt::Key_Return, "", false}, {Qt::Key_Enter, "", false}, {Qt::Key_Escape, "", false},
                 {Qt::Key_unknown, "No", false}, {Qt::Key_unknown, "Yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.click) + " key " + std::to_string(c.key));
        SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            if (c.key != Qt::Key_unknown) {
                QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
                QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            }
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QLatin1String(c.click))
                    button->click();
            dialog.hide();
            return 0;
        });
        EXPECT_EQ(DeletionConfirmedText(3000, QStringLiteral("Weet u zeker dat u [Kas 1] wilt verwijderen?")), c.confirmed);
    }
}

TEST_F(MessageDialogs, CheckStatesChangeQuietlyAndMenusTranslateDepthFirst)
{
    QCheckBox box;
    int clicks = 0;
    QObject::connect(&box, &QCheckBox::stateChanged, [&] { ++clicks; });
    SetCheckStateSilently(&box, Qt::PartiallyChecked);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(clicks, 0);
    box.setChecked(true);
    EXPECT_EQ(clicks, 1); // the handler is back

    QMenu root;
    QMenu* untagged = root.addMenu("keep");
    QAction* inner = untagged->addAction("inner");
    inner->setProperty("Tag", 20);
    QAction* tagged = root.addAction("x");
    tagged->setProperty("Tag", 21);
    TranslateMenuItems(&root);
    EXPECT_EQ(untagged->title(), "keep");
    EXPECT_EQ(inner->text(), "Yes");
    EXPECT_EQ(tagged->text(), "No");
}
