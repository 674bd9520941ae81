#!/bin/bash
# Takes the pictures of the help pages from the real windows: run from the
# repository root after a build, e.g.
#   xvfb-run -a -s "-screen 0 1280x900x24" resources/Help/make_help_pictures.sh
# It uses a settings store of its own in a temporary home, never the user's.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
program="$root/build/bin/KORVANE_system"
data="$root/examples/pendulum.kvb"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
click() { xdotool mousemove "$1" "$2"; sleep 0.4; xdotool click 1; sleep 0.8; }

start() {  # language management-window-at-start [file]
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
    rm -rf "$HOME"; mkdir -p "$XDG_CONFIG_HOME/SoftWare"
    {
        echo "[General]"; echo "Languages=$1"; echo "ScreenForm=$2"
        for v in HT=0 GraphLegend=1 Graph3D=0 PPLegend=0 PPPLegend=0 5GRGraphsProperties=1 5GRTimeShow=1 \
                 GraphLineTypeThin=1 GraphLineTypeFat=0 PPLineTypeThin=1 PPLineTypeFat=0 PPPLineTypeThin=1 \
                 PPPLineTypeFat=0 5GraphsLineTypeThin=1 5GraphsLineTypeFat=0 PP2GS=1 PPP2GS=0; do echo "$v"; done
    } > "$XDG_CONFIG_HOME/SoftWare/Korvane System.conf"
    shift 2
    KORVANE_SPLASH_MS=0 LC_NUMERIC=ru_RU.UTF-8 "$program" "$@" &
    pid=$!
    sleep 3
}

for lang in Eng Rus; do
    out="$root/resources/Help/$lang/images"
    mkdir -p "$out"
    start "$lang" 1
    crop "$(findsize 840 339)" "$out/management.png"
    kill "$pid"; sleep 0.5
    start "$lang" 0 "$data"
    w=$(findsize 934 657)
    eval "$(xdotool getwindowgeometry --shell "$w")"; mx=$X; my=$Y
    click $((mx + 49)) $((my + 69)); crop "$w" "$out/main.png"
    click $((mx + 132)) $((my + 69)); crop "$w" "$out/schedule.png"
    click $((mx + 230)) $((my + 69)); crop "$w" "$out/phase.png"
    click $((mx + 229)) $((my + 37)); crop "$(findsize 524 298)" "$out/options.png"
    kill "$pid"; sleep 0.5
done
