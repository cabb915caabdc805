#!/usr/bin/env bash
# The history a line keeps: two stations' recorded units (healthy, failing,
# tested again, two of them twice in one second) appended to an SQLite file
# and to a real PostgreSQL server started here give the same figures, counted
# as manufacturing counts (a retest is never a first pass); writers at once
# lose nothing; a full disk leaves the unit out whole; a reader needs no write
# access; another program's database is left as it was; a history that is
# not ours, of a newer schema, locked by another station, or on a server that
# refuses is one line and status 2, and a record that cannot reach its
# history waits in the spool until the next run that does. The server is
# Debian's postgresql, run as its own user on loopback in a scratch folder;
# without it, the PostgreSQL half is skipped.
# Usage: history_test.sh REPORT GOLDEN_REPORT_DIR Q7CAL ANSWERS
set -u
report=$1
golden=$2
q7cal=$3
answers=$4
postgres=$(cd "$(dirname "$0")/../../scripts" && pwd)/scratch-postgres.sh
scratch=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
trap '"$postgres" stop "$scratch/pg"; rm -rf "$scratch"' EXIT
# Records that wait for a history wait here, not in the user's home.
report() { "$report" --spool="$scratch/spool" "$@"; }

# The two stations' units: the fixture, its unit, its station, and when its
# session was written (a transcript file's start). SN6 and SN7 each ran twice
# in one second, on 23 November: the later run decides their final verdict.
# SN8 ran warm: its temperature passed, marginally.
units=(
  "healthy_run SN1 ST1 2026-11-20T10:00:00" "corrupted_store SN2 ST1 2026-11-20T10:10:00"
  "hot_unit SN3 ST1 2026-11-20T10:20:00" "healthy_run SN2 ST2 2026-11-21T09:00:00"
  "healthy_run SN4 ST2 2026-11-21T09:10:00" "hot_unit SN3 ST2 2026-11-21T09:20:00"
  "stuck_led SN5 ST2 2026-11-21T09:30:00" "stuck_led SN6 ST1 2026-11-23T08:00:00.500"
  "healthy_run SN6 ST1 2026-11-23T08:00:00.500" "healthy_run SN7 ST1 2026-11-23T08:00:00.700000300"
  "hot_unit SN7 ST1 2026-11-23T08:00:00.700000300" "warm_run SN8 ST2 2026-11-23T09:00:00"
)
sed 's/Temperature = 33 C/Temperature = 44 C/' "$golden/healthy_run.in" >"$scratch/warm_run.in"
append_units() {  # DATABASE
  local n=0
  for entry in "${units[@]}"; do
    set -- $entry
    n=$((n + 1))
    cp "$golden/$1.in" "$scratch/unit$n.log" 2>/dev/null || cp "$scratch/$1.in" "$scratch/unit$n.log"
    touch -d "$4Z" "$scratch/unit$n.log"
    report --db="$db" --unit="$2" --station="$3" "$scratch/unit$n.log" >/dev/null 2>&1
    [ $? -le 1 ] || fail "$db: $2 was not appended"
  done
}

