#!/usr/bin/env bash
# scripts/mariadb creates, starts and stops its server on a machine whose names do not
# resolve (no /etc/hosts, a host name nobody knows), as in minimal containers: run in
# mount and host-name namespaces of its own, with /etc/hosts hidden.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Root makes the namespaces directly; another user maps itself to root in a user
# namespace of its own. Where no private mount namespace can be made (inside a chroot,
# whose root is no mount point) /etc/hosts cannot be hidden without hiding it from the
# whole machine: the case is reported as skipped (exit 77), with the reason.
namespaces=(--mount --uts)
[ "$(id -u)" -eq 0 ] || namespaces+=(--user --map-root-user)
if ! why=$(unshare "${namespaces[@]}" true 2>&1); then
  echo "skipped: no private mount namespace here ($why)"
  exit 77
fi

unshare "${namespaces[@]}" bash -euo pipefail -c '
  mount --bind /dev/null /etc/hosts
  hostname vigil-name-nobody-knows
  if getent hosts localhost >/dev/null || getent hosts "$(hostname)" >/dev/null; then
    echo "names still resolve: the check would prove nothing" >&2; exit 1
  fi
  export VIGIL_MARIADB_DIR=$1/mariadb
  trap "$0 stop >/dev/null 2>&1 || true" EXIT
  "$0" start
  eval "$("$0" env)"
  answer=$(mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P "$VIGIL_TEST_DB_PORT" \
    -u "$VIGIL_TEST_DB_USER" -p"$VIGIL_TEST_DB_PASSWORD" -N -e "SELECT CURRENT_USER()")
  [ "$answer" = "$VIGIL_TEST_DB_USER@127.0.0.1" ] || { echo "logged in as: $answer" >&2; exit 1; }
  "$0" stop
' "$source_dir/scripts/mariadb" "$work"
echo "mariadb without host names: ok"
