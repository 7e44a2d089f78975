#!/bin/bash
# psrun end to end on a 6000 x 4000 RGB photo through the real filter modules
# under Wine (Soft Focus, radius 200, opacity 100), PNG in, PNG and TIFF out,
# beside G'MIC (its vanvliet x and y passes with the matching sigma) and
# ImageMagick (-blur with that sigma) doing the same from the same file to
# the same format. Each line: wall time, processor time, peak memory, and
# psrun's own split of its time (its processor time and peak memory are in
# the split: the 64-bit Wine process is not a child the shell can measure). Needs the Windows trees built (make
# build-win32 build-win64); a tree that is not is skipped.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
photo="${VEL_BENCH_PHOTO:-$root/photos/astronaut.png}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert "$photo" -resize '6000x4000!' "$work/photo.png"

radius=200
# The Gaussian sigma of a comparable blur.
sigma=$("$root/benchmarks/effect/equivalent_sigma.py" $radius)

echo "psrun_bench: 6000 x 4000 RGB, PNG in; Soft Focus radius $radius, opacity 100 (sigma $sigma)."
echo "Load average at the start: $(cut -d' ' -f1 /proc/loadavg) on $(nproc) processors."
printf '%-34s %8s %9s %8s  %s\n' "program" "wall s" "process s" "peak MiB" "its own split"

# measure NAME COMMAND...: one line of wall time, processor time (user +
# system of the program and its children) and peak resident memory.
measure() {
    local name=$1
    shift
    if ! /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err"; then
        echo "$name: failed: $(tr '\r' '\n' <"$work/err" | grep -v '^$' | tail -1)"
        return
    fi
    read -r wall user system kib <"$work/time"
    local split
    split=$(tr '\r' '\n' <"$work/err" | grep timings | sed 's/^psrun: timings //' || true)
    printf '%-34s %8.2f %9.2f %8.0f  %s\n' "$name" "$wall" "$(echo "$user $system" | awk '{print $1 + $2}')" \
        "$(echo "$kib" | awk '{print $1 / 1024}')" "$split"
}

for format in png tif; do
    # gmic writes what it computed, floats, unless told the sample type; its PNG is 8-bit anyway.
    gmicOut="$work/gmic.$format"
    [ "$format" = tif ] && gmicOut="$gmicOut,uchar"
    for tree in win32 win64; do
        exe="$root/build/$tree/editor/psrun.exe"
        module="$root/build/$tree/plugin/cv-velutine2.8bf"
        if [ "$tree" = win64 ]; then
            exe="$root/build/$tree/editor/psrun64.exe"
            module="$root/build/$tree/plugin/cv-velutine2_64bit.8bf"
        fi
        if [ ! -f "$exe" ] || [ ! -f "$module" ]; then
            echo "psrun ($tree): not built, skipped (make build-$tree)"
            continue
        fi
        prefix="$root/build/$tree/wineprefix"
        "$root/tools/ensure-wineprefix.sh" "$prefix" >/dev/null
        for threads in 1 all; do
            limit=()
            [ "$threads" = 1 ] && limit=(--threads 1)
            # Wine's peak figure is its loader's; psrun's own is in its split.
            WINEPREFIX="$prefix" measure "psrun $tree $threads thr to .$format" \
                "$root/tools/wine-run.sh" "$exe" --plugin "$module" --timings "${limit[@]}" \
                --set 0=$radius --set 1=100 --set 2=6 "$work/photo.png" "$work/psrun-$tree.$format"
        done
    done
    measure "gmic 1 thr to .$format" env OMP_NUM_THREADS=1 gmic -v -1 "$work/photo.png" \
        vanvliet "$sigma,0,x,1" vanvliet "$sigma,0,y,1" -o "$gmicOut"
    measure "gmic all thr to .$format" gmic -v -1 "$work/photo.png" \
        vanvliet "$sigma,0,x,1" vanvliet "$sigma,0,y,1" -o "$gmicOut"
    measure "ImageMagick -blur to .$format" /usr/bin/convert "$work/photo.png" \
        -blur "0x$sigma" "$work/magick.$format"
done
echo "Load average at the end: $(cut -d' ' -f1 /proc/loadavg)."
