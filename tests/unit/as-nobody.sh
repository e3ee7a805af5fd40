#!/bin/sh
# Runs a test program as the unprivileged user nobody when started as root, who may write
# into any folder; anyone else runs it as themselves.
[ "$(id -u)" -ne 0 ] && exec "$@"
exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
