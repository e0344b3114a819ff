#pragma once
#include "app/core/AppTextTable.h"
#include "app/core/MainTasksEngine.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QImage;
class QObject;
class QPainter;
class QRect;
class QWidget;
class TLanguagesList;
namespace rtl {
class TObject;
class TStringList;
} // namespace rtl

// Where the core finds its databases; the program takes the defaults, tests their own.
struct TVuskCoreSetup {
    // The bytes of the application database; empty: the one carried inside the program.
    QByteArray AppDatabaseImage;
    // The folder of the per-user database; empty: the user's data folder + "Brakvel/ZURAROVO".
    QString UserDataFolder;
};

// The core data module, one per process (`VuskCore`): the application database with the texts
// and languages, the per-user database with the blob cache table, the idle-time tasks and the
// named image cache.
class TVuskCore {
public:
    // Opens both databases (making the per-user one and its table "Blob" when missing), opens the
    // text table for the current language and loads the active languages. A failure of the
    // application database raises db::EDatabaseError, of the per-user one
    // EUserDatabaseUnavailable (app/core/UserDatabaseUnavailable.h).
    explicit TVuskCore(const TVuskCoreSetup& setup = {});
    ~TVuskCore();
    TVuskCore(const TVuskCore&) = delete;
    TVuskCore& operator=(const TVuskCore&) = delete;

    db::TDatabase appDB{QStringLiteral("appDB")};
    db::TDatabase userDB{QStringLiteral("userDB")};
    TAppTextTable tblAppTexts{appDB};
    std::unique_ptr<TLanguagesList> Languages;
    std::unique_ptr<TMainTasksEngine> MainTasks;

    static QString UserDatabasePath(const QString& userDataFolder);

    // Texts: the current language, then 2, then 1, each asked once; empty when none has it or the
    // text table is closed.
    QString GetText(std::int32_t textId) const;
    QString GetTextInLanguage(std::int32_t textId, std::int32_t langId) const;
    // Makes an active language current (the text table follows); false and nothing changed for
    // any other id. The caller stores the choice, reloads texts and announces the change.
    bool SetLanguage(std::int32_t langId);
    void ReloadTexts();
    // The locale id of the user's language; 0 when it has none.
    std::uint32_t CurrentLCID() const;
    // Captions of `root` and its parts from their text ids.
    void TranslateComponents(QObject* root) const;
    void TranslateComponent(QObject* component) const;
    // The 18 named colours and the five line styles, each text with its value as object.
    void FillColorNames(rtl::TStringList& strings) const;
    void FillPenStyleNames(rtl::TStringList& strings) const;

    // Pictures: loaded once by name and kept until the core ends; null when the resource is
    // missing (asked again next time). Callers never free them.
    QImage* GetPngImage(const QString& name);
    QImage* GetBitmap(const QString& name);
    // Takes a picture made by the caller; an existing entry of the name keeps its object (so held
    // references stay valid) and takes over the content.
    QImage* AddPngImage(const QString& name, std::unique_ptr<QImage> picture);
    int ImageCacheCount() const { return static_cast<int>(ImageCache.size()); }

    // Menus: the plain item with the glyph "MENUGLYPH_[HOT_]<image index>" at (2, 2).
    void MenuDrawItem(QAction* item, QPainter& canvas, const QRect& rect, bool selected);
    static void MenuMeasureItem(QAction* item, int& width, int& height);
    // Gives every item below `item` (but not separators and what lies below them) the core's
    // draw and measure handlers where it has none.
    void SetMenuOwnerDraw(QAction* item);

    // Puts a picture of the control (and, for a form, the version text and an inner picture) on
    // the clipboard.
    void CopyControlToClipboard(QWidget* control, int width, int height);
    void CopyFormImageToClipboard(QWidget* window, QWidget* inner, int width, int height);

    // Idle-time tasks, identified by (object, method); a task is added once.
    void AddMainTask(const TMainTaskEvent& event);
    void RemoveMainTask(const TMainTaskEvent& event);

    // The first index whose object is `value`; -1 when none.
    static int IndexOfObject(const rtl::TStringList& strings, const rtl::TObject* value);
    static int IndexOfObject(const rtl::TStringList& strings, std::intptr_t value);

private:
    struct ImageCacheEntry {
        QString Name;
        std::unique_ptr<QImage> Picture;
    };
    QImage* CachedImage(const QString& name);

    std::vector<ImageCacheEntry> ImageCache;
};

// The core data module; null before it is made and after it is gone.
extern TVuskCore* VuskCore;

// The text of that id in the user's language; empty while no core exists.
QString CoreText(std::int32_t textId);