# The figures the units give, over the whole history: 8 units, 12 runs, 4
# of them retests; 4 of 8 passed their first run, 5 their latest (SN6 passed
# and SN7 failed in the second it ran twice), 1 marginally; SN3's and SN7's
# temperature failed three times. Per station, a unit's first run counts where
# it was made. Per day, and the page's yield series and Pareto, as the test
# computes them from the appended runs and the failures. The text is
# golden/report/history.txt for either database, and every figure of the JSON
# document is the same in both (kept in $scratch/figures.DATABASE).
check_figures() {  # DATABASE KIND
  report --history --db="$1" --json="$scratch/history.json" --html="$scratch/history.html" >"$scratch/history.txt" ||
    fail "$1: --history"
  /usr/bin/python3 - "$scratch/history.json" "$scratch/history.html" "${units[@]}" <<'PY' ||
import datetime, json, re, sys
h = json.load(open(sys.argv[1]))
assert h["history_schema_version"] == 2, h["history_schema_version"]
t = h["total"]
assert (t["units"], t["runs"], t["retests"], t["first_tested"], t["first_passed"], t["finally_passed"],
        t["marginal_runs"]) == (8, 12, 4, 8, 4, 5, 1), t
top = h["failures"][0]
assert (top["name"], top["failures"]) == ("GetTemperature: Temperature", 3), h["failures"]
stations = {s["station"]: (s["units"], s["runs"], s["retests"], s["first_tested"], s["first_passed"], s["finally_passed"],
                           s["marginal_runs"]) for s in h["stations"]}
assert stations == {"ST1": (5, 7, 2, 5, 2, 2, 0), "ST2": (5, 5, 2, 3, 2, 3, 1)}, stations
# Each day's figures from the runs as appended: (start, order, unit, passed, marginal).
runs = sorted((start, n, unit, case in ("healthy_run", "warm_run"), case == "warm_run")
              for n, (case, unit, station, start) in enumerate(entry.split() for entry in sys.argv[3:]))
first = {}
for run in runs:
    first.setdefault(run[2], run)
figures = {}
for day in sorted({run[0][:10] for run in runs}):
    on = [run for run in runs if run[0][:10] == day]
    tested = {run[2] for run in on}
    latest = {run[2]: run for run in runs if run[0][:10] <= day}  # each unit's last run by the day's end
    firsts = [first[unit] for unit in tested if first[unit][0][:10] == day]
    figures[day] = (len(tested), len(on), sum(run is not first[run[2]] for run in on), len(firsts),
                    sum(run[3] for run in firsts), sum(latest[unit][3] for unit in tested), sum(run[4] for run in on))
days = {d["day"]: (d["units"], d["runs"], d["retests"], d["first_tested"], d["first_passed"], d["finally_passed"],
                   d["marginal_runs"]) for d in h["days"]}
assert days == figures, (days, figures)
# The page: the yield per day, every day from the first to the last (one
# without runs a gap), and the failures' Pareto, ranked with their
# cumulative share.
page = open(sys.argv[2]).read()
data = json.loads(re.search(r"const data = (.*?);\n", page).group(1))
start = datetime.date.fromisoformat(min(figures))
series = []
for offset in range((datetime.date.fromisoformat(max(figures)) - start).days + 1):
    day = str(start + datetime.timedelta(offset))
    units, _, _, first_tested, first_passed, final, _ = figures.get(day, (0,) * 7)
    series.append([day, 100 * first_passed / first_tested if first_tested else None, 100 * final / units if units else None])
assert data["days"] == series, (data["days"], series)
counts = [f["failures"] for f in h["failures"]]
assert data["pareto"] == [[i + 1, n, 100 * sum(counts[:i + 1]) / sum(counts)] for i, n in enumerate(counts)], data["pareto"]
rows = re.findall(r'<tr><td class="number">(\d+)</td><td class="number">(\d+)</td><td>([^<]*)</td></tr>', page)
assert rows == [(str(i + 1), str(f["failures"]), f["class"] + ": " + f["name"]) for i, f in enumerate(h["failures"])], rows
PY
    fail "$1: the figures are wrong: $(cat "$scratch/history.txt")"
  cp "$scratch/history.json" "$scratch/figures.$2"
  diff -u "$golden/history.txt" "$scratch/history.txt" || fail "$1: the history's text differs from golden/report/history.txt"
  # A unit that failed on the 20th and passed on the 21st is no first pass of the 21st.
  span() {  # EXPECTED-PYTHON-TUPLE OPTION...
    local want=$1
    shift
    report --history --db="$db" "$@" --json="$scratch/span.json" >/dev/null || fail "$db $*: status $?"
    /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]
hot = sum(f["failures"] for f in json.load(open(sys.argv[1]))["failures"] if f["name"] == "GetTemperature: Temperature")
got = (t["units"], t["runs"], t["retests"], t["first_tested"], t["first_passed"], t["finally_passed"], hot)
assert got == eval(sys.argv[2]), got' "$scratch/span.json" "$want" || fail "$db $*: figures"
  }
  # The figures, and the temperature's failures in the span's runs.
  span "(4, 4, 2, 2, 1, 2, 1)" --since=2026-11-21 --until=2026-11-21
  # A span to the second, ending with a whole day; the tool's own format, and an offset.
  span "(4, 5, 2, 3, 1, 2, 2)" --since=2026-11-20T10:15:00 --until=2026-11-21
  span "(1, 1, 0, 1, 0, 0, 0)" --since=2026-11-21T09:25:00.000Z --until=2026-11-21T09:30:00Z
  span "(1, 1, 0, 1, 0, 0, 0)" --since=2026-11-21T10:25:00+01:00 --until=2026-11-22
  # A span of one millisecond: both ends belong to it.
  span "(1, 1, 0, 1, 0, 0, 0)" --since=2026-11-21T09:30:00.000Z --until=2026-11-21T09:30:00.000Z
  report --history --db="$1" --unit=SN2 >"$scratch/unit.txt"
  # Its runs' stations, operators (none given) and verdicts, a column each.
  [ "$(awk 'NR > 2 { printf "%s %s %s ", $2, $3, $4 }' "$scratch/unit.txt")" = "ST1 - FAIL ST2 - PASS " ] &&
    grep -q 'FAIL     4 (first: ' "$scratch/unit.txt" ||
    fail "$1: --unit=SN2: $(cat "$scratch/unit.txt")"
  report --history --db="$1" --unit=SN8 | grep -q ' MARGINAL ' || fail "$1: --unit=SN8 does not show its marginal pass"
  for unit in SN2 SN8; do report --history --db="$1" --unit=$unit --json="$scratch/$unit.json" >/dev/null; done
  /usr/bin/python3 - "$scratch/SN2.json" "$scratch/SN8.json" <<'PY' || fail "$1: a unit's runs in JSON"
