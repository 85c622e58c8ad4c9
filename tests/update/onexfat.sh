#!/bin/sh
# Runs a test program with its temporary folders, and so its working folders,
# on an exFAT disk image mounted through its FUSE driver (exfat-fuse), as a
# working folder on a USB stick or a disk formatted for Windows would be:
# names that differ only in capital and small letters are one name there.
# Exits 77, which ctest counts as skipped, saying why, where no such disk can
# be mounted (no exfat-fuse or exfatprogs; as root no loop device; as any
# other user /dev/fuse not usable or no fusermount).
# usage: onexfat.sh <program> [arguments...]
set -u
PATH=$PATH:/usr/sbin:/sbin
skip() {
  echo "SKIP: $*: the test on an exFAT disk cannot run here"
  exit 77
}
command -v mkfs.exfat >/dev/null 2>&1 || skip "mkfs.exfat is not installed (scripts/install-deps.sh test)"
command -v mount.exfat-fuse >/dev/null 2>&1 || skip "exfat-fuse is not installed (scripts/install-deps.sh test)"
if [ "$(id -u)" -ne 0 ]; then
  [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
  command -v fusermount3 >/dev/null 2>&1 || command -v fusermount >/dev/null 2>&1 || skip "no fusermount"
fi
base=$(mktemp -d "${TMPDIR:-/tmp}/onexfat.XXXXXX") || skip "no temporary folder"
mkdir "$base/mount"
device=
unmount() {
  if [ -n "$device" ]; then
    umount "$base/mount" 2>/dev/null || umount -l "$base/mount" 2>/dev/null
    losetup -d "$device" 2>/dev/null
  else
    fusermount3 -u "$base/mount" 2>/dev/null || fusermount -u "$base/mount" 2>/dev/null
  fi
}
trap 'unmount; rm -rf "$base"' EXIT
trap 'exit 1' INT TERM
truncate -s 256M "$base/disk.img" || skip "no room for a disk image"
message=$(mkfs.exfat "$base/disk.img" 2>&1) || skip "mkfs.exfat failed ($message)"
source=$base/disk.img
if [ "$(id -u)" -eq 0 ]; then
  # As root the driver takes a block device only.
  device=$(losetup -f --show "$base/disk.img" 2>&1) || { device=; skip "no loop device ($device)"; }
  source=$device
fi
if ! message=$(mount.exfat-fuse "$source" "$base/mount" 2>&1); then
  skip "exfat-fuse could not mount ($message)"
fi
grep -q " $base/mount fuse" /proc/mounts || skip "exfat-fuse made no FUSE mount"
TMPDIR="$base/mount" "$@"
