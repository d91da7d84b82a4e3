# A private PostgreSQL instance for the tests and benchmarks: initdb into a
# temporary folder, listening on a free port of 127.0.0.1 only, run as an
# unprivileged user (the server refuses to run as root), offering TLS with a
# self-signed certificate made here by openssl. Sourced after common.sh, not
# run.
#
#   bce_pg_start    starts it and exports BCE_TEST_PG_URI and BCE_TEST_PG_CA
#                   (the certificate, which is its own CA)
#   bce_pg_stop     stops it and removes the folder (safe to call twice)

BCE_PG_DIR=
BCE_PG_RUN=()

bce_pg_bindir() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] || { echo "PostgreSQL server programs not found" >&2; return 1; }
  printf '%s\n' "$dir"
}

# A port nobody listens on now; the start retries if another takes it first.
bce_pg_free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      printf '%s\n' "$port"
      return 0
    fi
  done
  return 1
}

# Runs a server program as the server's user, from / so that a working folder
# the user may not enter (a clone under /root) costs no warnings.
bce_pg_as_owner() {
  ( cd / && "${BCE_PG_RUN[@]}" "$@" )
}

bce_pg_start() {
  local bin port password user=
  bin=$(bce_pg_bindir)
  # /tmp rather than TMPDIR: the server's user must be able to reach the folder.
  BCE_PG_DIR=$(mktemp -d /tmp/bce-pg.XXXXXX)
  chmod 700 "$BCE_PG_DIR"
  BCE_PG_RUN=()
  if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    chown "$user:" "$BCE_PG_DIR"
    # The folder's parents must let the user through.
    BCE_PG_RUN=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --reset-env)
  fi
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n' "$password" > "$BCE_PG_DIR/pwfile"
  [ -z "$user" ] || chown "$user:" "$BCE_PG_DIR/pwfile"
  bce_pg_as_owner "$bin/initdb" -D "$BCE_PG_DIR/data" -U bce --pwfile="$BCE_PG_DIR/pwfile" \
    --auth=scram-sha-256 --encoding=UTF8 --no-locale --no-sync >"$BCE_PG_DIR/initdb.log" 2>&1 \
    || { cat "$BCE_PG_DIR/initdb.log" >&2; return 1; }
  rm -f "$BCE_PG_DIR/pwfile"

  # Valid for the two names a test may use for the server, for two days.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$BCE_PG_DIR/data/server.key" -out "$BCE_PG_DIR/data/server.crt" >"$BCE_PG_DIR/openssl.log" 2>&1 \
    || { cat "$BCE_PG_DIR/openssl.log" >&2; return 1; }
  chmod 600 "$BCE_PG_DIR/data/server.key"
  [ -z "$user" ] || chown "$user:" "$BCE_PG_DIR/data/server.key" "$BCE_PG_DIR/data/server.crt"
  cp "$BCE_PG_DIR/data/server.crt" "$BCE_PG_DIR/ca.crt"

  local started=
  for _ in 1 2 3 4 5; do
    port=$(bce_pg_free_port) || break
    # A throw-away instance: durability settings off for speed.
    if bce_pg_as_owner "$bin/pg_ctl" -D "$BCE_PG_DIR/data" -l "$BCE_PG_DIR/server.log" -w -t 30 \
         -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='$BCE_PG_DIR' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60 -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key" \
         start >/dev/null; then
      started=1
      break
    fi
  done
  if [ -z "$started" ]; then
    echo "The test PostgreSQL server did not start:" >&2
    cat "$BCE_PG_DIR/server.log" >&2 || true
    return 1
  fi
  export BCE_TEST_PG_URI="postgresql://bce:$password@127.0.0.1:$port/postgres"
  export BCE_TEST_PG_CA="$BCE_PG_DIR/ca.crt"
  say "PostgreSQL test server on 127.0.0.1:$port ($BCE_PG_DIR)"
}

bce_pg_stop() {
  [ -n "$BCE_PG_DIR" ] || return 0
  local bin
  if bin=$(bce_pg_bindir) && [ -f "$BCE_PG_DIR/data/postmaster.pid" ]; then
    bce_pg_as_owner "$bin/pg_ctl" -D "$BCE_PG_DIR/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$BCE_PG_DIR"
  BCE_PG_DIR=
  unset BCE_TEST_PG_URI BCE_TEST_PG_CA
}
