// The browser build's C library would bring its iconv, whose tables for the East Asian
// encodings are some 100 kB of the download. Nothing the game plays needs it: SDL only
// converts the text of MP3 tags with it, and the game has no MP3. These take its place and
// convert nothing, as an iconv without those encodings answers.
#include <cerrno>
#include <cstddef>

extern "C" {
typedef void* iconv_t;

iconv_t iconv_open(const char*, const char*) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

size_t iconv(iconv_t, char**, size_t*, char**, size_t*) {
    errno = EBADF;
    return static_cast<size_t>(-1);
}

int iconv_close(iconv_t) { return 0; }
}
