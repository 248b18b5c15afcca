#!/usr/bin/env bash
# MessageBoxA on the SDL2 layer under Xvfb, with each way of showing a box:
# Return picks the default button (Yes, OK); Escape, the window's close
# button and a click on No pick No (or OK). Each box must be the expected
# tool's: its window class says which.
#   platform_message_boxes.sh PROBE sdl|zenity|kdialog|kde|broken
#     sdl      no dialog tool on PATH: SDL's own boxes
#     zenity   only zenity on PATH
#     kdialog  only kdialog on PATH
#     kde      both, on a KDE desktop (XDG_CURRENT_DESKTOP): kdialog's boxes
#     broken   a zenity that cannot open the display, and no other tool: no
#              box, every caption and text on stderr and every answer the
#              default one, never No
# The tools are put on PATH by linking them into an otherwise empty folder;
# a tool that is not installed skips its scenario.
source "$(dirname "$0")/../harness/x11.sh"

probe=$1
tool=$2
bin=$E2E_TMP/bin
mkdir -p "$bin"

link_tool() {
  local path
  path=$(command -v "$1") || e2e_skip "$1 is not installed (scripts/deps.sh test installs it)"
  ln -s "$path" "$bin/$1"
}

desktop=""
case $tool in
  sdl) ;;
  zenity | kdialog) link_tool "$tool" ;;
  kde)
    link_tool zenity
    link_tool kdialog
    desktop=KDE
    ;;
  broken)
    # What zenity does without a display: says so, and exits as if No.
    cat >"$bin/zenity" <<'TOOL'
#!/bin/sh
echo "(zenity:1): Gtk-WARNING **: cannot open display: :99" >&2
exit 1
TOOL
    chmod +x "$bin/zenity"
    ;;
  *) e2e_fail "unknown tool \"$tool\"" ;;
esac

# What each tool's box looks like: its window class, the caption the window
# gets (kdialog adds its name), and where its buttons are, as offsets of their
# centres from the box's lower right corner (the tools' own layouts; SDL
# centres a lone button).
case $tool in
  sdl)
    class='()'
    title_suffix=""
    no_button=(58 27) ok_button=(centre 26)
    ;;
  zenity)
    class='("zenity" "Zenity")'
    title_suffix=""
    no_button=(139 25) ok_button=(50 25)
    ;;
  kdialog | kde)
    class='("kdialog" "kdialog")'
    title_suffix=" — KDialog"
    no_button=(52 24) ok_button=(52 24)
    ;;
esac

e2e_start_display 1024x768x24 fresh
e2e_start_program --env "PATH=$bin" --env "XDG_CURRENT_DESKTOP=$desktop" \
  --env HALDEN_PROBE_MODE=boxes -- "$probe"

if [ "$tool" = broken ]; then
  # No box may show; the probe runs through all eight at once.
  e2e_wait_exit "$E2E_PID" 20
  [ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the probe ended with status $E2E_EXIT_STATUS"
  for answer in "1 6" "2 6" "3 1" "4 1" "5 6" "6 6" "7 1" "8 1"; do
    e2e_check grep -qx "ANSWER $answer" "$E2E_STDOUT" -- "expected ANSWER $answer (the default)"
  done
  for caption in "Probe question" "Probe question two again" "Probe notice"; do
    e2e_check grep -qF "$caption: " "$E2E_STDERR" -- "\"$caption\" is not on stderr"
  done
  e2e_check grep -qxF "On the second line." "$E2E_STDERR" -- "the text's second line is not on stderr"
  e2e_check grep -qF "cannot open display" "$E2E_STDERR" -- "the tool's own words are not on stderr"
  e2e_log "passed"
  exit 0
fi

click_in_box() {
  local x y w h
  read -r x y w h <<<"$(e2e_window_geometry "$1")"
  local from_right=$2
  [ "$from_right" = centre ] && from_right=$((w / 2))
  xdotool mousemove $((x + w - from_right)) $((y + h - $3)) click 1
}

# caption, how it is answered, expected answer (IDYES 6, IDNO 7, IDOK 1),
# a line of its text
number=0
while read -r how answer caption; do
  number=$((number + 1))
  title="$caption$title_suffix"
  box=$(e2e_find_message_box "$title")
  e2e_wait_for 10 e2e_window_viewable "$box" || e2e_fail "the box \"$title\" was never shown"
  sleep 0.5 # drawn and ready for keys
  line=$(xwininfo -root -tree | grep -F "\"$title\":" | head -n 1)
  [[ $line == *": $class "* ]] || e2e_fail "\"$title\" is not the expected box $class: $line"
  case $how in
    close) e2e_request_close "$box" ;;
    click-no) click_in_box "$box" "${no_button[@]}" ;;
    click-ok) click_in_box "$box" "${ok_button[@]}" ;;
    *) e2e_type_in "$box" "$how" ;;
  esac
  e2e_wait_for_line "$E2E_STDOUT" "^ANSWER $number " 10 || e2e_fail "box \"$title\" did not close ($how)"
  e2e_check grep -q "^ANSWER $number $answer\$" "$E2E_STDOUT" -- \
    "$how in \"$title\" answered $(grep "^ANSWER $number " "$E2E_STDOUT"), expected $answer"
  e2e_log "\"$title\": $how gave $answer"
done <<'BOXES'
Return 6 Probe question
Escape 7 Probe question two
Return 1 Probe notice
Escape 1 Probe notice two
click-no 7 Probe question again
close 7 Probe question two again
click-ok 1 Probe notice again
close 1 Probe notice two again
BOXES

e2e_wait_exit "$E2E_PID" 10
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the probe ended with status $E2E_EXIT_STATUS"
if grep -q "^Probe" "$E2E_STDERR"; then e2e_fail "a box went to stderr: $(cat "$E2E_STDERR")"; fi
e2e_log "passed"
