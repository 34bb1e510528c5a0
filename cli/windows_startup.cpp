// Linked into each program on Windows: before main, the standard streams are switched to binary
// mode, so that the programs read and write the bytes they do on Linux. In text mode the C library
// would write CR LF for every line feed and take byte 0x1A (Ctrl-Z) on standard input as the end of
// the input, dropping the rest of a batch.
#include <fcntl.h>
#include <io.h>

namespace {

struct BinaryStandardStreams {
    BinaryStandardStreams()
    {
        _setmode(0, _O_BINARY);
        _setmode(1, _O_BINARY);
        _setmode(2, _O_BINARY);
    }
};

const BinaryStandardStreams gBinaryStandardStreams;

} // namespace
