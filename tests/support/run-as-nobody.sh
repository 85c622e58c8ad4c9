#!/bin/sh
# Runs a test program as the unprivileged user "nobody", so that folder
# permissions bind (root ignores them). The build may sit where nobody cannot
# reach it (a clone under /root), so the program and the project's libraries are
# copied into a private temporary folder first. Exits 77 (skipped) when the
# program still cannot be started as nobody.
# usage: run-as-nobody.sh PROGRAM LIBRARY_DIR [TEST_ARGS...]
set -u
exe=$1; libdir=$2; shift 2
stage=$(mktemp -d /tmp/tallyvox-nobody.XXXXXX) || exit 1
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
cp "$exe" "$stage/" && cp "$libdir"/libtallyvox_*.so* "$stage/" 2>/dev/null
# The shared fixture course lives in the source tree, which nobody may not reach.
cp -R "$(dirname "$0")/data/fixturecourse" "$stage/fixturecourse"
# Its settings and caches go to folders of its own.
mkdir "$stage/config" "$stage/cache" "$stage/data"
chmod -R a+rX "$stage"
chown 65534:65534 "$stage/config" "$stage/cache" "$stage/data"
prog="$stage/$(basename "$exe")"
as_nobody() {
  XDG_CONFIG_HOME="$stage/config" XDG_CACHE_HOME="$stage/cache" XDG_DATA_HOME="$stage/data" \
  TALLYVOX_FIXTURE_COURSE_DIR="$stage/fixturecourse" LD_LIBRARY_PATH="$stage" setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
}
if ! as_nobody "$prog" -functions >/dev/null 2>&1; then
  echo "SKIP: $exe cannot be started as user nobody here"
  exit 77
fi
as_nobody "$prog" "$@"
