#!/bin/bash
# velutine, the native command, end to end on a 6000 x 4000 RGB photo (24
# MP; Soft Focus, radius 200, opacity 100): PNG to PNG and TIFF to TIFF, 8
# and 16 bits a channel, beside G'MIC (its vanvliet x and y passes with the
# comparable sigma), ImageMagick (-blur with that sigma) and psrun with the
# 32-bit module under Wine doing the same from the same file to the same
# format. Each line: wall time, processor time, peak memory (resident, and
# the program's own without its shared libraries), each over the decoded
# image's size too. Then 100 photos of 6 MP (JPEG) softened
# into a folder one file at a time and two at once (-j 2).
#
# Usage: velutine_bench.sh BENCH_TREE   (the bench tree holds batch/velutine)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
velutine="${1:-$root/build/bench}/batch/velutine"
photo="${VEL_BENCH_PHOTO:-$root/photos/astronaut.png}"
if [ ! -x "$velutine" ]; then
    echo "velutine_bench: $velutine is not built (make build-bench)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

radius=200
sigma=$("$root/benchmarks/effect/equivalent_sigma.py" $radius)
width=6000 height=4000
echo "velutine_bench: $width x $height RGB; Soft Focus radius $radius, opacity 100 (sigma $sigma)."
echo "Load average at the start: $(cut -d' ' -f1 /proc/loadavg) on $(nproc) processors; $(uptime)"

/usr/bin/convert "$photo" -resize "${width}x${height}!" "$work/photo8.png"
/usr/bin/convert "$photo" -resize "${width}x${height}!" -depth 16 "$work/photo16.png"
for bits in 8 16; do
    vips copy "$work/photo$bits.png" "$work/photo$bits.tif"
done

printf '%-36s %8s %9s %8s %8s %8s %8s\n' "program" "wall s" "process s" "peak MiB" "x image" "own MiB" "x image"

# The largest private (anonymous) memory the program held, sampled: the
# peak resident figure also counts the pages of its shared libraries.
# PARENT is /usr/bin/time, whose child is the program.
peak_own_kib() {
    local parent=$1 peak=0 child key value rest
    while kill -0 "$parent" 2>/dev/null; do
        child=""
        # the list has no line end: read answers false though it read the pid
        read -r child rest <"/proc/$parent/task/$parent/children" 2>/dev/null || true
        if [ -n "$child" ]; then
            while read -r key value rest; do
                [ "$key" = RssAnon: ] && [ "$value" -gt "$peak" ] && peak=$value
            done <"/proc/$child/status" 2>/dev/null || true
        fi
        sleep 0.05
    done
    echo "$peak"
}

# measure NAME DECODED_BYTES COMMAND...: one line of wall time, processor
# time (user + system of the program and its children), peak resident
# memory, the program's own peak memory, each also over the decoded
# image's bytes. A program started through a script (psrun under Wine)
# has no own figure here.
measure() {
    local name=$1 decoded=$2
    shift 2
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" &
    local timer=$!
    local own
    own=$(peak_own_kib "$timer")
    if ! wait "$timer"; then
        echo "$name: failed: $(tr '\r' '\n' <"$work/err" | grep -v '^$' | tail -1)"
        return
    fi
    read -r wall user system kib <"$work/time"
    case "$1" in *.sh) own=0 ;; esac
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$system" -v k="$kib" -v o="$own" -v d="$decoded" \
        'BEGIN { printf "%-36s %8.2f %9.2f %8.0f %8.2f", n, w, u + s, k / 1024, k * 1024 / d
                 if (o > 0) printf " %8.0f %8.2f\n", o / 1024, o * 1024 / d; else printf " %8s %8s\n", "-", "-" }'
}

psrun="$root/build/win32/editor/psrun.exe"
module="$root/build/win32/plugin/cv-velutine2.8bf"
prefix="$root/build/win32/wineprefix"
have_psrun=0
if [ -f "$psrun" ] && [ -f "$module" ]; then
    "$root/tools/ensure-wineprefix.sh" "$prefix" >/dev/null && have_psrun=1
fi

for bits in 8 16; do
    decoded=$((width * height * 3 * bits / 8))
    for format in png tif; do
        in="$work/photo$bits.$format"
        sample=uchar
        [ "$bits" = 16 ] && sample=ushort
        measure "velutine $bits-bit .$format" "$decoded" \
            "$velutine" --overwrite --set 0=$radius --set 1=100 --set 2=6 "$in" "$work/velutine.$format"
        measure "velutine $bits-bit .$format, 1 thread" "$decoded" \
            "$velutine" --overwrite --threads 1 --set 0=$radius --set 1=100 --set 2=6 "$in" "$work/velutine.$format"
        # gmic writes what it computed, floats, into a TIFF unless told the
        # sample type; its PNG writer takes no type and picks the depth itself.
        gmicOut="$work/gmic.$format"
        [ "$format" = tif ] && gmicOut="$gmicOut,$sample"
        measure "gmic $bits-bit .$format" "$decoded" gmic -v -1 "$in" \
            vanvliet "$sigma,0,x,1" vanvliet "$sigma,0,y,1" -o "$gmicOut"
        measure "ImageMagick -blur $bits-bit .$format" "$decoded" /usr/bin/convert "$in" \
            -blur "0x$sigma" -depth "$bits" "$work/magick.$format"
        if [ "$have_psrun" = 1 ]; then
            mode=rgb
            [ "$bits" = 16 ] && mode=rgb48
            # psrun's peak memory is Wine's loader's here; its own figure is in psrun_bench's split.
            WINEPREFIX="$prefix" measure "psrun (Wine) $bits-bit .$format" "$decoded" \
                "$root/tools/wine-run.sh" "$psrun" --plugin "$module" --mode "$mode" \
                --set 0=$radius --set 1=100 --set 2=6 "$in" "$work/psrun.$format"
        else
            echo "psrun (Wine): not built, skipped (make build-win32)"
        fi
    done
done

# A batch: 100 photos of 3000 x 2000 (6 MP) as JPEG.
mkdir -p "$work/batch"
/usr/bin/convert "$photo" -resize '3000x2000!' -quality 92 "$work/batch/photo000.jpg"
for i in $(seq 1 99); do cp "$work/batch/photo000.jpg" "$work/batch/photo$(printf %03d "$i").jpg"; done
echo "100 photos of 3000 x 2000 JPEG, Soft Focus radius $radius; load average $(cut -d' ' -f1 /proc/loadavg):"
batch_seconds() {
    rm -rf "$work/soft"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
one=$(batch_seconds "$velutine" --set 0=$radius "$work"/batch/*.jpg -o "$work/soft")
two=$(batch_seconds "$velutine" -j 2 --set 0=$radius "$work"/batch/*.jpg -o "$work/soft")
each=$(batch_seconds bash -c "mkdir -p '$work/soft'; for f in '$work'/batch/*.jpg; do '$velutine' --set 0=$radius \"\$f\" '$work/soft/'\"\${f##*/}\" || exit 1; done")
awk -v one="$one" -v two="$two" -v each="$each" 'BEGIN {
    printf "  one at a time (-j 1):          %7.2f s\n", one
    printf "  a call per file (shell loop):  %7.2f s\n", each
    printf "  two at once (-j 2):            %7.2f s  (%.2fx -j 1, %.2fx the loop)\n", two, one / two, each / two
}'
echo "Load average at the end: $(cut -d' ' -f1 /proc/loadavg)"
