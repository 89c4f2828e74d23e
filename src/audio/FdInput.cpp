// SPDX-License-Identifier: GPL-3.0-or-later
#include "FdInput.h"

#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

// Lets FFmpeg read an already opened regular file through callbacks on its descriptor. The
// constructor opens the file, records its stamp and builds the reader, and takes over the
// descriptor only at the end, so isOpen() is true only when every step worked. The callbacks get a
// pointer to the descriptor member, so the object must stay at its address while the reader is in
// use.
constexpr int kBufferBytes = 64 << 10;

int Descriptor(void* opaque) {
    return *static_cast<const int*>(opaque);
}

int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    for (;;) {
        const ssize_t n = ::read(Descriptor(opaque), buffer, static_cast<std::size_t>(size));
        // A signal can interrupt a read before any byte arrives; that is no error of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return AVERROR(errno);
        // FFmpeg wants its own end code, not the 0 of read().
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
}

std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    // This asks for the file's size and must not move the position.
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(Descriptor(opaque), &status) == 0 ? status.st_size : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's flag, unknown to lseek, so it is masked out.
    const off_t at = ::lseek(Descriptor(opaque), static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

} // namespace

FdInput::FdInput(const std::string& path, std::string& error) {
    int openError = 0;
    UniqueFd file = OpenRegularFile(path, openError);
    if (file.get() < 0) {
        error = OpenProblem(openError);
        return;
    }
    // A regular file never blocks: plain reads from here on, read ahead as the measuring reads it all.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat status {};
    ::fstat(file.get(), &status);
    opened = {status.st_size, std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    descriptor = file.get();
    context = buffer ? avio_alloc_context(buffer, kBufferBytes, 0, &descriptor, &ReadPacket, nullptr, &Seek)
                     : nullptr;
    if (!context) {
        // Without a context nothing else owns the buffer; av_free accepts null.
        av_free(buffer);
        error = "out of memory";
        return;
    }
    fd = std::move(file);
}

FdInput::~FdInput() {
    // FFmpeg may have replaced the buffer given at the start, so the context's current one is
    // freed, and before the context that points to it.
    if (context)
        av_freep(&context->buffer);
    avio_context_free(&context);
}
