#include "platform/picture/DecoderExchange.h"

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

// A decoder's answer as the station reads it: the decoder decodes pictures from outside, so a
// decoder taken over by one may answer anything. Whatever the bytes, the answer is a picture of
// the part the station asked for or a refusal that says what was wrong, read without crashing,
// without reading past what came and without taking more memory than the picture asked may need.
// The first byte picks what the station asked for.
int FuzzDecoderAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    picture::TDrawAt windowed;
    windowed.Window = QRect(1, 1, 2, 2);
    const picture::TDrawAt asked[] = {picture::TDrawAt(), picture::TDrawAt(QSize(16, 8)),
                                      picture::TDrawAt::Shown(QSize(8, 8)), windowed};
    const picture::TDrawAt& drawAt = asked[data[0] % (sizeof asked / sizeof asked[0])];
    const int fd = ::memfd_create("answer", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (::write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return 0;
    }
    picture::TDecodedPicture decoded;
    QString nonsense;
    const bool taken = picture::exchange::ReadAnswer(fd, drawAt, decoded, nonsense);
    ::close(fd);
    if (!taken && nonsense.isEmpty())
        std::abort(); // nonsense is told
    if (taken && !decoded.Image.isNull() && decoded.Image.size() != drawAt.Delivered(decoded.OwnSize).size())
        std::abort(); // a picture comes as the part asked
    if (taken && decoded.Image.isNull() && !decoded.OwnSize.isEmpty())
        std::abort(); // a refusal has no size to tell
    return 0;
}
