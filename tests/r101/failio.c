/* Preloaded into a program under test (LD_PRELOAD) to make one step of writing a file fail
 * as a full or broken disk makes it fail, through the very system calls the program makes:
 *
 *   R101_FAIL_UNDER  a folder (absolute path): only files in it are touched
 *   R101_FAIL_STEP   open   creating or opening a file there for writing
 *                    write  writing to such a file: the first write stores half of its bytes,
 *                           every later one fails, as a file system that runs full does
 *                    flush  syncing such a file to the disk (fsync, fdatasync)
 *                    commit putting a file in place there (rename, link)
 *   R101_FAIL_ERRNO  the error number (default ENOSPC)
 *
 * Without R101_FAIL_UNDER and R101_FAIL_STEP nothing changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum step { NONE, OPEN, WRITE, FLUSH, COMMIT };

#define MAX_FDS 4096
static char s_tracked[MAX_FDS]; /* 1: a file in the folder, open for writing */
static char s_halfWritten[MAX_FDS];

static enum step chosenStep(void)
{
    const char *s = getenv("R101_FAIL_STEP");
    if (!s || !getenv("R101_FAIL_UNDER"))
        return NONE;
    if (!strcmp(s, "open"))
        return OPEN;
    if (!strcmp(s, "write"))
        return WRITE;
    if (!strcmp(s, "flush"))
        return FLUSH;
    if (!strcmp(s, "commit"))
        return COMMIT;
    return NONE;
}

static int failWith(void)
{
    const char *e = getenv("R101_FAIL_ERRNO");
    errno = e ? atoi(e) : ENOSPC;
    return -1;
}

/* True when path (relative to dirfd) names the folder or a file in it. */
static int underFolder(int dirfd, const char *path)
{
    const char *folder = getenv("R101_FAIL_UNDER");
    if (!folder || !path)
        return 0;
    char full[PATH_MAX];
    if (path[0] == '/') {
        strncpy(full, path, sizeof full - 1);
        full[sizeof full - 1] = 0;
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n < 0)
                return 0;
            base[n] = 0;
        }
        snprintf(full, sizeof full, "%s/%s", base, path);
    }
    const size_t len = strlen(folder);
    return strncmp(full, folder, len) == 0 && (full[len] == 0 || full[len] == '/');
}

static int writesTo(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

static void track(int fd, int on)
{
    if (fd >= 0 && fd < MAX_FDS) {
        s_tracked[fd] = (char)on;
        s_halfWritten[fd] = 0;
    }
}

static int tracked(int fd)
{
    return fd >= 0 && fd < MAX_FDS && s_tracked[fd];
}

/* The next definition of name: the C library's, or a sanitizer's in front of it. */
#define REAL(name)                                                                             \
    static __typeof__(&name) real_##name;                                                      \
    if (!real_##name)                                                                          \
    real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

typedef int (*openat_fn)(int, const char *, int, ...);

static int openCommon(int dirfd, const char *path, int flags, mode_t mode, openat_fn real)
{
    const int mine = writesTo(flags) && underFolder(dirfd, path);
    if (mine && chosenStep() == OPEN)
        return failWith();
    const int fd = real(dirfd, path, flags, mode);
    if (fd >= 0)
        track(fd, mine);
    return fd;
}

static mode_t modeOf(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

/* openat and openat64, and open and open64 through them. */
#define DEFINE_OPENAT(name)                                                                    \
    int name(int dirfd, const char *path, int flags, ...)                                      \
    {                                                                                          \
        REAL(name);                                                                 \
        va_list ap;                                                                            \
        va_start(ap, flags);                                                                   \
        const mode_t mode = modeOf(flags, ap);                                                 \
        va_end(ap);                                                                            \
        return openCommon(dirfd, path, flags, mode, real_##name);                              \
    }
#define DEFINE_OPEN(name, at)                                                                  \
    int name(const char *path, int flags, ...)                                                 \
    {                                                                                          \
        va_list ap;                                                                            \
        va_start(ap, flags);                                                                   \
        const mode_t mode = modeOf(flags, ap);                                                 \
        va_end(ap);                                                                            \
        return at(AT_FDCWD, path, flags, mode);                                                \
    }

DEFINE_OPENAT(openat)
DEFINE_OPENAT(openat64)
DEFINE_OPEN(open, openat)
DEFINE_OPEN(open64, openat64)

/* The checked variants that _FORTIFY_SOURCE calls when the flags are not constant. */
int __open_2(const char *path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

int __openat_2(int dirfd, const char *path, int flags)
{
    return openat(dirfd, path, flags);
}

int __openat64_2(int dirfd, const char *path, int flags)
{
    return openat64(dirfd, path, flags);
}

int creat(const char *path, mode_t mode)
{
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char *path, mode_t mode)
{
    return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int close(int fd)
{
    REAL(close);
    track(fd, 0);
    return real_close(fd);
}

/* WRITE: how many of count bytes to pass on; -1 to fail the call. */
static ssize_t allowedBytes(int fd, size_t count)
{
    if (!tracked(fd) || chosenStep() != WRITE || count == 0)
        return (ssize_t)count;
    if (s_halfWritten[fd] || count < 2)
        return -1;
    s_halfWritten[fd] = 1;
    return (ssize_t)(count / 2);
}

ssize_t write(int fd, const void *buf, size_t count)
{
    REAL(write);
    const ssize_t n = allowedBytes(fd, count);
    return n < 0 ? failWith() : real_write(fd, buf, (size_t)n);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    REAL(pwrite);
    const ssize_t n = allowedBytes(fd, count);
    return n < 0 ? failWith() : real_pwrite(fd, buf, (size_t)n, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t offset)
{
    REAL(pwrite64);
    const ssize_t n = allowedBytes(fd, count);
    return n < 0 ? failWith() : real_pwrite64(fd, buf, (size_t)n, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt)
{
    REAL(writev);
    if (tracked(fd) && chosenStep() == WRITE)
        return failWith();
    return real_writev(fd, iov, iovcnt);
}

int fsync(int fd)
{
    REAL(fsync);
    return tracked(fd) && chosenStep() == FLUSH ? failWith() : real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    return tracked(fd) && chosenStep() == FLUSH ? failWith() : real_fdatasync(fd);
}

static int failsCommit(int dirfd, const char *target)
{
    return chosenStep() == COMMIT && underFolder(dirfd, target);
}

int rename(const char *from, const char *to)
{
    REAL(rename);
    return failsCommit(AT_FDCWD, to) ? failWith() : real_rename(from, to);
}

int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    REAL(renameat);
    return failsCommit(tofd, to) ? failWith() : real_renameat(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned int flags)
{
    REAL(renameat2);
    return failsCommit(tofd, to) ? failWith() : real_renameat2(fromfd, from, tofd, to, flags);
}

int link(const char *from, const char *to)
{
    REAL(link);
    return failsCommit(AT_FDCWD, to) ? failWith() : real_link(from, to);
}

int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    REAL(linkat);
    return failsCommit(tofd, to) ? failWith() : real_linkat(fromfd, from, tofd, to, flags);
}
