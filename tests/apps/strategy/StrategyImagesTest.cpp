#include "gfx/ResourceImages.h"

#include <QImage>

#include <gtest/gtest.h>

// The strategy editor's own pictures resolve by name at the sizes it asks for.
TEST(StrategyImagesTest, EditorPicturesResolve)
{
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {{"GLYPH_CLOCK", 20, 20}, {"GLYPH_CLOCK_W", 20, 20}, {"STRATEGY_LEAF", 88, 88}};
    for (const auto& p : pictures) {
        const QImage* image = GetResourceImage(QString::fromLatin1(p.name), p.width, p.height);
        ASSERT_NE(image, nullptr) << p.name;
        EXPECT_EQ(image->size(), QSize(p.width, p.height)) << p.name;
        EXPECT_GT(qAlpha(image->pixel(p.width / 2, p.height / 2)), 0) << p.name;
    }
}
