<?php
/*
 * lumora-tags run against the benchmark's site, timed: the site's address,
 * its administrator's application password and php -S's log, which counts
 * the requests. For the benchmarks that load the site (tests/wordpress/
 * load.php) first.
 */
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$password = trim(file_get_contents("$site/app-password"));
$log = "$site/php.log";

// lumora-tags' time, its requests and its exit status, and what it said.
function timed(string $program, array $args): array {
    global $address, $password, $log;
    $before = substr_count(file_get_contents($log), 'Accepted');
    $start = microtime(true);
    $process = proc_open(array_merge([$program, "--wordpress=$address", '--user=admin'], $args),
                         [1 => ['file', '/dev/null', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => $password]));
    $err = stream_get_contents($pipes[2]);
    $status = proc_close($process);
    // What the run changed is read afresh.
    wp_cache_flush();
    return [microtime(true) - $start, substr_count(file_get_contents($log), 'Accepted') - $before,
            $status, trim($err)];
}
