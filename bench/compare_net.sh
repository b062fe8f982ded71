#!/usr/bin/env bash
# Compares our FTP upload and HTTP download with curl on local servers, in one run:
# a 200 MB upload to pyftpdlib and a 200 MB download from python3 -m http.server, best of three
# runs each, with peak memory (RSS) of every client. Usage: bench/compare_net.sh [BUILD_DIR] [MB]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-net}
size_mb=${2:-200}
bench=$build/bench/bench_net_transfer
python=/usr/bin/python3
runs=3

if ! command -v curl >/dev/null || [ ! -x /usr/bin/time ]; then
    apt-get install -y curl time >/dev/null
fi
[ -x "$bench" ] || cmake --build "$build" --target bench_net_transfer

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/store" "$work/www" "$work/out"
head -c "$((size_mb * 1024 * 1024))" /dev/urandom >"$work/www/big.bin"
head -c "$((size_mb * 1024 * 1024 / 10))" /dev/urandom >"$work/www/small.bin"

"$python" "$root/tests/netsupport/ftp_server.py" "$work/store" >"$work/ftp.port" &
pids+=($!)
"$python" -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/http.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/ftp.port" ] && grep -q "port" "$work/http.log" && break
    sleep 0.1
done
ftp_port=$(head -1 "$work/ftp.port")
http_port=$(grep -o 'port [0-9]*' "$work/http.log" | head -1 | cut -d' ' -f2)

# timed LABEL COMMAND...: runs the command under /usr/bin/time, prints "seconds peak-kB".
timed() {
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time.$label" "$@" >/dev/null 2>"$work/err.$label" || {
        cat "$work/err.$label" >&2
        exit 1
    }
    cat "$work/time.$label"
}

# best LABEL COMMAND...: the fastest of $runs runs, as "seconds peak-kB".
best() {
    local label=$1
    shift
    local result="" line
    for _ in $(seq $runs); do
        line=$(timed "$label" "$@")
        if [ -z "$result" ] || awk -v a="${line% *}" -v b="${result% *}" 'BEGIN { exit !(a < b) }'; then
            result=$line
        fi
    done
    echo "$result"
}

check() {
    cmp -s "$1" "$2" || { echo "content differs: $2" >&2; exit 1; }
}

up_ours=$(best up_ours "$bench" upload 127.0.0.1 "$ftp_port" "$work/www/big.bin" ours.bin)
check "$work/www/big.bin" "$work/store/ours.bin"
up_curl=$(best up_curl curl -sS -T "$work/www/big.bin" "ftp://jex:zub@127.0.0.1:$ftp_port/curl.bin")
check "$work/www/big.bin" "$work/store/curl.bin"
up_small=$(timed up_small "$bench" upload 127.0.0.1 "$ftp_port" "$work/www/small.bin" small.bin)

down_ours=$(best down_ours "$bench" download "http://127.0.0.1:$http_port/big.bin" "$work/out/ours.bin")
check "$work/www/big.bin" "$work/out/ours.bin"
down_curl=$(best down_curl curl -sS -o "$work/out/curl.bin" "http://127.0.0.1:$http_port/big.bin")
check "$work/www/big.bin" "$work/out/curl.bin"
down_small=$(timed down_small "$bench" download "http://127.0.0.1:$http_port/small.bin" "$work/out/small.bin")

summary() {
    local what=$1 ours=$2 curl=$3 small=$4
    awk -v what="$what" -v mb="$size_mb" -v os="${ours% *}" -v om="${ours#* }" -v cs="${curl% *}" \
        -v cm="${curl#* }" -v sm="${small#* }" 'BEGIN {
        ot = mb / (os > 0 ? os : 0.01); ct = mb / (cs > 0 ? cs : 0.01);
        printf "%-8s ours %7.1f MiB/s (%.2f s, peak %d kB; %d kB at a tenth of the size)\n", what, ot, os, om, sm;
        printf "%-8s curl %7.1f MiB/s (%.2f s, peak %d kB)   ratio ours/curl %.2f\n", what, ct, cs, cm, ot / ct }'
}
echo "$size_mb MiB, best of $runs runs, local servers"
summary upload "$up_ours" "$up_curl" "$up_small"
summary download "$down_ours" "$down_curl" "$down_small"
