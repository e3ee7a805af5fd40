# shellcheck shell=bash
# What every end-to-end script of the clock's window sources: the private display and its
# clean-up (session.sh), the pass/fail bookkeeping (checks.sh) and the clock's window as a user
# sees it (clock-window.sh). Source this file; see each of them for what it offers.
_desktop_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=session.sh
source "$_desktop_here/session.sh"
# shellcheck source=checks.sh
source "$_desktop_here/checks.sh"
# shellcheck source=clock-window.sh
source "$_desktop_here/clock-window.sh"