import json, sys
runs = [(r["station"], r["verdict"], r["failed_checks"], r["marginal_checks"], r["first_failure"])
        for r in json.load(open(sys.argv[1]))["runs"]]
assert runs == [("ST1", "FAIL", 4, 0, "automated.DSD management: DSD Management Commands: DSD checksum"),
                ("ST2", "PASS", 0, 0, None)], runs
assert [(r["verdict"], r["marginal_checks"]) for r in json.load(open(sys.argv[2]))["runs"]] == [("PASS", 1)]
PY
  # Two runs of one second read in the order they were appended, in either database.
  report --history --db="$1" --unit=SN6 | awk 'NR > 2 { print $4 }' | tr '\n' ' ' | grep -qx 'FAIL PASS ' ||
    fail "$1: SN6's runs of one second are out of order"
  # A start to its millisecond, however many nanoseconds past it the file was written.
  [ "$(report --history --db="$1" --unit=SN7 | grep -c '^  2026-11-23T08:00:00\.700Z ')" = 2 ] ||
    fail "$1: SN7's starts are not to their millisecond: $(report --history --db="$1" --unit=SN7)"
}

# Several stations appending at once: every unit arrives whole.
concurrent_writers() {  # DATABASE
  for writer in 1 2 3 4; do
    (for n in 1 2 3 4 5 6; do
      report --db="$db" --unit="W$writer-$n" --station="W$writer" "$golden/healthy_run.in" >/dev/null || exit 1
    done) &
  done
  local failed=0
  for job in $(jobs -p); do wait "$job" || failed=1; done
  [ $failed -eq 0 ] || fail "$db: a writer failed while others wrote"
  report --history --db="$db" --since=2000-01-01 --json="$scratch/all.json" >/dev/null
  /usr/bin/python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["total"]; assert (t["units"], t["runs"]) == (32, 36), t' \
    "$scratch/all.json" || fail "$db: units were lost while several stations wrote"
}

