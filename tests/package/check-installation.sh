#!/usr/bin/env bash
# check-installation.sh install|package BUILD-DIR VERSION
#
# install: `cmake --install` into a temporary prefix and runs the programs
#          from there.
# package: builds the Debian package with CPack into a temporary folder,
#          checks its control data and copyright file, unpacks it with dpkg -x
#          into a temporary root, runs the programs from there and has lintian
#          check it.
# The programs run without LD_LIBRARY_PATH, without a screen and without
# BCE_READER_SERVER, so they must find their libraries and the reader's helper
# on their own, as an installed copy has to.
set -euo pipefail

mode=$1 build=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

run() {
  env -u LD_LIBRARY_PATH -u BCE_READER_SERVER -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

expect_files() {
  local root=$1 f
  shift
  for f in "$@"; do
    [ -f "$root/$f" ] || fail "$f is not installed"
  done
}

# bin: the installed programs' folder; helper: the installed reader helper;
# schema: the installed SQLite host schema.
check_programs() {
  local bin=$1 helper=$2 schema=$3 out

  out=$(run "$bin/barcode-scan" --version) || fail "barcode-scan --version failed"
  [ "$out" = "barcode-scan $version" ] || fail "barcode-scan --version printed '$out'"
  out=$(run "$bin/barcode-erweiterung" --version) || fail "barcode-erweiterung --version failed"
  [ "$out" = "barcode-erweiterung $version" ] || fail "barcode-erweiterung --version printed '$out'"
  out=$(run "$bin/barcode-batch" --version) || fail "barcode-batch --version failed"
  [ "$out" = "barcode-batch $version" ] || fail "barcode-batch --version printed '$out'"
  run "$bin/barcode-scan" --help | grep -q -- '--version' || fail "barcode-scan --help does not name --version"

  # A real scan; the demo page is made with the installed host schema.
  "$build/bin/make-demo-workspace" "$tmp/ws" "$schema" >/dev/null 2>&1 ||
    fail "no demo workspace from the installed schema $schema"
  local page=$tmp/ws/pages/rechnung-2024-004711.tif
  out=$(run "$bin/barcode-scan" --set BarcodeTypes=64 "$page" 2>&1) || fail "barcode-scan failed: $out"
  printf '%s\n' "$out" | grep -q "	EAN13	4006381333931	" || fail "barcode-scan did not read the EAN-13: $out"
  # PDF pages go through the PDF module, which the programs load from beside
  # the installed helper.
  out=$(run "$bin/barcode-scan" --set BarcodeTypes=2 "$tmp/ws/pages/lieferschein-2024-08815.pdf" 2>&1) ||
    fail "barcode-scan failed on the PDF: $out"
  printf '%s\n' "$out" | grep -q "	Code128	LS-2024-08815	" || fail "barcode-scan did not read the PDF's Code 128: $out"
  # barcode-batch goes through the reader component, the demo's stored areas
  # and the installed helper.
  out=$(run "$bin/barcode-batch" "/C$tmp/ws/host.db" /D5 --csv "$tmp/batch.csv" "$page" 2>&1) ||
    fail "barcode-batch failed: $out"
  grep -q ",Rechnungsnummer,.*,read,RE-2024-004711," "$tmp/batch.csv" ||
    fail "barcode-batch did not read the invoice number: $(cat "$tmp/batch.csv")"

  # Without the installed helper the same batch must fail to read: no other
  # copy (the build's, say) may have answered instead. barcode-scan needs no
  # helper (it scans in a forked copy of itself) and still reads.
  mv "$helper" "$helper.away"
  rm -f "$tmp/batch.csv"
  run "$bin/barcode-batch" "/C$tmp/ws/host.db" /D5 --csv "$tmp/batch.csv" "$page" >/dev/null 2>&1 || true
  grep -q ",Rechnungsnummer,.*,error," "$tmp/batch.csv" ||
    fail "barcode-batch did not fail without the installed helper: $(cat "$tmp/batch.csv" 2>&1)"
  out=$(run "$bin/barcode-scan" --set BarcodeTypes=64 "$page" 2>&1) || fail "barcode-scan failed without the helper: $out"
  printf '%s\n' "$out" | grep -q "	EAN13	4006381333931	" || fail "barcode-scan did not read the EAN-13 without the helper: $out"
  mv "$helper.away" "$helper"
}

installed_files=(
  bin/barcode-erweiterung bin/barcode-scan bin/barcode-batch libexec/barcode-erweiterung/barcode-reader-server
  libexec/barcode-erweiterung/libbce_pdfpages.so
  share/barcode-erweiterung/host-schema.sql share/barcode-erweiterung/host-schema-postgres.sql
  share/applications/barcode-erweiterung.desktop share/icons/hicolor/scalable/apps/barcode-erweiterung.svg
  share/man/man1/barcode-erweiterung.1.gz share/man/man1/barcode-scan.1.gz share/man/man1/barcode-batch.1.gz
  share/doc/barcode-erweiterung/README.md share/doc/barcode-erweiterung/copyright
)

case $mode in
install)
  cmake --install "$build" --prefix "$tmp/x" >/dev/null
  expect_files "$tmp/x" "${installed_files[@]}"
  check_programs "$tmp/x/bin" "$tmp/x/libexec/barcode-erweiterung/barcode-reader-server" \
    "$tmp/x/share/barcode-erweiterung/host-schema.sql"
  ;;
package)
  cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
  debs=("$tmp"/out/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack wrote ${#debs[@]} packages"
  deb=${debs[0]}
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"

  # Qt loads the SQL drivers and image formats as plugins and its German
  # texts from a file, which shlibdeps cannot see; the libraries it does see
  # must be there as well.
  depends=$(dpkg-deb -f "$deb" Depends)
  for p in libqt6sql6-sqlite libqt6sql6-psql qt6-image-formats-plugins qt6-translations-l10n libqt6widgets6 libzxing2; do
    printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$p\b" || fail "Depends does not name $p: $depends"
  done

  dpkg -x "$deb" "$tmp/root"
  expect_files "$tmp/root/usr" "${installed_files[@]}"
  expect_files "$tmp/root/usr" share/doc/barcode-erweiterung/changelog.gz

  # The copyright file names every package the programs depend on, so that
  # a newly linked library cannot go without its licence.
  for p in $(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
    grep -q "\b$p\b" "$tmp/root/usr/share/doc/barcode-erweiterung/copyright" ||
      fail "packaging/copyright does not name $p and its licence"
  done

  check_programs "$tmp/root/usr/bin" "$tmp/root/usr/libexec/barcode-erweiterung/barcode-reader-server" \
    "$tmp/root/usr/share/barcode-erweiterung/host-schema.sql"

  # lintian complains about being run as root, which is all a CI machine has.
  lintian --fail-on error --no-tag-display-limit "$deb" 2> >(grep -v 'root privileges' >&2) ||
    fail "lintian reports errors"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "ok: $mode"
