#!/bin/sh
# What a player's machine may hold in odd states, and what a command line may ask for: the
# game never blocks on a FIFO, never writes through a link out of its folder, never leaves a
# torn or empty picture behind with exit 0, says "no display" instead of running unseen, and
# escapes and bounds every path it echoes. Each run is a few frames; `timeout` turns a hang
# into a failure instead of a stuck test.
# Usage: hostile_files.sh MARROWFEN WORK_FOLDER
M=$1
W=$2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
rm -rf "$W" && mkdir -p "$W" || exit 1
export SDL_AUDIODRIVER=dummy

# A FIFO in place of each stand-in's record and stored file: the run ends by itself, and the
# FIFO is still there (not replaced).
for name in ads.jsonl firebase_analytics.jsonl facebook.jsonl appsflyer.jsonl messaging.jsonl messaging_token.txt \
    facebook_session.json; do
    d="$W/fifo-$name"
    mkdir -p "$d/sdk" && mkfifo "$d/sdk/$name"
    timeout 60 "$M" --quiet --headless --frames 120 --data-dir "$d" >/dev/null 2>&1
    [ $? -eq 124 ] && fail "a FIFO at sdk/$name blocked the game"
    [ -p "$d/sdk/$name" ] || fail "sdk/$name is no longer the FIFO it was"
done

# A linked sdk/ and a linked record: nothing reaches the folders they point at.
d="$W/linked-sdk"
mkdir -p "$d" "$W/outside-sdk" && ln -s "$W/outside-sdk" "$d/sdk"
timeout 60 "$M" --quiet --headless --frames 120 --data-dir "$d" >/dev/null 2>&1
[ -z "$(ls -A "$W/outside-sdk")" ] || fail "the game wrote through a linked sdk/: $(ls "$W/outside-sdk")"
d="$W/linked-record"
mkdir -p "$d/sdk" && : >"$W/outside.jsonl" && ln -s "$W/outside.jsonl" "$d/sdk/ads.jsonl"
timeout 60 "$M" --quiet --headless --frames 120 --data-dir "$d" >/dev/null 2>&1
[ -s "$W/outside.jsonl" ] && fail "the game appended through a linked sdk/ads.jsonl"

# Linked prefs.json and save.json: read as nothing, never replaced, their targets untouched; the
# run says its data is unsaved.
d="$W/linked-stored"
mkdir -p "$d" && printf '{"BestScore": 77}' >"$W/prefs-target" && printf '{}' >"$W/save-target"
ln -s "$W/prefs-target" "$d/prefs.json" && ln -s "$W/save-target" "$d/save.json"
timeout 60 "$M" --quiet --headless --frames 120 --data-dir "$d" >/dev/null 2>&1
[ $? -eq 1 ] || fail "a run with linked prefs.json and save.json did not say its data is unsaved"
[ -L "$d/prefs.json" ] && [ -L "$d/save.json" ] || fail "a linked prefs.json or save.json was replaced"
[ "$(cat "$W/prefs-target")" = '{"BestScore": 77}' ] && [ "$(cat "$W/save-target")" = '{}' ] ||
    fail "the game wrote through a linked prefs.json or save.json"

# Pictures and recordings that cannot be written: exit 2, never a wait, never an empty file.
mkfifo "$W/picture-fifo"
printf 'print hash\n' >"$W/s.txt"
check_exit() {  # WANT WHAT COMMAND...
    want=$1
    what=$2
    shift 2
    timeout 60 "$@" >/dev/null 2>&1
    got=$?
    [ $got -eq "$want" ] || fail "$what: exit $got, wanted $want"
}
check_exit 2 "--screenshot FIFO" env SDL_VIDEODRIVER=dummy "$M" --quiet --headless --frames 2 --screenshot "$W/picture-fifo" --data-dir "$W/p1"
check_exit 2 "--screenshot /dev/full" env SDL_VIDEODRIVER=dummy "$M" --quiet --headless --frames 2 --screenshot /dev/full --data-dir "$W/p2"
check_exit 2 "script --screenshot FIFO" env SDL_VIDEODRIVER=dummy "$M" --quiet script "$W/s.txt" --screenshot "$W/picture-fifo"
check_exit 2 "script --record FIFO" "$M" --quiet script "$W/s.txt" --record "$W/picture-fifo"
[ -p "$W/picture-fifo" ] || fail "the FIFO was replaced"

# No display: one line that says so, exit 1, and nothing started in the data folder.
for cmd in "" "record $W/r.jsonl"; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$M" --data-dir "$W/no-display" $cmd 2>&1)
    code=$?
    [ $code -eq 1 ] || fail "no display ($cmd): exit $code"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "no display ($cmd): more than one line: $out"
    case "$out" in *"no display"*) ;; *) fail "no display ($cmd): $out" ;; esac
done
[ -e "$W/no-display/prefs.json" ] && fail "a run without a display started the game"

# A data folder that cannot be made, named with terminal controls and 3,000 bytes: each error
# line escaped and short.
bad="/etc/passwd/$(printf 'a\033]0;title\007b')$(head -c 3000 /dev/zero | tr '\0' 'x')"
for cmd in "--headless --frames 1" "bot --games 1 --out $W/bot-out" "monkey --frames 10" "script $W/s.txt"; do
    out=$(timeout 60 "$M" --quiet --data-dir "$bad" $cmd 2>&1)
    printf '%s' "$out" | LC_ALL=C grep -q "$(printf '[\033\007]')" && fail "$cmd: a control byte reached the terminal"
    longest=$(printf '%s\n' "$out" | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
    [ "$longest" -le 300 ] || fail "$cmd: an error line of $longest bytes"
done

# The bot without --out writes nothing into the folder it was started in.
mkdir -p "$W/cwd" && (cd "$W/cwd" && timeout 120 "$M" --quiet bot --games 1 >/dev/null 2>"$W/bot-err")
[ -z "$(ls -A "$W/cwd")" ] || fail "bot without --out wrote into the current folder: $(ls "$W/cwd")"
grep -q "scores.svg and games.csv go to" "$W/bot-err" || fail "bot without --out does not say where its files went"
exit $status
