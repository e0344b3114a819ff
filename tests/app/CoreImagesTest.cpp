#include "AppFixtures.h"

#include "app/core/CoreImages.h"
#include "app/core/MenuOwnerDraw.h"
#include "gfx/SharedFonts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

namespace {

class CoreImagesTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
    }
};

QImage Filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST_F(CoreImagesTest, PicturesAreLoadedOnceByExactNameAndMissingOnesAreNotRemembered)
{
    EXPECT_EQ(core->GetPngImage(QStringLiteral("NO_SUCH_PICTURE")), nullptr);
    EXPECT_EQ(core->GetPngImage(QStringLiteral("NO_SUCH_PICTURE")), nullptr);
    const int before = core->ImageCacheCount();

    QImage* flag = core->GetPngImage(QStringLiteral("FLAG_DEU"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(core->GetPngImage(QStringLiteral("FLAG_DEU")), flag);
    EXPECT_EQ(core->GetBitmap(QStringLiteral("FLAG_DEU")), flag);
    // The resource is found whatever the case; the cache keeps names exactly.
    QImage* lower = core->GetPngImage(QStringLiteral("flag_deu"));
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, flag);
    EXPECT_EQ(core->ImageCacheCount(), before + 2);
}

TEST_F(CoreImagesTest, EveryFlagAndMenuGlyphIsCarriedInItsSize)
{
    for (const char* code : {"DEU", "ENU", "FRA", "JPN", "NLD", "PLK", "RUS"}) {
        const QImage* flag = core->GetPngImage(QStringLiteral("FLAG_") + code);
        ASSERT_NE(flag, nullptr) << code;
        EXPECT_EQ(flag->size(), QSize(16, 11)) << code;
    }
    for (int n : {20, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42})
        for (const char* prefix : {"MENUGLYPH_", "MENUGLYPH_HOT_"}) {
            const QImage* glyph = core->GetPngImage(QString::fromLatin1(prefix) + QString::number(n));
            ASSERT_NE(glyph, nullptr) << n;
            const int side = (n == 34 || n == 41) ? 14 : 16;
            EXPECT_EQ(glyph->size(), QSize(side, side)) << n;
            EXPECT_TRUE(glyph->hasAlphaChannel()) << n;
        }
}

TEST_F(CoreImagesTest, AddingUnderACachedNameKeepsTheCachedObject)
{
    QImage* first = core->AddPngImage(QStringLiteral("WaitAnim48"), std::make_unique<QImage>(Filled(2, 2, 0xFFFF0000)));
    QImage* second = core->AddPngImage(QStringLiteral("WaitAnim48"), std::make_unique<QImage>(Filled(3, 1, 0xFF0000FF)));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->size(), QSize(3, 1));
    EXPECT_EQ(first->pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(core->GetPngImage(QStringLiteral("WaitAnim48")), first);
}

TEST_F(CoreImagesTest, CopiedBlocksTakeAlphaOnlyWhenBothPicturesHaveIt)
{
    const QImage strip = [] {
        QImage image = Filled(4, 2, 0xFF000000);
        image.setPixel(2, 1, qRgba(10, 20, 30, 128));
        image.setPixel(3, 1, qRgba(40, 50, 60, 0));
        return image;
    }();
    QImage withAlpha = Filled(3, 3, 0xFFFFFFFF);
    CopyPngRect(withAlpha, strip, 1, 2, QRect(2, 1, 2, 1));
    EXPECT_EQ(withAlpha.pixel(1, 2), qRgba(10, 20, 30, 128));
    EXPECT_EQ(withAlpha.pixel(2, 2), qRgba(40, 50, 60, 0));
    EXPECT_EQ(withAlpha.pixel(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(withAlpha.pixel(1, 1), 0xFFFFFFFFu);

    QImage opaque = Filled(3, 3, 0xFFFFFFFF, QImage::Format_RGB32);
    CopyPngRect(opaque, strip, 0, 0, QRect(2, 1, 2, 1));
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(opaque.pixel(1, 0), qRgb(40, 50, 60));

    QImage untouched = Filled(3, 3, 0xFFFFFFFF);
    CopyPngRect(untouched, strip, 0, 0, QRect(0, 0, 2, 0));
    EXPECT_EQ(untouched, Filled(3, 3, 0xFFFFFFFF));
}

TEST_F(CoreImagesTest, MenuItemsShowTheirGlyphPlainOrHot)
{
    CreateSharedFonts();
    QAction item(QStringLiteral("Item"));
    const auto draw = [&](int imageIndex, bool selected) {
        item.setProperty("ImageIndex", imageIndex);
        QImage canvas = Filled(120, 19, 0xFFFFFFFF, QImage::Format_RGB32);
        QPainter painter(&canvas);
        core->MenuDrawItem(&item, painter, QRect(0, 0, 120, 19), selected);
        painter.end();
        return canvas.pixel(10, 10); // the centre of a filled round glyph at (2, 2)
    };
    EXPECT_EQ(draw(37, false), qRgb(0x77, 0x72, 0x63));
    EXPECT_EQ(draw(37, true), qRgb(0x66, 0x9c, 0x24));
    const QRgb plain = draw(0, false);
    EXPECT_NE(plain, qRgb(0x77, 0x72, 0x63));
    EXPECT_EQ(draw(99, false), plain); // no such glyph: text only
    FreeSharedFonts();
}

TEST_F(CoreImagesTest, OwnerDrawReachesEveryItemButKeepsHandlersAndSkipsSeparators)
{
    QMenu root;
    QAction* own = root.addAction(QStringLiteral("Own"));
    bool ownCalled = false;
    SetMenuItemDrawHandler(own, [&](QAction*, QPainter&, const QRect&, bool) { ownCalled = true; });
    QAction* separator = root.addSeparator();
    QMenu* sub = root.addMenu(QStringLiteral("Sub"));
    QAction* nested = sub->addAction(QStringLiteral("Nested"));

    core->SetMenuOwnerDraw(root.menuAction());
    QImage canvas(10, 10, QImage::Format_RGB32);
    QPainter painter(&canvas);
    MenuItemDrawHandler(own)(own, painter, QRect(), false);
    EXPECT_TRUE(ownCalled);
    EXPECT_TRUE(MenuItemMeasureHandler(own));
    EXPECT_FALSE(MenuItemDrawHandler(separator));
    EXPECT_TRUE(MenuItemDrawHandler(sub->menuAction()));
    EXPECT_TRUE(MenuItemDrawHandler(nested));
    EXPECT_FALSE(MenuItemDrawHandler(root.menuAction()));

    int width = 40, height = 7;
    MenuItemMeasureHandler(nested)(nested, width, height);
    EXPECT_EQ(width, 62);
    EXPECT_EQ(height, 19);

    SetMenuOwnerDrawn(sub, true);
    sub->adjustSize();
    EXPECT_EQ(sub->actionGeometry(nested).height(), 19);
}

TEST_F(CoreImagesTest, TheFormPictureCarriesTheVersionTextOnlyWhenItIsSet)
{
    CreateSharedFonts();
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::black));
    window.resize(240, 60);
    const auto whiteIn = [](const QRect& area) {
        const QImage picture = QGuiApplication::clipboard()->image();
        int white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                white += picture.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    };
    VersionText.clear();
    core->CopyFormImageToClipboard(&window, nullptr, 240, 60);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(240, 60));
    EXPECT_EQ(whiteIn(QRect(0, 0, 240, 60)), 0);

    VersionText = QStringLiteral("1.2.3");
    core->CopyFormImageToClipboard(&window, nullptr, 240, 60);
    EXPECT_GT(whiteIn(QRect(120, 4, 100, 20)), 0);
    EXPECT_EQ(whiteIn(QRect(0, 0, 120, 60)), 0);
    VersionText.clear();
    FreeSharedFonts();
}

TEST_F(CoreImagesTest, ThemedCheckBoxShowsItsState)
{
    const auto draw = [](bool checked) {
        QImage canvas = Filled(16, 16, 0xFFFFFFFF, QImage::Format_RGB32);
        QPainter painter(&canvas);
        DrawThemedCheckBox(painter, QRect(0, 0, 16, 16), checked, false);
        return canvas;
    };
    EXPECT_NE(draw(true), draw(false));
    EXPECT_NE(draw(false), Filled(16, 16, 0xFFFFFFFF, QImage::Format_RGB32));
}

} // namespace
