#!/bin/sh
# Runs a test program with its temporary folders, and so its working folders,
# on a FUSE mount (bindfs over a folder of its own), as a working folder on
# sshfs or another FUSE file system would be. Exits 77, which ctest counts as
# skipped, saying why, where no FUSE mount can be made (no bindfs, /dev/fuse
# not usable by this user, no fusermount).
# usage: onfuse.sh <program> [arguments...]
set -u
skip() {
  echo "SKIP: $*: the test on a FUSE mount cannot run here"
  exit 77
}
command -v bindfs >/dev/null 2>&1 || skip "bindfs is not installed (scripts/install-deps.sh test)"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
if [ "$(id -u)" -ne 0 ]; then
  command -v fusermount3 >/dev/null 2>&1 || command -v fusermount >/dev/null 2>&1 || skip "no fusermount"
fi
base=$(mktemp -d "${TMPDIR:-/tmp}/onfuse.XXXXXX") || skip "no temporary folder"
mkdir "$base/source" "$base/mount"
unmount() {
  fusermount3 -u "$base/mount" 2>/dev/null || fusermount -u "$base/mount" 2>/dev/null || umount "$base/mount" 2>/dev/null
}
trap 'unmount; rm -rf "$base"' EXIT
trap 'exit 1' INT TERM
if ! message=$(bindfs --no-allow-other "$base/source" "$base/mount" 2>&1); then
  skip "bindfs could not mount ($message)"
fi
grep -q " $base/mount fuse" /proc/mounts || skip "bindfs made no FUSE mount"
TMPDIR="$base/mount" "$@"
