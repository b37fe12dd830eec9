#!/usr/bin/env bash
# The sample end to end: packs content/ (version 1.0.0 as the application package, 1.0.1 as the
# remote tree), generates the development keys, starts kivserve (resource tree and game server),
# runs kivclient headless through the start-up, the hot update, Lua, the login and the scripted
# session, and prints an account of it. Exits 0 when every step was reached, 1 naming the first
# step that was not, 2 when the demo itself could not be set up.
#
# usage: tools/demo/demo.sh --bin BUILD_DIR --out OUT_DIR [--seconds N] [--keep]
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BIN="" OUT="" SECONDS_MAX=40 KEEP=0
while [ $# -gt 0 ]; do
    case "$1" in
        --bin) BIN="$2"; shift 2 ;;
        --out) OUT="$2"; shift 2 ;;
        --seconds) SECONDS_MAX="$2"; shift 2 ;;
        --keep) KEEP=1; shift ;;
        *) echo "demo: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -n "$BIN" ] && [ -n "$OUT" ] || { echo "usage: $0 --bin BUILD_DIR --out OUT_DIR" >&2; exit 2; }
BIN="$(cd "$BIN" && pwd)"
KIVPACK="$BIN/tools/kivpack/kivpack"
KIVSERVE="$BIN/tools/kivserve/kivserve"
KIVCLIENT="$BIN/src/app/kivclient"
CONTENT="$ROOT/content"
APP_VERSION=1.0.0
PATCH_VERSION=1.0.1

fail_setup() {
    echo "demo: $*" >&2
    exit 2
}

for tool in "$KIVPACK" "$KIVSERVE" "$KIVCLIENT"; do
    [ -x "$tool" ] || fail_setup "missing $tool (build first)"
done

rm -rf "$OUT"
mkdir -p "$OUT" || fail_setup "cannot make $OUT"
OUT="$(cd "$OUT" && pwd)"
KEYS="$OUT/keys" SERVER="$OUT/server" PACKAGE="$OUT/package" DATA="$OUT/data"
mkdir -p "$KEYS" "$SERVER/demo/android" "$SERVER/demo/serverList" "$PACKAGE" "$DATA"

SERVE_PID=""
stop_server() {
    if [ -n "$SERVE_PID" ]; then
        kill "$SERVE_PID" 2>/dev/null
        wait "$SERVE_PID" 2>/dev/null
        SERVE_PID=""
    fi
}
trap stop_server EXIT

# One content copy per version: the sources, the system font, and for the remote version the
# files of content/update/ on top.
copy_content() {
    local dest="$1" overlay="$2"
    mkdir -p "$dest"
    cp -R "$CONTENT/Assets" "$CONTENT/Resources" "$CONTENT/kivpack.json" "$dest/" ||
        fail_setup "cannot copy the content"
    if [ -n "$overlay" ] && [ -d "$overlay/Assets" ]; then cp -R "$overlay/Assets" "$dest/"; fi
    local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    if [ -f "$font" ]; then mkdir -p "$dest/Assets/Font" && cp "$font" "$dest/Assets/Font/"; fi
}

echo "== demo: packing and keys"
copy_content "$OUT/content-$APP_VERSION" ""
copy_content "$OUT/content-$PATCH_VERSION" "$CONTENT/update"

# Development keys, generated here and never committed: the game connection's RSA pairs (the
# server's half stays in keys/, the client's half goes into the package's settings) and the
# Ed25519 pair that signs the remote bundle list.
cp "$CONTENT/Setting.txt" "$KEYS/Setting.txt" || fail_setup "no content/Setting.txt"
"$KIVSERVE" --gen-keys "$KEYS" >/dev/null || fail_setup "kivserve --gen-keys failed"
"$KIVPACK" keygen --private "$KEYS/list_private.pem" --public "$KEYS/list_public.pem" \
    --settings "$KEYS/Setting.txt" >/dev/null || fail_setup "kivpack keygen failed"
cp "$KEYS/Setting.txt" "$PACKAGE/Setting.txt"

# The remote tree of the next version, signed.
"$KIVPACK" bundles --content "$OUT/content-$PATCH_VERSION" --out "$OUT/v$PATCH_VERSION/asset_bundle" \
    >/dev/null || fail_setup "packing version $PATCH_VERSION failed"
"$KIVPACK" remote --bundles "$OUT/v$PATCH_VERSION/asset_bundle" --version "$PATCH_VERSION" \
    --out "$SERVER/res" --sign-key "$KEYS/list_private.pem" >/dev/null ||
    fail_setup "writing the remote tree failed"

echo "== demo: starting kivserve"
"$KIVSERVE" --http-root "$SERVER" --http-port 0 --game-port 0 --log-requests \
    --game-schema "$CONTENT/Assets/Config/net_schema.json" --game-keys "$KEYS/server_keys.json" \
    --game-script "$ROOT/tools/demo/game_script.json" >"$OUT/kivserve.log" 2>&1 &
SERVE_PID=$!
HTTP_PORT="" GAME_PORT=""
for _ in $(seq 1 100); do
    HTTP_PORT="$(sed -n 's/^kivserve: http on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$OUT/kivserve.log")"
    GAME_PORT="$(sed -n 's/^kivserve: game server on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$OUT/kivserve.log")"
    [ -n "$HTTP_PORT" ] && [ -n "$GAME_PORT" ] && break
    kill -0 "$SERVE_PID" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$HTTP_PORT" ] || [ -z "$GAME_PORT" ]; then
    cat "$OUT/kivserve.log" >&2
    fail_setup "kivserve did not start"
