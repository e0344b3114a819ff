// Decoding on a worker: the result comes back on the thread that asked, once, and only for the
// newest bytes of an owner that is still there.
#include "platform/picture/PictureDecoding.h"
#include "demo/plant/DemoImages.h"
#include "tests/support/EventPump.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using picture::TDecodedPicture;
using picture::TPictureDecoding;

// Each case gets its own decoder, and the callback records both the result and the thread it ran
// on, so the checks after the wait can compare them with the test's thread.
TEST(PictureDecoding, TheResultComesOnTheThreadThatAskedWithTheImageOrTheReason)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool shown;
        bool metafile;
    };
    // Keeping only the first 301 bytes leaves data still reported as a metafile but with no image,
    // while plain text fails with Metafile false.
    for (const Case& c : {Case{"wmf", fake::DemoMetafile(), true, true},
                          Case{"damaged wmf", fake::DemoMetafile().left(301), false, true},
                          Case{"no picture", QByteArray("pumps and fans"), false, false}}) {
        TPictureDecoding decoding;
        std::optional<TDecodedPicture> result;
        const QThread* deliveredOn = nullptr;
        decoding.Start(c.bytes, [&](const TDecodedPicture& decoded) {
            result = decoded;
            deliveredOn = QThread::currentThread();
        });
        // This has to be checked before PumpUntil, which lets the result in and ends the busy
        // state.
        EXPECT_TRUE(decoding.Busy()) << c.name;
        // A timeout must end the test here, because the checks below dereference the optional.
        ASSERT_TRUE(PumpUntil([&] { return result.has_value(); })) << c.name << ": the decoded picture";
        EXPECT_FALSE(decoding.Busy()) << c.name;
        EXPECT_EQ(deliveredOn, QThread::currentThread()) << c.name;
        // Image and error exclude each other: a shown case has an image and an empty error, a
        // failed one a null image and a reason.
        EXPECT_EQ(!result->Image.isNull(), c.shown) << c.name << ": " << result->Error.toStdString();
        EXPECT_EQ(result->Error.isEmpty(), c.shown) << c.name;
        EXPECT_EQ(result->Metafile, c.metafile) << c.name;
        EXPECT_FALSE(result->Costly) << c.name;
    }
}

TEST(PictureDecoding, NewerBytesDropAnOlderDecodeAndAGoneOwnerHearsNothing)
{
    TPictureDecoding decoding;
    int older = 0, newer = 0;
    QSize shown;
    decoding.Start(fake::DemoMetafile(), [&](const TDecodedPicture&) { ++older; });
    // A second Start on the same object replaces the first request, whose callback must then stay
    // silent.
    decoding.Start(fake::DemoEnhancedMetafile(), [&](const TDecodedPicture& decoded) {
        ++newer;
        shown = decoded.Image.size();
    });
    // The flag outlives the inner block, so a callback arriving after the decoder's destruction
    // would still be noticed.
    bool goneHeard = false;
    {
        TPictureDecoding gone;
        gone.Start(fake::DemoMetafile(), [&](const TDecodedPicture&) { goneHeard = true; });
    }
    TPictureDecoding dropped;
    bool droppedHeard = false;
    dropped.Start(fake::DemoMetafile(), [&](const TDecodedPicture&) { droppedHeard = true; });
    // Unlike the destroyed decoder, this one stays alive, so its silence comes from Drop alone.
    dropped.Drop();
    ASSERT_TRUE(PumpUntil([&] { return newer > 0; })) << "the newer decode";
    // The older results had as long to come as the newer one: give them a little more.
    PumpFor(200);
    EXPECT_EQ(older, 0);
    // Exactly one, counted after the extra pumping, also rules out a repeated delivery.
    EXPECT_EQ(newer, 1);
    EXPECT_FALSE(goneHeard);
    EXPECT_FALSE(droppedHeard);
    EXPECT_FALSE(dropped.Busy());
    EXPECT_EQ(shown, picture::DecodePictureBytes(fake::DemoEnhancedMetafile()).size());
}
