#!/usr/bin/env bash
# Refreshes the JavaScript libraries of the results chart pages from the npm
# registry into resources/html (they are committed; the build does not need npm).
#   d3 3.1.4          -> resources/html/d3/        (3.1.3 is not published on npm;
#                                                   3.1.4 is the next patch release)
#   jquery 1.9.1      -> resources/html/jqueryui/
#   jquery-ui 1.10.4  -> resources/html/jqueryui/  (core, widget, position, menu and
#                                                   the base theme; the menubar widget
#                                                   is our own, jquery.ui.menubar.js)
# The npm build of jquery-ui wraps each file for CommonJS; the wrapper lines are
# dropped so that the files run as plain browser scripts on the global jQuery.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
html="$root/resources/html"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cd "$work"
npm pack --silent d3@3.1.4 jquery@1.9.1 jquery-ui@1.10.4 >/dev/null
for f in d3-3.1.4 jquery-1.9.1 jquery-ui-1.10.4; do
  mkdir -p "$f" && tar xzf "$f.tgz" -C "$f"
done

mkdir -p "$html/d3" "$html/jqueryui/themes/base/images"
cp d3-3.1.4/package/d3.js "$html/d3/d3.v3.js"
cp d3-3.1.4/package/LICENSE "$html/d3/LICENSE"

cp jquery-1.9.1/package/jquery.js "$html/jqueryui/jquery-1.9.1.js"
cp jquery-1.9.1/package/MIT-LICENSE.txt "$html/jqueryui/jquery-MIT-LICENSE.txt"

ui=jquery-ui-1.10.4/package
for m in core widget position menu; do
  grep -v -E "^(var jQuery = require\('jquery'\);|require\('\./[a-z-]+'\);)\s*$" "$ui/$m.js" \
    > "$html/jqueryui/jquery.ui.$m.js"
done
cp "$ui/MIT-LICENSE.txt" "$html/jqueryui/jquery-ui-MIT-LICENSE.txt"
for c in core menu theme; do
  cp "$ui/themes/base/jquery.ui.$c.css" "$html/jqueryui/themes/base/"
done
cp "$ui"/themes/base/images/*.png "$html/jqueryui/themes/base/images/"
echo "vendor-chart-libs: libraries copied into $html"