fi
WEB="http://127.0.0.1:$HTTP_PORT"
echo "kivserve: resources at $WEB, game server at 127.0.0.1:$GAME_PORT"

# The start-up documents under the remote configuration's root.
printf '1\n' >"$SERVER/demo/serverstate"
cat >"$SERVER/demo/android/updateinfo.json" <<EOF
{
  "app_url": "$WEB/demo/app",
  "app_version": "$APP_VERSION",
  "verify_app_version": "",
  "eletronic_tag_url": "",
  "white_list": "all",
  "game_server": {"ip": "127.0.0.1", "port": $GAME_PORT},
  "pay_server": {},
  "min_app_version": "$APP_VERSION",
  "patch_version": "$PATCH_VERSION",
  "resource_url": "$WEB/res",
  "sdk": {},
  "serverList_key": "demo"
}
EOF
cat >"$SERVER/demo/serverList/info_server_demo.json" <<EOF
{"servers": [{"id": 1, "name": "demo", "ip": "127.0.0.1", "port": $GAME_PORT, "state": 1}]}
EOF

# The application package of the installed version: its built-in remote configuration points
# at this kivserve.
sed -i "s#http://127.0.0.1:8470/#$WEB/#g" "$OUT/content-$APP_VERSION/Resources/remote_config.json"
"$KIVPACK" bundles --content "$OUT/content-$APP_VERSION" --out "$PACKAGE/asset_bundle" \
    --resources "$PACKAGE/resources.bundle" >/dev/null || fail_setup "packing the package failed"
printf '1' >"$PACKAGE/asset_bundle/IsAllPackage"

echo "== demo: running kivclient (at most $SECONDS_MAX s)"
"$KIVCLIENT" --package "$PACKAGE" --data "$DATA" --startup --seconds "$SECONDS_MAX" --fps 60 \
    >"$OUT/client.log" 2>&1
CLIENT_RC=$?
stop_server

# ---- the account ----
LOG="$OUT/client.log"
has() { grep -q -- "$1" "$LOG"; }

echo "== demo: account"
echo "start-up states (frame entered: state):"
sed -n 's/.*kivclient: frame \([0-9]*\): \(.*\)$/  \1: \2/p' "$LOG"
echo "requests answered by kivserve (path, range, status, bytes):"
sed -n 's/^kivserve: GET \(.*\)$/  \1/p' "$OUT/kivserve.log"
echo "downloaded into the data folder:"
if [ -d "$DATA/resources" ]; then
    (cd "$DATA/resources" && find . -type f ! -name '*.json' ! -name version ! -name IsAllPackage \
        ! -name "$APP_VERSION" | sed 's#^\./#  #' | sort)
    [ -f "$DATA/resources/version" ] && echo "  (patch version now $(cat "$DATA/resources/version"))"
else
    echo "  nothing"
fi
echo "messages exchanged:"
sed -n 's/.*demo: \(sent .*\|received .*\|connected\|connecting .*\)$/  \1/p' "$LOG"
echo "path:"
sed -n 's/.*demo: \(path found .*\|no path found\|[0-9]* world objects .*\)$/  \1/p' "$LOG"
echo "kivclient: exit $CLIENT_RC, $(sed -n 's/.*kivclient: \([0-9]* frames.*\)$/\1/p' "$LOG" | tail -1)"

LAST_STATE="$(sed -n 's/.*kivclient: frame \([0-9]*\): \(.*\)$/\2 (since frame \1)/p' "$LOG" | tail -1)"
step=""
if ! has "kivclient: frame 1: "; then
    step="launch: the start-up machine did not start"
elif ! has ": StateGameLoop$"; then
    step="start-up: stopped in ${LAST_STATE:-no state}"
elif [ "$(cat "$DATA/resources/version" 2>/dev/null)" != "$PATCH_VERSION" ]; then
    step="hot update: the data folder is not at patch $PATCH_VERSION"
elif ! has "demo: Main, scripts of version $PATCH_VERSION"; then
    step="Lua: Main.lua of version $PATCH_VERSION did not run"
elif ! has "demo: OnInitOK"; then
    step="Lua: OnInitOK was not called"
elif ! has "demo: received LoginReply"; then
    step="login: no login reply from the game server"
elif ! has "demo: path found"; then
    step="session: no path found"
elif ! has "demo: quit (session complete)"; then
    step="session: did not complete"
elif [ "$CLIENT_RC" -ne 0 ]; then
    step="kivclient exited with $CLIENT_RC"
fi

if [ -n "$step" ]; then
    echo "demo: FAILED at $step"
    errors="$(grep -E '\[(Error|Exception|Assert)\]' "$LOG" | head -5)"
    [ -n "$errors" ] && { echo "first errors in the client's log:"; echo "$errors" | sed 's/^/  /'; }
    echo "(logs in $OUT)"
    exit 1
fi
echo "demo: every step reached: launch, start-up, hot update, Lua, login and the session"
[ "$KEEP" = 1 ] || rm -rf "$OUT/content-$APP_VERSION" "$OUT/content-$PATCH_VERSION"
exit 0
