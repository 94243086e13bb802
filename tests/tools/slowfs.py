#!/usr/bin/python3
# slowfs.py SOURCE MOUNTPOINT: shows the files of SOURCE read-only at MOUNTPOINT, read at
# about 25 MB/s, as from a slow disk or a network share. For the end-to-end tests of long
# jobs on files that the page cache would otherwise serve at once. Runs until unmounted.
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, Operations

BYTES_PER_SECOND = 40e6   # before the cost of passing each read through this process


class Slow(Operations):
    def __init__(self, source):
        self.source = source

    def getattr(self, path, fh=None):
        if path == '/':
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        try:
            s = os.stat(self.source + path)
        except FileNotFoundError:
            raise OSError(errno.ENOENT, path)
        return {k: getattr(s, k) for k in ('st_mode', 'st_size', 'st_mtime', 'st_atime', 'st_ctime',
                                          'st_nlink', 'st_uid', 'st_gid')}

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self.source + path)

    def open(self, path, flags):
        return os.open(self.source + path, os.O_RDONLY)

    def read(self, path, size, offset, fh):
        time.sleep(size / BYTES_PER_SECOND)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)


if __name__ == '__main__':
    FUSE(Slow(sys.argv[1]), sys.argv[2], foreground=True, ro=True, direct_io=True)
