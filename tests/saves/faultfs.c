/* A full disk for the files under one path, for the full-disk tests: preloaded into the game, it makes the
 * writes, the syncs or the closes of every file whose path starts with FAULTFS_MATCH fail with ENOSPC, as a
 * disk that filled up would. FAULTFS_STEP says which: "write" (the default), "fsync" or "close" (the file is
 * closed all the same). Everything else passes through untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int hits(int fd, const char* step)
{
    const char* match = getenv("FAULTFS_MATCH");
    const char* wanted = getenv("FAULTFS_STEP");
    if (!match || !*match || strcmp(wanted && *wanted ? wanted : "write", step) != 0) return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return strncmp(path, match, strlen(match)) == 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* data, size_t size)
{
    if (hits(fd, "write")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (hits(fd, "write")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    if (hits(fd, "write")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(pwrite64)(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (hits(fd, "write")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(writev)(fd, parts, count);
}

int fsync(int fd)
{
    if (hits(fd, "fsync")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    if (hits(fd, "fsync")) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(fdatasync)(fd);
}

int close(int fd)
{
    const int fail = hits(fd, "close");
    const int closed = NEXT(close)(fd);
    if (fail && closed == 0) {
        errno = ENOSPC;
        return -1;
    }
    return closed;
}
