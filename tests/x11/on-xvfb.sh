#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox: on-xvfb.sh COMMAND [ARGS...]
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR/../e2e
source "$here/../e2e/session.sh"
session_start || exit 1
"$@"
