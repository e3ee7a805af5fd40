#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox: on-xvfb.sh COMMAND [ARGS...]
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/session.sh
source "$here/../e2e/session.sh"
session_start || exit 1
"$@"
