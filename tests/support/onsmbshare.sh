#!/usr/bin/env bash
# Runs a test program on an SMB share as a Linux desktop reaches one without
# root: a Samba server of the test's own (its own configuration and state
# folders, this user's account, a free port on 127.0.0.1) mounted through FUSE
# by
#   gvfs:     the desktop's file manager (gio mount in a session bus of its
#             own; the share is the folder under $XDG_RUNTIME_DIR/gvfs/);
#   smbnetfs: a FUSE SMB client (the share is <mount>/127.0.0.1:<port>/share).
# The program finds the share through the mount in TALLYVOX_SHARE_FOLDER and
# the same folder as the server keeps it in TALLYVOX_SHARE_SERVER.
# Exits 77, which ctest counts as skipped, saying why, where no such mount can
# be made (no Samba, GVFS or smbnetfs; /dev/fuse not usable by this user; a
# server or a client that does not start).
# usage: onsmbshare.sh gvfs|smbnetfs <program> [arguments...]
set -u
skip() {
  echo "SKIP: $*: the test on an SMB share cannot run here"
  exit 77
}

# The part that runs in the session bus (gvfs): mount, run, unmount.
if [ "${1:-}" = --in-session-bus ]; then
  shift
  port=$1 user=$2
  shift 2
  # Not the volume monitors of disks, phones and cameras: only the share.
  export GVFS_REMOTE_VOLUME_MONITOR_IGNORE=1
  url="smb://127.0.0.1:$port/share"
  # gio asks for the user, the domain and the password.
  if ! message=$(printf '%s\nWORKGROUP\n%s\n' "$user" "$SHARE_PASSWORD" | gio mount "$url" 2>&1); then
    echo "SKIP: gio mount $url failed ($message): the test on an SMB share cannot run here"
    exit 77
  fi
  share=""
  for _ in $(seq 100); do
    for folder in "$XDG_RUNTIME_DIR"/gvfs/smb-share:*; do
      [ -d "$folder" ] && share=$folder
    done
    [ -n "$share" ] && break
    sleep 0.1
  done
  if [ -z "$share" ] || ! grep -q " $XDG_RUNTIME_DIR/gvfs fuse" /proc/mounts; then
    gio mount -u "$url" >/dev/null 2>&1
    echo "SKIP: GVFS mounted $url but made no FUSE mount under $XDG_RUNTIME_DIR/gvfs: the test on an SMB share cannot run here"
    exit 77
  fi
  echo "onsmbshare: $url through GVFS at $share"
  TALLYVOX_SHARE_FOLDER=$share run_program "$@"
  status=$?
  gio mount -u "$url" >/dev/null 2>&1
  exit $status
fi

kind=${1:-}
case "$kind" in
  gvfs|smbnetfs) shift ;;
  *) echo "usage: onsmbshare.sh gvfs|smbnetfs <program> [arguments...]" >&2; exit 2 ;;
esac
[ $# -ge 1 ] || { echo "usage: onsmbshare.sh gvfs|smbnetfs <program> [arguments...]" >&2; exit 2; }
for tool in smbd pdbedit; do
  command -v $tool >/dev/null 2>&1 || skip "$tool is not installed (samba; scripts/install-deps.sh test)"
done
if [ "$kind" = gvfs ]; then
  for tool in gio dbus-run-session; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh test)"
  done
  [ -x /usr/libexec/gvfsd-smb ] || skip "GVFS's SMB backend is not installed (gvfs-backends)"
  [ -x /usr/libexec/gvfsd-fuse ] || skip "GVFS's FUSE mount is not installed (gvfs-fuse)"
else
  command -v smbnetfs >/dev/null 2>&1 || skip "smbnetfs is not installed (scripts/install-deps.sh test)"
fi
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
if [ "$(id -u)" -ne 0 ]; then
  command -v fusermount3 >/dev/null 2>&1 || command -v fusermount >/dev/null 2>&1 || skip "no fusermount"
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/onsmbshare.XXXXXX") || skip "no temporary folder"
chmod 700 "$base"
server=$base/server
mkdir -p "$server/share" "$server/lock" "$server/state" "$server/cache" "$server/private" "$server/pid" \
         "$server/ncalrpc" "$server/log" "$base/run" "$base/mount" "$base/client/.smb" \
         "$base/config" "$base/data" "$base/cache"
