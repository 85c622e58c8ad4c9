#!/usr/bin/env bash
# Installs on Debian 12 what a group of the project's commands needs.
# usage: scripts/install-deps.sh [run|test|fuzz]
#   run  (default): building and running the application (scripts/run.sh)
#   test: run, plus the test and benchmark tools (scripts/test.sh, scripts/bench.sh,
#         scripts/screenshots.sh)
#   fuzz: test, plus clang and its fuzzing runtimes (scripts/fuzz.sh)
# Idempotent: packages already installed are skipped; apt-get runs only when something
# is missing. Packages already installed are never upgraded; when a missing package needs
# a newer version of one, that upgrade is named before it is made.
set -euo pipefail
group=${1:-run}
case "$group" in
  run|test|fuzz) ;;
  *) echo "usage: install-deps.sh [run|test|fuzz]" >&2; exit 2 ;;
esac

# Building and running the application.
packages=(
  build-essential cmake pkg-config ccache ca-certificates
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5svg5-dev libqt5xmlpatterns5-dev libqt5webkit5-dev
  qtdeclarative5-dev libqt5quickwidgets5 qml-module-qtquick2
  libboost-thread-dev libboost-date-time-dev libboost-filesystem-dev libboost-system-dev
  gsoap libgsoap-dev libssl-dev
  libxml2-dev libxslt1-dev libicu-dev
  libquazip1-qt5-dev zlib1g-dev libarchive-dev
  libhidapi-dev libudev-dev
  libxtst-dev libx11-dev
  fonts-dejavu-core
)
# Qt's own Brazilian Portuguese texts (file, progress and message dialogs).
packages+=(qttranslations5-l10n)
# Metric twin of "Arial", the font the toolbar's style sheets name.
packages+=(fonts-liberation2)

if [ "$group" != run ]; then
  packages+=(
    git python3 openssl libxml2-utils
    libbenchmark-dev
    xvfb xauth x11-utils
    python3-openpyxl
  )
  # locales: the suite runs under a decimal-comma locale, as users' desktops do.
  packages+=(locales)
  # openbox and xdotool: tests of focus and keys under Xvfb need a real window
  # manager and input sent through the X server.
  packages+=(openbox xdotool)
  # LibreOffice Calc without its desktop parts: tests recalculate the workbooks
  # with it (soffice --headless) as a user's spreadsheet would.
  packages+=(libreoffice-calc-nogui)
  # Other tools' tar packages that the update must install: bsdtar and
  # busybox tar (GNU tar and Python's tarfile come with the above).
  packages+=(libarchive-tools busybox)
  # bindfs and fuse3: the update is installed again on a FUSE mount, where
  # folders cannot be exchanged in one step (skipped where /dev/fuse is not
  # usable by the user).
  packages+=(bindfs fuse3)
  # exfat-fuse and exfatprogs: the update meets an exFAT disk, which does not
  # tell capital letters from small ones (skipped where it cannot be mounted).
  packages+=(exfat-fuse exfatprogs)
  # samba, gvfs (with its SMB backend, its FUSE mount, gio and a session
  # bus) and smbnetfs: a course folder on a local Samba share, mounted as a
  # Linux desktop mounts one without root, through the file manager's GVFS
  # and through smbnetfs (skipped where FUSE is not usable by the user).
  packages+=(samba gvfs gvfs-backends gvfs-fuse libglib2.0-bin dbus smbnetfs)
fi
# scripts/fuzz.sh: clang, its libFuzzer and sanitizer runtimes (only recommended
# by clang, so named here) and llvm-symbolizer for readable reports.
if [ "$group" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps ($group): all packages present"
else
  echo "install-deps ($group): installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # An "Inst" line naming a version in brackets replaces an installed package.
  upgrades=$(apt-get install -s --no-install-recommends "${missing[@]}" | sed -n 's/^Inst \([^ ]*\) \[.*/\1/p' | tr '\n' ' ')
  if [ -n "$upgrades" ]; then
    echo "install-deps ($group): this also upgrades installed packages: $upgrades"
  fi
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$group" = run ]; then exit 0; fi
# Locales the tests run under: German and Brazilian Portuguese write numbers
# with a decimal comma, American English writes dates in its own short form.
locales_wanted=(de_DE.UTF-8 pt_BR.UTF-8 en_US.UTF-8)
locales_missing=()
for l in "${locales_wanted[@]}"; do
  # locale -a lists "de_DE.utf8" for "de_DE.UTF-8".
  short="${l%%.*}.utf8"
  if ! locale -a 2>/dev/null | grep -qx "$short"; then
    locales_missing+=("$l")
  fi
done
if [ ${#locales_missing[@]} -ne 0 ]; then
  echo "install-deps: generating locales ${locales_missing[*]}"
  for l in "${locales_missing[@]}"; do
    if grep -q "^# *$l UTF-8" /etc/locale.gen; then
      $SUDO sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen
fi
