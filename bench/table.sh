#!/bin/bash
# The side-by-side table of one `make bench` run, in Markdown, from the
# medians the benchmark programs appended to one summary file (one line per
# benchmark: name, median real time, its unit, then counter=value fields).
set -euo pipefail
summary=${1:?usage: table.sh SUMMARY}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
awk -F'\t' -v date="$(date -u '+%Y-%m-%d %H:%M UTC')" -v cores="$(nproc)" \
    -v cpu="${cpu:-unknown}" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
function ms(name) {
    if (!(name in time)) return -1
    if (unit[name] == "s") return time[name] * 1000
    if (unit[name] == "us") return time[name] / 1000
    if (unit[name] == "ns") return time[name] / 1000000
    return time[name]
}
function shown(v) {
    if (v < 0) return "(missing)"
    if (v < 1) return sprintf("%.0f µs", v * 1000)
    if (v < 10) return sprintf("%.2f ms", v)
    return sprintf("%.0f ms", v)
}
function ratio(a, b) { return (a < 0 || b <= 0) ? "—" : sprintf("%.2f×", a / b) }
function row(what, ours, against, theirs, goal, stands) {
    printf "| %s | %s | %s | %s | %s | %s | %s |\n", what, shown(ours), against, shown(theirs),
           ratio(ours, theirs), goal, stands
}
$2 == "error" { failed[$1] = $3; next }
{
    time[$1] = $2; unit[$1] = $3
    for (i = 4; i <= NF; ++i) { split($i, kv, "="); counter[$1, kv[1]] = kv[2] }
}
END {
    printf "Run of %s on %d cores (%s); load average at the end %s.\n", date, cores, cpu, load
    print "Medians of the repetitions of one `make bench` run; every ratio compares two medians of that run."
    print ""
    print "| Measure | ZARN | Compared with | Its median | Ratio | Goal | Stands |"
    print "|---|---|---|---|---|---|---|"
    four = ms("OpenFourCursors"); export = ms("MdbExportWeaponsTable")
    row("Open of the four cursors (three weapon lists and the information window), 20,000 weapons",
        four, "one `mdb-export` of the Weapons table, read through a pipe", export,
        "no longer than one `mdb-export`",
        (four < 0 || export <= 0) ? "—" : (four <= export ? "met" : "not met"))
    row("The information window'"'"'s query alone", ms("OpenInformationWindowQuery"),
        "the same `mdb-export`", export, "—", "—")
    row("Writing a 20,000-weapon Weapons.mdb", ms("WriteTwentyThousandWeapons"),
        "`mdb-export` of the table written", ms("MdbExportSameTable"), "reported", "—")
    press = ms("BM_PressAtMostSwings")
    row("One press of \"Calculate Total Damage\" at 32,766 swings on each loop", press,
        "the same press with a clock that costs nothing", ms("BM_PressWithoutClockCost"),
        "under 1 ms", press < 0 ? "—" : (press < 1 ? "met" : "not met"))
    row("Program start to the main window with its three lists filled (offscreen platform, whole process)",
        ms("BM_ProgramStartProcess"), "a bare Qt window'"'"'s start, whole process",
        ms("BM_BareWindowStartProcess"), "—", "—")
    row("The same start with the shipped sample database (168 weapons)",
        ms("BM_ProgramStartProcessSample"), "the same bare Qt window",
        ms("BM_BareWindowStartProcess"), "—", "—")
    mem = counter["BM_ProgramStartProcess", "peak_MiB"]
    reader = counter["BM_ProgramStartProcess", "reader_peak_MiB"]
    bare = counter["BM_BareWindowStartProcess", "peak_MiB"]
    printf "| Peak memory of that start | %.1f MiB (the reader child %.1f MiB) | a bare Qt window | %.1f MiB | %s | — | — |\n",
           mem, reader, bare, (bare > 0 ? sprintf("%.2f×", mem / bare) : "—")
    for (name in failed) printf "\n%s failed: %s\n", name, failed[name]
}' "$summary"
