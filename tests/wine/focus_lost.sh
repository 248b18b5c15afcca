#!/usr/bin/env bash
# A key held while the user switches to another window, and released there,
# lets go in the Windows program under Wine: Up pressed for a moment, the
# focus given to another program's window, Up released there, the focus given
# back; the picture then stays still.
#   focus_lost.sh EXE PREFIX_STATE PIC_DIR
source "$(dirname "$0")/../harness/wine.sh"

exe=$1
state=$2
pic=$3

wine_begin "$exe" "$state"
wine_start "$pic" "$exe"
viewer_answer "$VIEWER_START_BOX" no 60
viewer_open "$VIEWER_TITLE"
viewer_expect_key_let_go "$VIEWER_WINDOW"
viewer_escape "$VIEWER_WINDOW"
e2e_log "passed"
