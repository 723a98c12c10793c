# Sourced by the tests that run the real program under Xvfb: makes a scratch
# directory ($work), starts Xvfb on a display of its own and exports DISPLAY.
# On exit it ends the program under test ($app_pid, when set) and Xvfb, and
# removes the directory.

. "$(dirname "${BASH_SOURCE[0]}")/own_x_display.sh"
app_pid=""
start_own_display || exit 1
