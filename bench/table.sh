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
function standing(ours, theirs, goal) {
    return (ours < 0 || theirs <= 0) ? "—" : (ours <= goal * theirs ? "met" : "not met")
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
    odds = ms("BM_PressOddsAtMostSwings")
    row("Exact odds of the largest press: both averages at 32,766 swings on each loop, every box, level 50",
        odds, "one press at the same swings", press, "under 50 ms",
        odds < 0 ? "—" : (odds < 50 ? "met" : "not met"))
    sweep = ms("BM_LevelSweepSixtySeconds")
    row("By level: the odds of a press at every level from 1 to 100, a two-hander against two daggers, 60 s, every box",
        sweep, "—", -1, "under 100 ms", sweep < 0 ? "—" : (sweep < 100 ? "met" : "not met"))
    sweepMost = ms("BM_LevelSweepAtMostSwings")
    row("By level for the largest press (32,766 swings on each loop, every box)", sweepMost,
        "the odds of the largest press at level 50 alone", odds, "under 2 s",
        sweepMost < 0 ? "—" : (sweepMost < 2000 ? "met" : "not met"))
    rank = ms("BM_RankPlayerShapedWeapons")
    row("Ranking of 20,000 player-shaped weapons: the best two-handed weapons and pairs at level 50, 60 s, every box",
        rank, "the same ranking over 600 s", ms("BM_RankPlayerShapedWeaponsTenMinutes"), "under 1 s",
        rank < 0 ? "—" : (rank < 1000 ? "met" : "not met"))
    best = ms("BM_BestByLevelPlayerShaped")
    row("Best by level: the best two-hander and pair at every level from 1 to 100 of the same 20,000 weapons, 60 s, every box",
        best, "the ranking at level 50 alone", rank, "under 5 s",
        best < 0 ? "—" : (best < 5000 ? "met" : "not met"))
    row("Best by level with a quarter of the damages negative", ms("BM_BestByLevelQuarterNegative"),
        "the ranking of those weapons at level 50 alone", ms("BM_RankQuarterNegative"), "reported", "—")
    bare = ms("BM_BareWindowStart")
    sample = ms("BM_ProgramStartSample")
    row("Program start, from exec to the main window painted with its three lists filled (offscreen platform), shipped sample (168 weapons)",
        sample, "a bare Qt window with one line of text, from exec to painted", bare, "at most 1.3×",
        standing(sample, bare, 1.3))
    player = ms("BM_ProgramStartPlayerShaped"); exportPlayer = ms("BM_MdbExportPlayerShaped")
    both = (bare < 0 || exportPlayer < 0) ? -1 : bare + exportPlayer
    row("The same start, 20,000 weapons shaped like a player'"'"'s (short names, accents, apostrophes, few memos)",
        player, "the bare window plus one `mdb-export` of the table", both, "at most 1.0×",
        standing(player, both, 1.0))
    reader = ms("BM_ReaderPlayerShaped")
    row("`zarn-dbread` of the three weapon queries, the same 20,000 weapons", reader,
        "one `mdb-export` of the table", exportPlayer, "at most 0.5×", standing(reader, exportPlayer, 0.5))
    memos = ms("BM_ProgramStartLongMemos"); exportMemos = ms("BM_MdbExportLongMemos")
    row("The same start, 20,000 weapons with long names, half of them with a proc memo", memos,
        "the bare window plus one `mdb-export` of that table",
        (bare < 0 || exportMemos < 0) ? -1 : bare + exportMemos, "reported", "—")
    row("Opening Weapon Odds, from its menu item to the window painted, the first time in a process (loads the window'"'"'s module and Qt Charts), shipped sample",
        ms("BM_OddsWindowFirstOpening"), "a later opening, after closing it",
        ms("BM_OddsWindowLaterOpening"), "reported", "—")
    mem = counter["BM_ProgramStartPlayerShaped", "peak_MiB"]
    reader = counter["BM_ProgramStartPlayerShaped", "reader_peak_MiB"]
    bareMem = counter["BM_BareWindowStart", "peak_MiB"]
    printf "| Peak memory of the player-shaped start | %.1f MiB (the reader child %.1f MiB) | the bare window | %.1f MiB | %s | at most 1.5× | %s |\n",
           mem, reader, bareMem, (bareMem > 0 ? sprintf("%.2f×", mem / bareMem) : "—"),
           (bareMem > 0 && mem > 0) ? (mem <= 1.5 * bareMem ? "met" : "not met") : "—"
    for (name in failed) printf "\n%s failed: %s\n", name, failed[name]
}' "$summary"
