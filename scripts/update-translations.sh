#!/usr/bin/env bash
# Brings the translation catalogues up to date with the texts in the sources:
# new texts are added unfinished (shown in English until translated), texts
# that are gone are marked obsolete, translations already made are kept.
# Run it after changing user-visible texts (or merging a branch that did),
# translate what tst_catalogues then lists as untranslated into
# resources/translations/TallyvoxLite_pt_BR.ts, and commit the catalogues:
#   scripts/update-translations.sh && (cd build && ctest -R tst_catalogues --output-on-failure)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lupdate -silent -locations none -extensions cpp,h,ui src \
  -ts resources/translations/TallyvoxLite_en.ts resources/translations/TallyvoxLite_pt_BR.ts
