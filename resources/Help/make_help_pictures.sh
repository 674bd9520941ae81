#!/bin/bash
# Takes the pictures of the help pages from the real windows, with real
# constructions on the example data: run from the repository root after a
# build, e.g.
#   xvfb-run -a -s "-screen 0 1400x900x24" resources/Help/make_help_pictures.sh
# It uses a settings store of its own in a temporary home, never the user's.
# Without a window manager the windows keep their designed sizes, so the
# controls are clicked at their places inside the window.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$root/build/bin"
ex="$root/examples"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KORVANE_SPLASH_MS=0 LC_NUMERIC=ru_RU.UTF-8

findsize() {  # a visible window of this size
    for _ in $(seq 1 40); do
        for w in $(xdotool search --onlyvisible --name "."); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then echo "$w"; return; fi
        done
        sleep 0.25
    done
}
crop() {  # window file
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep "${3:-0.6}"; }
at() { click $((mx + $1)) $((my + $2)) "${3:-0.6}"; }   # a place inside the main window
pick() { at "$1" "$2"; for _ in $(seq 1 "$3"); do xdotool key Down; done; xdotool key Return; sleep 0.3; }

start() {  # language management-window-at-start [file]
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
    rm -rf "$HOME"; mkdir -p "$XDG_CONFIG_HOME/SoftWare"
    {
        echo "[General]"; echo "Languages=$1"; echo "ScreenForm=$2"
        for v in HT=0 GraphLegend=1 Graph3D=0 PPLegend=0 PPPLegend=0 5GRGraphsProperties=1 5GRTimeShow=1 \
                 GraphLineTypeThin=1 GraphLineTypeFat=0 PPLineTypeThin=1 PPLineTypeFat=0 PPPLineTypeThin=1 \
                 PPPLineTypeFat=0 5GraphsLineTypeThin=1 5GraphsLineTypeFat=0 PP2GS=1 PPP2GS=1; do echo "$v"; done
    } > "$XDG_CONFIG_HOME/SoftWare/Korvane System.conf"
    shift 2
    "$bin/KORVANE_system" "$@" &
    pid=$!
    sleep 3
}
mainwindow() {
    w=$(findsize 934 657)
    eval "$(xdotool getwindowgeometry --shell "$w")"; mx=$X; my=$Y
}

for lang in Eng Rus; do
    out="$root/resources/Help/$lang/images"
    mkdir -p "$out"
    # The tabs' middles: the Russian captions are wider.
    if [ "$lang" = Eng ]; then tabs=(40 118 207 330 446); else tabs=(49 132 230 380 508); fi

    start "$lang" 1
    crop "$(findsize 840 339)" "$out/management.png"
    kill "$pid"; sleep 0.5

    # The pendulum: schedules, the phase spiral and the pseudo-phase portrait.
    start "$lang" 0 "$ex/pendulum.kvb"
    mainwindow
    at "${tabs[0]}" 69; crop "$w" "$out/main.png"
    at "${tabs[1]}" 69
    at 20 141; at 45 249 1          # the measured angle
    at 20 183; at 20 205; at 45 249 1  # its spline derivative
    crop "$w" "$out/schedule.png"
    at "${tabs[2]}" 69
    at 20 161; at 45 203 1.5        # spline smoothing
    crop "$w" "$out/phase.png"
    at "${tabs[3]}" 69
    pick 83 124 1                   # Y: the velocity
    at 20 187; at 45 229 1.5
    crop "$w" "$out/pseudo.png"
    at 229 37 1; crop "$(findsize 524 298)" "$out/options.png"
    xdotool key Escape; sleep 0.5
    kill "$pid"; sleep 0.5

    # Five columns of the spreadsheet example, drawn at the fastest speed.
    start "$lang" 0 "$ex/measurements.xlsx"
    mainwindow
    at "${tabs[4]}" 69
    for k in 0 1 2 3 4; do pick 75 $((98 + 26 * k)) $((k + 1)); done
    at 20 284                       # spline smoothing
    at 46 424; xdotool key Home; sleep 0.3
    at 70 327 6
    crop "$w" "$out/five.png"
    at "${tabs[0]}" 69; crop "$w" "$out/database.png"
    kill "$pid"; sleep 0.5
done

# The tools have one interface language; their pictures serve both pages.
for lang in Eng Rus; do
    out="$root/resources/Help/$lang/images"
    "$bin/Curve_studio" &
    pid=$!
    w=$(findsize 754 484)
    eval "$(xdotool getwindowgeometry --shell "$w")"
    # A hand-drawn damped wave on the drawing tab.
    xdotool mousemove $((X + 60)) $((Y + 250)); sleep 0.2; xdotool mousedown 1
    for dy in $(python3 -c "import math;print(' '.join(str(int(130*math.exp(-i/40)*math.sin(i/5))) for i in range(65)))"); do
        X=$((X + 10)); xdotool mousemove $((X + 50)) $((Y + 250 - dy)); sleep 0.02
    done
    xdotool mouseup 1; sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$w")"
    crop "$w" "$out/curve_studio.png"
    kill "$pid"; sleep 0.5
    "$bin/KORVANE_converter" &
    pid=$!
    w=$(findsize 489 314)
    # Its help window opens over it: set it aside for the picture.
    h=$(findsize 250 350); [ -n "$h" ] && xdotool windowmove "$h" 0 0 && sleep 0.5
    crop "$w" "$out/converter.png"
    kill "$pid"; sleep 0.5
done