chmod 700 "$base/run"
smbd_pid=""
unmount() {
  fusermount3 -u "$1" 2>/dev/null || fusermount -u "$1" 2>/dev/null || umount "$1" 2>/dev/null
}
cleanup() {
  grep -q " $base/run/gvfs fuse" /proc/mounts && unmount "$base/run/gvfs"
  grep -q " $base/mount fuse" /proc/mounts && unmount "$base/mount"
  if [ -n "$smbd_pid" ]; then
    kill "$smbd_pid" 2>/dev/null
    wait "$smbd_pid" 2>/dev/null
  fi
  rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# The program, and any client started for it, keeps its settings and caches
# here, not in the user's own folders.
export XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_CACHE_HOME=$base/cache
export XDG_RUNTIME_DIR=$base/run

user=$(id -un)
password="Tv-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
conf=$server/smb.conf
write_conf() {
  cat >"$conf" <<EOF
[global]
  netbios name = TALLYVOXTEST
  workgroup = WORKGROUP
  server role = standalone server
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $1
  disable netbios = yes
  lock directory = $server/lock
  state directory = $server/state
  cache directory = $server/cache
  private dir = $server/private
  binddns dir = $server/private
  pid directory = $server/pid
  ncalrpc dir = $server/ncalrpc
  log file = $server/log/smbd.log
  log level = 1
  passdb backend = tdbsam:$server/private/passdb.tdb
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[share]
  path = $server/share
  read only = no
EOF
}
write_conf 445
if ! message=$(printf '%s\n%s\n' "$password" "$password" | pdbedit -s "$conf" -a -t -u "$user" 2>&1); then
  skip "no Samba account could be made for $user ($message)"
fi

port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# A port no other program listens on; Samba as this user, with its own
# configuration and folders (a high port needs no root).
port=""
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  port_taken "$candidate" && continue
  write_conf "$candidate"
  # In a process group of its own, as --foreground makes one: at its end
  # smbd signals its whole group.
  smbd -s "$conf" --foreground >"$server/log/smbd.out" 2>&1 &
  smbd_pid=$!
  for _ in $(seq 100); do
    kill -0 "$smbd_pid" 2>/dev/null || break
    port_taken "$candidate" && { port=$candidate; break; }
    sleep 0.1
  done
  [ -n "$port" ] && break
  kill "$smbd_pid" 2>/dev/null
  wait "$smbd_pid" 2>/dev/null
  smbd_pid=""
done
[ -n "$port" ] || skip "smbd did not start as $(id -un) ($(tail -n 3 "$server/log/smbd.out" "$server/log/smbd.log" 2>/dev/null | tr '\n' ' '))"

run_program() {
  TALLYVOX_SHARE_SERVER="$server/share" "$@"
}

if [ "$kind" = gvfs ]; then
  export -f run_program
  # The password in the environment, not on a command line others can read.
  export server SHARE_PASSWORD=$password
  dbus-run-session -- bash "$0" --in-session-bus "$port" "$user" "$@" 2>&1 \
    | grep -v -e "^dbus-daemon\[" -e "A connection to the bus can't be made"
  exit "${PIPESTATUS[0]}"
fi

cat >"$base/client/.smb/smb.conf" <<EOF
[global]
  workgroup = WORKGROUP
EOF
cat >"$base/client/.smb/smbnetfs.conf" <<EOF
auth "127.0.0.1" "$user" "$password"
smb_query_browsers "false"
use_libsecret "false"
EOF
# It takes no password from a file others may read.
chmod 600 "$base/client/.smb/smbnetfs.conf"
if ! message=$(HOME=$base/client smbnetfs "$base/mount" -o "log_file=$base/client/smbnetfs.log" 2>&1); then
  skip "smbnetfs could not mount ($message)"
fi
grep -q " $base/mount fuse" /proc/mounts || skip "smbnetfs made no FUSE mount"
# The port goes with the server's name in the path.
share=$base/mount/127.0.0.1:$port/share
for _ in $(seq 100); do
  ls "$share" >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$share" >/dev/null 2>&1 || skip "smbnetfs does not show the share at $share"
echo "onsmbshare: //127.0.0.1:$port/share through smbnetfs at $share"
TALLYVOX_SHARE_FOLDER=$share run_program "$@"
