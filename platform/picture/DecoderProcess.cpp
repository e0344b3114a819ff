#include "platform/picture/DecoderProcess.h"

#include "platform/picture/DecoderExchange.h"
#include "platform/rtl/AnsiString.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace picture {

namespace {

constexpr int StationSocket = 0;

[[noreturn]] void OutOfMemory()
{
    _exit(DecoderOutOfMemory);
}

// What a decode opens later it must find now: the image plug-ins are loaded and the font
// database read before the process gives up opening files.
void LoadWhatDecodingOpens()
{
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, format);
        reader.canRead();
    }
    QFontDatabase::families();
    // Qt converts and scales large pictures on a pool of threads and waits for them: started now,
    // before a picture takes the address space, they cannot fail to start later.
    QImage(1024, 1024, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    // Metafile text in the Windows code page: the converter is loaded on first use.
    rtl::AnsiToString(QByteArray("A"));
}

// From here on the process opens nothing but fonts, and those only to read: the kernel holds
// it to that. A kernel without the facility leaves the process as it is.
void KeepToFonts()
{
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                   LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR |
                                   LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                                   LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                                   LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                                   LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                                   LANDLOCK_ACCESS_FS_MAKE_SYM;
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0)
        return;
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    for (const QString& folder : folders) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        rule.parent_fd = fd;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(fd);
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        syscall(SYS_landlock_restrict_self, ruleset, 0);
    ::close(ruleset);
}

// The misbehaviour a test asks of the decoder, after it has read its request.
void MisbehaveWhenAsked()
{
    const QByteArray asked = qgetenv("ZUR_PICTURE_DECODER_MISBEHAVE");
    if (asked == "spin") {
        std::atomic<std::uint64_t> turns{0};
        for (;;)
            turns.fetch_add(1, std::memory_order_relaxed);
    }
    if (asked == "allocate") {
        // Taken, not filled: the limits count what is mapped, so the decoder reaches them within
        // its processor time however slowly the machine hands out pages.
        std::vector<char*> held;
        for (;;)
            held.push_back(new char[64 * 1024 * 1024]);
    }
    if (asked == "crash")
        std::abort();
    if (asked == "nonsense") {
        // Longer than an answer's head, so that the station reads it as one.
        static const char nonsense[] = "nonsense, and more nonsense, and yet more nonsense";
        exchange::WriteAll(StationSocket, nonsense, sizeof nonsense - 1);
        _exit(DecoderDone);
    }
    if (asked == "oversized") {
        // A picture with more pixels than the own size it names allows.
        TDecodedPicture claimed;
        claimed.Image = QImage(64, 64, QImage::Format_RGB32);
        claimed.Image.fill(Qt::red);
        claimed.OwnSize = QSize(32, 32);
        exchange::WriteAnswer(StationSocket, claimed);
        _exit(DecoderDone);
    }
    if (asked == "sleep")
        for (;;)
            pause();
}

} // namespace

int RunPictureDecoder(int argc, char** argv)
{
    std::set_new_handler(&OutOfMemory);
    // The decoder draws onto images only; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    LoadWhatDecodingOpens();
    KeepToFonts();
    if (!exchange::WriteAll(StationSocket, &exchange::Ready, 1))
        return DecoderNoRequest;
    QByteArray bytes;
    TDrawAt drawAt;
    if (!exchange::ReadRequest(StationSocket, bytes, drawAt))
        return DecoderNoRequest;
    MisbehaveWhenAsked();
    TDecodedPicture decoded;
    try {
        decoded = DecodePicture(bytes, drawAt);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::exception& failure) {
        decoded.Error = QString::fromLocal8Bit(failure.what());
        decoded.Damaged = true;
    }
    return exchange::WriteAnswer(StationSocket, decoded) ? DecoderDone : DecoderNoRequest;
}

} // namespace picture
