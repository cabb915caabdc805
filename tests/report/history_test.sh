#!/usr/bin/env bash
# The history a line keeps: two stations' recorded units (healthy, failing,
# tested again) appended to an SQLite file and to a real PostgreSQL server
# started here give the same figures; writers at once lose nothing; a full
# disk leaves the unit out whole; a history that is not ours, of a newer
# schema, locked by another station, or on a server that refuses, is one line
# and status 2. The server is Debian's postgresql, run as its own user on
# loopback in a scratch folder; without it, the PostgreSQL half is skipped.
# Usage: history_test.sh REPORT GOLDEN_REPORT_DIR
set -u
report=$1
golden=$2
postgres=$(cd "$(dirname "$0")/../../scripts" && pwd)/scratch-postgres.sh
scratch=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
trap '"$postgres" stop "$scratch/pg"; rm -rf "$scratch"' EXIT

# The two stations' units: the fixture, its unit, its station, and when its
# session was written (a transcript file's start).
units=(
  "healthy_run SN1 ST1 2026-11-20T10:00:00" "corrupted_store SN2 ST1 2026-11-20T10:10:00"
  "hot_unit SN3 ST1 2026-11-20T10:20:00" "healthy_run SN2 ST2 2026-11-21T09:00:00"
  "healthy_run SN4 ST2 2026-11-21T09:10:00" "hot_unit SN3 ST2 2026-11-21T09:20:00"
  "stuck_led SN5 ST2 2026-11-21T09:30:00"
)
append_units() {  # DATABASE
  local n=0
  for entry in "${units[@]}"; do
    set -- $entry
    n=$((n + 1))
    cp "$golden/$1.in" "$scratch/unit$n.log"
    touch -d "$4Z" "$scratch/unit$n.log"
    "$report" --db="$db" --unit="$2" --station="$3" "$scratch/unit$n.log" >/dev/null 2>&1
    [ $? -le 1 ] || fail "$db: $2 was not appended"
  done
}

# The figures the units give: 5 units, 2 passed their first run and 3 their
# last; SN3's temperature failed twice. The text is golden/report/history.txt
# for either database.
check_figures() {  # DATABASE
  "$report" --history --db="$1" --json="$scratch/history.json" >"$scratch/history.txt" || fail "$1: --history"
  /usr/bin/python3 - "$scratch/history.json" <<'PY' || fail "$1: the figures are wrong: $(cat "$scratch/history.txt")"
import json, sys
h = json.load(open(sys.argv[1]))
assert h["history_schema_version"] == 1, h["history_schema_version"]
assert h["total"] == {"units": 5, "runs": 7, "first_passed": 2, "finally_passed": 3,
                      "first_pass_yield": 0.4, "final_yield": 0.6}, h["total"]
top = h["failures"][0]
assert (top["name"], top["failures"]) == ("GetTemperature: Temperature", 2), h["failures"]
assert len(h["failures"]) == 6
stations = {s["station"]: (s["units"], s["runs"], s["first_passed"], s["finally_passed"]) for s in h["stations"]}
assert stations == {"ST1": (3, 3, 1, 1), "ST2": (4, 4, 2, 2)}, stations
days = {d["day"]: (d["units"], d["first_passed"]) for d in h["days"]}
assert days == {"2026-11-20": (3, 1), "2026-11-21": (4, 2)}, days
PY
  diff -u "$golden/history.txt" "$scratch/history.txt" || fail "$1: the history's text differs from golden/report/history.txt"
  "$report" --history --db="$1" --since=2026-11-21 --json="$scratch/since.json" >/dev/null
  /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]; assert (t["units"], t["runs"]) == (4, 4), t' \
    "$scratch/since.json" || fail "$1: --since"
  # A span given to the second, ending with a whole day.
  "$report" --history --db="$1" --since=2026-11-20T10:15:00 --until=2026-11-21 --json="$scratch/span.json" >/dev/null
  /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]; assert (t["units"], t["runs"]) == (4, 5), t' \
    "$scratch/span.json" || fail "$1: --since with a time, --until with a day"
  "$report" --history --db="$1" --since=2026-11-21T09:25:00 --json="$scratch/one.json" >/dev/null
  /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]; assert (t["units"], t["first_pass_yield"]) == (1, 0.0), t' \
    "$scratch/one.json" || fail "$1: a span of one failed unit"
  "$report" --history --db="$1" --unit=SN2 >"$scratch/unit.txt"
  [ "$(grep -c 'PASS\|FAIL' "$scratch/unit.txt")" = 2 ] && grep -q 'FAIL    4 (first: ' "$scratch/unit.txt" ||
    fail "$1: --unit=SN2: $(cat "$scratch/unit.txt")"
}

