#!/usr/bin/env bash
# A key held while the user switches to another window, and released there,
# lets go: the viewer in a window, Up pressed for a moment, the focus
# given to another program's window, Up released there, the focus given back;
# the picture then stays still.
#   viewer_focus_lost.sh HALDEN PIC_DIR
source "$(dirname "$0")/../harness/viewer.sh"

binary=$1
pictures=$2

e2e_start_display 1024x768x24 fresh
viewer_start "$pictures" "$binary"
viewer_answer "$VIEWER_START_BOX" no
viewer_open "$VIEWER_TITLE"
viewer_expect_key_let_go "$VIEWER_WINDOW"
viewer_escape "$VIEWER_WINDOW"
e2e_log "passed"
