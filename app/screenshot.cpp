/*
 * Draws one frame onto a surface in memory, encodes it as a PNG in memory, and only then touches
 * the disk. SaveScreenshot runs these steps in turn and stops at the first that fails, so a failed
 * drawing or encoding leaves the path as it was. The encoder reaches its byte buffer through an
 * SDL_RWops whose callbacks share one Buffer. The finished bytes either replace a file or go
 * through a device, pipe or link, depending on the target and on what stands at the path.
 */
#include "screenshot.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/data_files.h"

#include "platform/log.h"
#include "renderer.h"

namespace app {

SDL_Surface* RenderFrameToSurface(rt::Runtime& runtime, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        rt::Log::Warning(std::string("Screenshot: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        rt::Log::Warning(std::string("Screenshot: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The inner scope ends this Renderer while the SDL renderer it was given is still alive.
        Renderer renderer(sdl, surface->format->format);
        renderer.DrawsOn([surface] { return surface; });
        renderer.DrawFrame(runtime);
        // SDL may queue draw calls; presenting carries them out, so the surface holds the finished
        // pixels.
        SDL_RenderPresent(sdl);
    }
    SDL_DestroyRenderer(sdl);
    return surface;
}

namespace {

// A growing buffer in memory that SDL_image writes the PNG into.
struct Buffer {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
};

Buffer& Of(SDL_RWops* rw) {
    return *static_cast<Buffer*>(rw->hidden.unknown.data1);
}

Sint64 BufferSize(SDL_RWops* rw) {
    return static_cast<Sint64>(Of(rw).bytes.size());
}

// A position before the start is refused; one past the end is allowed, and the next write fills
// the gap with zeros. With 100 bytes held, offset -8 from the end sets `at` to 92.
Sint64 BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Buffer& b = Of(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at)
                                                : static_cast<Sint64>(b.bytes.size());
    if (base + offset < 0) return -1;
    b.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(b.at);
}

size_t BufferRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t BufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Buffer& b = Of(rw);
    const std::size_t n = size * count;
    // Grows only for what lies past the end: with 100 bytes and `at` 92, writing 12 resizes to 104
    // and overwrites the last 8.
    if (b.at + n > b.bytes.size()) b.bytes.resize(b.at + n);
    std::memcpy(b.bytes.data() + b.at, data, n);
    b.at += n;
    return count;
}

int BufferClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The PNG of `surface`, made whole in memory; empty when it cannot be made.
std::vector<std::uint8_t> EncodePng(SDL_Surface* surface) {
    Buffer buffer;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return {};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = BufferSize;
    rw->seek = BufferSeek;
    rw->read = BufferRead;
    rw->write = BufferWrite;
    rw->close = BufferClose;
    rw->hidden.unknown.data1 = &buffer;
    // The 1 has SDL_image close `rw`, which runs BufferClose, so it must not be freed here again.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) return {};
    return std::move(buffer.bytes);
}

// Writes `bytes` through the device, pipe or link named `path`, checking every write.
bool WriteThrough(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& error) {
    // Without O_CREAT, a link that leads nowhere fails here instead of making a file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return error = std::strerror(errno), false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is read before close, which may change errno; a write of 0 sets none, so
            // ENOSPC is used.
            error = std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return error = std::strerror(errno), false;
    return true;
}

}  // namespace

bool WriteAsNamed(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& error) {
    struct stat st {};
    // lstat sees a link itself, where stat would see the file behind it. A path with nothing there
    // fails lstat and is written by ReplaceFile.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return WriteThrough(path, bytes, error);
    return rt::ReplaceFile(path, bytes, error);
}

bool SaveScreenshot(rt::Runtime& runtime, const std::string& pngPath, int width, int height,
                    PictureTarget target) {
    SDL_Surface* surface = RenderFrameToSurface(runtime, width, height);
    if (!surface) return false;
    const std::vector<std::uint8_t> png = EncodePng(surface);
    SDL_FreeSurface(surface);
    if (png.empty()) {
        rt::Log::Warning("Screenshot: could not make the picture for " + pngPath + ": " +
                         IMG_GetError());
        return false;
    }
    std::string error;
    const bool ok = target == PictureTarget::AsNamed ? WriteAsNamed(pngPath, png, error)
                                                     : rt::ReplaceFile(pngPath, png, error);
    if (!ok) rt::Log::Warning("Screenshot: could not write " + pngPath + ": " + error);
    return ok;
}

}  // namespace app