# Several stations appending at once: every unit arrives whole.
concurrent_writers() {  # DATABASE
  for writer in 1 2 3 4; do
    (for n in 1 2 3 4 5 6; do
      "$report" --db="$db" --unit="W$writer-$n" --station="W$writer" "$golden/healthy_run.in" >/dev/null || exit 1
    done) &
  done
  local failed=0
  for job in $(jobs -p); do wait "$job" || failed=1; done
  [ $failed -eq 0 ] || fail "$db: a writer failed while others wrote"
  "$report" --history --db="$db" --since=2000-01-01 --json="$scratch/all.json" >/dev/null
  /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]; assert (t["units"], t["runs"]) == (29, 31), t' \
    "$scratch/all.json" || fail "$db: units were lost while several stations wrote"
}

db=$scratch/station.db
append_units
check_figures "$db"
concurrent_writers

# A full disk in the middle of a unit: the unit is absent, the rest whole.
(ulimit -f 40; trap '' XFSZ; "$report" --db="$db" --unit=FULL "$golden/healthy_run.in" >/dev/null 2>"$scratch/err")
[ $? -eq 2 ] && grep -q '^q7cal-report: FULL was not added to the history ' "$scratch/err" ||
  fail "a full disk: $(cat "$scratch/err")"
/usr/bin/python3 - "$db" <<'PY' || fail "a full disk left a unit half-written"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("SELECT COUNT(*) FROM runs WHERE unit = 'FULL'").fetchone()[0] == 0
assert db.execute("SELECT COUNT(*) FROM checks WHERE run_id NOT IN (SELECT id FROM runs)").fetchone()[0] == 0
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
PY

# What cannot be used is said in one line, with status 2.
expect_refused() {  # WHAT PATTERN DATABASE
  "$report" --db="$3" "$golden/healthy_run.in" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  [ $status -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "$2" "$scratch/err" && [ ! -s "$scratch/out" ] ||
    fail "$1: status $status, stderr: $(cat "$scratch/err")"
}
echo "not a database at all" >"$scratch/text.db"
expect_refused "a file that is not a database" "file is not a database" "$scratch/text.db"
"$report" --history --db="$scratch/text.db" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--history of a file that is not a database did not end with status 2"
# A span without a run: no yield to give.
"$report" --history --db="$db" --since=2099-01-01 >"$scratch/empty.txt" &&
  grep -q '^  First-pass yield  - (first run passed: 0 of 0)$' "$scratch/empty.txt" ||
  fail "a span without a run: $(cat "$scratch/empty.txt")"
/usr/bin/python3 -c 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE parts (id INTEGER)")' "$scratch/other.db"
expect_refused "another program's database" "holds other tables" "$scratch/other.db"
cp "$db" "$scratch/newer.db"
/usr/bin/python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute("UPDATE q7cal_history SET schema_version = 99"); c.commit()' "$scratch/newer.db"
expect_refused "a newer schema" "schema version 99 is newer" "$scratch/newer.db"
/usr/bin/python3 -c 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE q7cal_history (id INTEGER)")' \
  "$scratch/unversioned.db"
expect_refused "a history table without its version" "schema_version" "$scratch/unversioned.db"
/usr/bin/python3 - "$db" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
time.sleep(8)
PY
holder=$!
sleep 1
# A lock is met at the append: the unit is judged and said, its record not kept.
"$report" --db="$db" --unit=LOCKED "$golden/healthy_run.in" >"$scratch/out" 2>"$scratch/err"
[ $? -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "^q7cal-report: LOCKED was not added .*locked by another station" "$scratch/err" &&
  grep -q PASS "$scratch/out" || fail "a database another station holds: $(cat "$scratch/err")"
wait $holder

# The history's page draws its yield over time and its failures in Chromium.
"$report" --history --db="$db" --html="$scratch/history.html" >/dev/null || fail "--history --html"
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$scratch/browser" \
  --dump-dom "file://$scratch/history.html" >"$scratch/dom.html" 2>/dev/null
[ "$(grep -o '<canvas' "$scratch/dom.html" | wc -l)" -ge 2 ] || fail "the history's page draws no plots"
grep -qF '<tr><td class="number">1</td><td class="number">2</td><td>automated.Other commands: GetTemperature: Temperature</td></tr>' \
  "$scratch/history.html" || fail "the history's page does not rank the temperature first"

# The same units on a PostgreSQL server.
uri=$("$postgres" start "$scratch/pg")
case $? in
  0)
    # With a password in it, which no message shows.
    db=${uri/postgres@/postgres:secret@}
    append_units
    check_figures "$db"
    concurrent_writers
    # libpq's shorter scheme names a server too.
    expect_refused "a server that refuses" "Connection refused" "postgres://postgres:secret@127.0.0.1:1/q7cal"
    grep -q secret "$scratch/err" && fail "the password was shown: $(cat "$scratch/err")"
    ;;
  1) echo "PostgreSQL is not installed: its half is skipped" ;;
  *) fail "the PostgreSQL server did not start" ;;
esac

[ $failures -eq 0 ] && echo "history: all checks passed"
exit $((failures > 0))
