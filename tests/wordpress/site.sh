#!/usr/bin/env bash
# A WordPress test site: `site.sh start DIR WORDPRESS [PLUGIN]` makes a
# fresh site in DIR (a MariaDB on a private data directory and socket, no
# networking; a copy of the Debian WordPress tree WORDPRESS, with its
# translations, and a wp-config.php of its own, installed in Persian, with
# the plugin folder PLUGIN installed and active; php -S on a free loopback
# port) and `site.sh stop DIR` stops everything start started, whatever
# state it is in. Nothing outside DIR is written.
# `site.sh up DIR WORDPRESS [PLUGIN]` starts it unless it is up already, and
# `site.sh release DIR` stops it only if that `up` started it: one site can
# serve several test runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
action=$1
site=$(mkdir -p "$2" && cd "$2" && pwd)
tree=${3:-}
plugin=${4:-}
export LUMORA_WP_SITE=$site

stop() {
  local pid
  # php -S and the workers it forks share its process group.
  if [ -f "$site/php.pid" ]; then
    pid=$(cat "$site/php.pid")
    kill -TERM -- "-$pid" 2>/dev/null || true
    rm -f "$site/php.pid"
  fi
  if [ -f "$site/mysqld.pid" ]; then
    pid=$(cat "$site/mysqld.pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$site/mysqld.pid"
  fi
}

wait_for() {  # wait_for WHAT COMMAND...: up to 30 s
  for _ in $(seq 300); do "${@:2}" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "site.sh: $1 did not start; see $site" >&2
  return 1
}

start() {
  stop
  rm -rf "$site"/db "$site"/wp-content "$site"/wordpress "$site"/*.log
  # Debian's wp-config.php reads /etc/wordpress; the copy has the site's own.
  # Its links to Debian's shared scripts are copied as files.
  # The pinned WordPress of Debian unstable is fetched where it is missing.
  if [ ! -f "$tree/wp-includes/version.php" ] && [[ $tree == */root/usr/share/wordpress ]]; then
    bash "$here/fetch.sh" "${tree%/root/usr/share/wordpress}"
  fi
  [ -f "$tree/wp-includes/version.php" ] || { echo "site.sh: no WordPress in '$tree'" >&2; return 1; }
  cp -a "$tree" "$site/wordpress"
  local link target
  while IFS= read -r -d '' link; do
    target=$(readlink -f "$tree/${link#"$site/wordpress/"}" || true)
    rm "$link"
    [ -z "$target" ] || [ ! -f "$target" ] || cp "$target" "$link"
  done < <(find "$site/wordpress" -type l -print0)
  rm -f "$site/wordpress/wp-config.php" "$site/wordpress/.htaccess"
  cp "$here/wp-config.php" "$site/wordpress/wp-config.php"
  mkdir -p "$site"/wp-content/{plugins,themes,uploads,upgrade,mu-plugins}
  ln -s "$here"/mu-plugins/*.php "$site/wp-content/mu-plugins/"
  [ -z "$plugin" ] || ln -sfn "$(cd "$plugin" && pwd)" "$site/wp-content/plugins/$(basename "$plugin")"
  local user port
  user=$(id -un)
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  echo "127.0.0.1:$port" >"$site/address"

  mariadb-install-db --no-defaults --datadir="$site/db" --user="$user" \
    --auth-root-authentication-method=socket --skip-test-db >"$site/mariadb-install.log" 2>&1
  setsid mariadbd --no-defaults --datadir="$site/db" --socket="$site/mysqld.sock" \
    --skip-networking --pid-file="$site/mysqld.pid" --log-error="$site/mysqld.log" \
    --user="$user" --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 \
    --innodb-doublewrite=0 --skip-log-bin </dev/null >/dev/null 2>&1 &
  wait_for MariaDB mariadb-admin --no-defaults --socket="$site/mysqld.sock" -uroot ping
  mariadb --no-defaults --socket="$site/mysqld.sock" -uroot <<'SQL'
CREATE DATABASE wordpress CHARACTER SET utf8mb4;
CREATE USER lumora@localhost IDENTIFIED BY 'lumora';
GRANT ALL ON wordpress.* TO lumora@localhost;
SQL
  LUMORA_WP_PLUGIN=${plugin:+$(basename "$plugin")} php "$here/install.php" >"$site/install.log" 2>&1 || { cat "$site/install.log" >&2; return 1; }

  PHP_CLI_SERVER_WORKERS=4 setsid php -S "127.0.0.1:$port" -t "$site/wordpress" "$here/router.php" \
    </dev/null >"$site/php.log" 2>&1 &
  echo $! >"$site/php.pid"
  wait_for "php -S" php -r "exit(@file_get_contents('http://127.0.0.1:$port/wp-login.php') === false ? 1 : 0);"
  echo "site.sh: WordPress at http://127.0.0.1:$port, files in $site"
}

running() {
  [ -f "$site/php.pid" ] && kill -0 "$(cat "$site/php.pid")" 2>/dev/null &&
    [ -f "$site/mysqld.pid" ] && kill -0 "$(cat "$site/mysqld.pid")" 2>/dev/null
}

case $action in
  start) rm -f "$site/started-by-up"; start || { stop; exit 1; } ;;
  stop) stop; rm -f "$site/started-by-up" ;;
  up)
    running && { echo "site.sh: WordPress is up at http://$(cat "$site/address")"; exit 0; }
    start || { stop; exit 1; }
    touch "$site/started-by-up" ;;
  release) [ ! -f "$site/started-by-up" ] || { stop; rm -f "$site/started-by-up"; } ;;
  *) echo "usage: site.sh start|stop|up|release DIR [WORDPRESS [PLUGIN]]" >&2; exit 2 ;;
esac
