#!/usr/bin/env bash
# Remakes web/screenshot.png from the browser test's own screenshot of the
# example, so the picture in the docs is the page as it is today.
# Usage: web/remake_screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web --target vintrell_web_screenshot
cp build-web/web-test-output/web-page.png web/screenshot.png
echo "web/screenshot.png remade"
