<?php
/*
 * lumora-tags --duplicates on a site of 10,000 tags and 1,000 posts: 1,000
 * groups of two spellings (Arabic and Persian kaf) among 8,000 tags of one
 * spelling, each post carrying three tags, one of them a merged one. Prints
 * the listing's and the merge's time and HTTP requests (from php -S's log).
 *   php duplicates_bench.php LUMORA_TAGS
 */
require dirname(__DIR__) . '/tests/wordpress/load.php';

[, $program] = $argv;
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$password = trim(file_get_contents("$site/app-password"));
$log = "$site/php.log";

wp_defer_term_counting(true);
$mark = bin2hex(random_bytes(3));
$kept = $merged = $single = [];
for ($i = 0; $i < 1000; ++$i) {
    $kept[] = wp_insert_term("کتاب $mark $i", 'post_tag')['term_id'];
    $merged[] = wp_insert_term("كتاب $mark $i", 'post_tag')['term_id'];
}
for ($i = 0; $i < 8000; ++$i) $single[] = wp_insert_term("تگ $mark $i", 'post_tag')['term_id'];
for ($i = 0; $i < 1000; ++$i) {
    $post = wp_insert_post(['post_title' => "duplicates $i", 'post_status' => 'publish']);
    wp_set_post_terms($post, [$kept[$i], $merged[$i], $single[$i]], 'post_tag');
}
wp_defer_term_counting(false);

function timed(array $args): array {
    global $program, $address, $password, $log;
    $before = substr_count(file_get_contents($log), 'Accepted');
    $start = microtime(true);
    $process = proc_open(array_merge([$program, "--wordpress=$address", '--user=admin'], $args),
                         [1 => ['file', '/dev/null', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => $password]));
    $err = stream_get_contents($pipes[2]);
    $status = proc_close($process);
    return [microtime(true) - $start, substr_count(file_get_contents($log), 'Accepted') - $before,
            $status, trim($err)];
}

$tags = (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);
[$list_s, $list_requests, $status] = timed(['--duplicates']);
printf("listing %d tags: %.1f s, %d HTTP requests (status %d)\n", $tags, $list_s, $list_requests, $status);
[$merge_s, $merge_requests, $status, $err] = timed(['--duplicates', '--merge']);
printf("merging 1,000 groups over 1,000 posts: %.1f s, %d HTTP requests (status %d): %s\n",
       $merge_s, $merge_requests, $status, substr($err, strrpos($err, "\n") ?: 0));
