#!/usr/bin/env bash
# Runs a command where 32-bit x86 programs run, on a kernel that refuses them ("Exec format
# error"): in a private user and mount namespace (started by the caller with
# `unshare --user --map-root-user --mount`), binfmt_misc is mounted and sends i386 ELF programs
# to qemu-i386. The F flag opens the emulator now, so it serves inside any later mount
# namespace too. Nothing of the machine's own binfmt_misc changes.
set -euo pipefail
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
printf '%s' ':r101-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
    >/proc/sys/fs/binfmt_misc/register
exec "$@"