db=$scratch/station.db
append_units
check_figures "$db" sqlite
concurrent_writers

# A full disk in the middle of a unit: the unit is absent, the rest whole.
cp "$db" "$scratch/full.db"
(ulimit -f 40; report --db="$scratch/full.db" --unit=FULL "$golden/healthy_run.in" >/dev/null 2>"$scratch/err")
[ $? -eq 2 ] && grep -q "^q7cal-report: cannot use the history $scratch/full.db: " "$scratch/err" ||
  fail "a full disk: $(cat "$scratch/err")"
/usr/bin/python3 - "$scratch/full.db" <<'PY' || fail "a full disk left a unit half-written"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("SELECT COUNT(*) FROM runs WHERE unit = 'FULL'").fetchone()[0] == 0
assert db.execute("SELECT COUNT(*) FROM checks WHERE run_id NOT IN (SELECT id FROM runs)").fetchone()[0] == 0
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
PY

# What cannot be used is said in one line, with status 2, after the unit
# has been judged; its record waits in the spool.
expect_refused() {  # WHAT PATTERN DATABASE
  report --db="$3" "$golden/healthy_run.in" >"$scratch/out" 2>"$scratch/err"
  local status=$?
  [ $status -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "$2" "$scratch/err" &&
    grep -q '^q7cal-report: PASS unit' "$scratch/out" || fail "$1: status $status, stderr: $(cat "$scratch/err")"
}
echo "not a database at all" >"$scratch/text.db"
expect_refused "a file that is not a database" "file is not a database" "$scratch/text.db"
report --history --db="$scratch/text.db" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--history of a file that is not a database did not end with status 2"
# A span without a run: no yield to give.
report --history --db="$db" --since=2099-01-01 >"$scratch/empty.txt" &&
  grep -q '^  First-pass yield  - (first run passed: 0 of 0 first tested)$' "$scratch/empty.txt" ||
  fail "a span without a run: $(cat "$scratch/empty.txt")"
# Another program's database is refused and left as it was, byte for byte.
/usr/bin/python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute("CREATE TABLE parts (id INTEGER)"); c.commit()' "$scratch/other.db"
before=$(md5sum <"$scratch/other.db")
expect_refused "another program's database" "cannot use the history .*holds other tables" "$scratch/other.db"
[ "$(md5sum <"$scratch/other.db")" = "$before" ] || fail "another program's database was changed"
/usr/bin/python3 -c 'import sqlite3,sys; assert sqlite3.connect(sys.argv[1]).execute("PRAGMA journal_mode").fetchone()[0] == "delete"' \
  "$scratch/other.db" || fail "another program's database was switched to another journal mode"
cp "$db" "$scratch/newer.db"
/usr/bin/python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute("UPDATE q7cal_history SET schema_version = 99"); c.commit()' "$scratch/newer.db"
expect_refused "a newer schema" "schema version 99 is newer" "$scratch/newer.db"
/usr/bin/python3 -c 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE q7cal_history (id INTEGER)")' \
  "$scratch/unversioned.db"
expect_refused "a history table without its version" "schema_version" "$scratch/unversioned.db"
# A server that cannot be reached and a spool that cannot be made (a file
# stands where its folder would be): both are said, and the record is lost.
"$report" --spool="$scratch/text.db/spool" --db=postgres://127.0.0.1:1/q7cal "$golden/healthy_run.in" >/dev/null 2>"$scratch/err"
[ $? -eq 2 ] && grep -q "^q7cal-report: cannot make the spool $scratch/text.db/spool: Not a directory$" "$scratch/err" &&
  grep -q 'record is not kept' "$scratch/err" || fail "a spool that cannot be made: $(cat "$scratch/err")"
# A unit with no name (no --unit, no MAC address) is not kept.
report --db="$db" "$golden/interactive_session.in" >/dev/null 2>"$scratch/err"
[ $? -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 6 ] && grep -q 'name it with --unit' "$scratch/err" ||
  fail "a unit without a name: $(cat "$scratch/err")"
# A mistyped history is no empty one; impossible dates and spans are refused.
report --history --db="$scratch/nosuch.db" >/dev/null 2>&1
[ $? -eq 2 ] && [ ! -e "$scratch/nosuch.db" ] || fail "--history of a file that is not there"
for span in --since=2026-02-30 --since=2026-13-01 --until=2026-11-21T25:00:00 "--since=2026-11-21 --until=2026-11-20"; do
  report --history --db="$db" $span >/dev/null 2>"$scratch/err"
  [ $? -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$span: $(cat "$scratch/err")"
done
# A reader who may not write the file or its folder reads it (with a copy of
# the program: the build's folder may be closed to other users), in a folder
# whose name holds the marks a file URI gives a meaning to.
shelf="$scratch/shelf #1?%"
mkdir "$shelf"
cp "$db" "$shelf/station.db"
cp "$report" "$scratch/viewer-report"
chmod 755 "$scratch"
chmod 555 "$shelf"
chmod 444 "$shelf/station.db"
report --history --db="$db" >"$scratch/station.txt"
runuser -u nobody -- "$scratch/viewer-report" --history --db="$shelf/station.db" >"$scratch/viewer.txt" 2>&1 &&
  diff -q "$scratch/station.txt" "$scratch/viewer.txt" >/dev/null || fail "a reader without write access: $(cat "$scratch/viewer.txt")"
/usr/bin/python3 - "$db" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
time.sleep(10)
PY
holder=$!
sleep 1
# A signal while the lock is waited for, after the unit's file is in place:
# the file stays, and so does every file beside it.
mkdir -p "$scratch/desk/reports"
touch "$scratch/desk/r"
(cd "$scratch/desk" && exec "$report" --spool="$scratch/desk/spool" --db="$db" --unit=SIGNALLED \
  --json=reports/unit.json "$golden/healthy_run.in" >/dev/null 2>&1) &
signalled=$!
for _ in $(seq 100); do
  [ -f "$scratch/desk/reports/unit.json" ] && break
  sleep 0.05
done
kill -TERM $signalled
wait $signalled
[ $? -eq 143 ] && [ -f "$scratch/desk/reports/unit.json" ] && [ -f "$scratch/desk/r" ] ||
  fail "a signal after the files were written: $(ls -A "$scratch/desk" "$scratch/desk/reports")"
# A lock met at the append: the unit is judged and said, its record waits in
# the spool, and the next run after the lock appends it, once.
report --db="$db" --unit=LOCKED "$golden/healthy_run.in" >"$scratch/out" 2>"$scratch/err"
[ $? -eq 2 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "^q7cal-report: cannot reach the history .*locked by another station.*1 record waits" "$scratch/err" &&
  grep -q PASS "$scratch/out" || fail "a database another station holds: $(cat "$scratch/err")"
wait $holder
# A spooled record with a column short is refused and left where it is.
spooled=$(ls "$scratch"/spool/*.json | tail -n 1)  # the newest: the locked unit's
cp "$spooled" "$scratch/spooled"
/usr/bin/python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); r["entry"]["run"].pop(); json.dump(r, open(sys.argv[1], "w"))' "$spooled"
report --db="$db" --flush 2>"$scratch/err" && fail "a damaged spooled record was appended"
grep -q "is no record of this q7cal-report's" "$scratch/err" && [ -f "$spooled" ] || fail "a damaged record: $(cat "$scratch/err")"
mv "$scratch/spooled" "$spooled"
report --db="$db" --flush && report --db="$db" --flush || fail "--flush"
report --history --db="$db" --unit=LOCKED | grep -q ': 1 runs$' || fail "the spooled record was not appended once"

# The history's page draws its yield over time and its failures in Chromium.
report --history --db="$db" --html="$scratch/history.html" >/dev/null || fail "--history --html"
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$scratch/browser" \
  --dump-dom "file://$scratch/history.html" >"$scratch/dom.html" 2>/dev/null
[ "$(grep -o '<canvas' "$scratch/dom.html" | wc -l)" -ge 2 ] || fail "the history's page draws no plots"
/usr/bin/python3 - "$scratch/dom.html" <<'PY' || fail "the history's page does not draw what the history holds"
import re, sys
dom = open(sys.argv[1]).read()
# The Pareto's cumulative share on an axis with whole-percent ticks; the stations in a table.
assert "100 %" in dom and "80 %" in dom
assert re.search(r'<table id="stations">.*<td>ST2</td><td class="number">5</td>', dom, re.S), "no table by station"
PY
# A unit's page names it and lists its runs in order.
report --history --db="$db" --unit=SN2 --html="$scratch/unit.html" >/dev/null || fail "--history --unit --html"
grep -q '<h1>q7cal-report history of unit SN2, ' "$scratch/unit.html" && [ "$(grep -c '<tr><td>2026-11-2' "$scratch/unit.html")" = 2 ] ||
  fail "the unit's page does not show its runs"

# The same units on a PostgreSQL server.
uri=$("$postgres" start "$scratch/pg")
case $? in
  0)
    # With a password in it, which no message shows.
    db=${uri/postgres@/postgres:secret@}
    append_units
    check_figures "$db" postgresql
    cmp -s <(sed /report_version/d "$scratch/figures.sqlite") <(sed /report_version/d "$scratch/figures.postgresql") ||
      fail "SQLite and PostgreSQL give other figures for the same appends"
    concurrent_writers
    # A viewer's role, that may only read.
    psql -q "$uri" -c "CREATE ROLE viewer LOGIN; GRANT SELECT ON ALL TABLES IN SCHEMA public TO viewer" &&
      report --history --db="${uri/postgres@/viewer@}" --since=2026-11-20 --until=2026-11-23 >/dev/null ||
      fail "a role that may only read cannot read the history"
    # The line's pipeline with the server down: the unit runs to its end, its
    # log is whole, and its record reaches the history once the server is back.
    "$postgres" stop "$scratch/pg"
    "$(dirname "$0")/../golden/answers.sh" "$answers" >"$scratch/answers"
    "$q7cal" <"$scratch/answers" | tee "$scratch/down.log" | report --unit=DOWN --db="$uri" >/dev/null 2>"$scratch/err"
    statuses="${PIPESTATUS[*]}"
    [ "$statuses" = "0 0 2" ] && tail -n 1 "$scratch/down.log" | grep -q 'Closing application' &&
      grep -q '1 record waits in the spool' "$scratch/err" || fail "the server down: $statuses $(cat "$scratch/err")"
    "$postgres" start "$scratch/pg" >/dev/null || fail "the server did not start again"
    report --db="$uri" --flush || fail "--flush once the server is back"
    report --history --db="$uri" --unit=DOWN | grep -q ': 1 runs$' || fail "the record kept while the server was down did not arrive once"
    # Another program's database on the server is refused, its records not waiting for it to come up.
    psql -q "$uri" -c "CREATE DATABASE parts" && psql -q "${uri%/q7cal}/parts" -c "CREATE TABLE parts (id INTEGER)" &&
      expect_refused "another program's database on a server" "cannot use the history .*holds other tables" \
        "${uri%/q7cal}/parts"
    # libpq's shorter scheme names a server too.
    expect_refused "a server that refuses" "history postgres://postgres@127.0.0.1:1/q7cal: .*Connection refused.*1 record waits" \
      "postgres://postgres:secret@127.0.0.1:1/q7cal"
    grep -q secret "$scratch/err" && fail "the password was shown: $(cat "$scratch/err")"
    ;;
  1) echo "PostgreSQL is not installed: its half is skipped" ;;
  *) fail "the PostgreSQL server did not start" ;;
esac

[ $failures -eq 0 ] && echo "history: all checks passed"
exit $((failures > 0))
