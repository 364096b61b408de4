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
require __DIR__ . '/timed_run.php';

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


$tags = (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);
[$list_s, $list_requests, $status] = timed($program, ['--duplicates']);
printf("listing %d tags: %.1f s, %d HTTP requests (status %d)\n", $tags, $list_s, $list_requests, $status);
[$merge_s, $merge_requests, $status, $err] = timed($program, ['--duplicates', '--merge']);
printf("merging 1,000 groups over 1,000 posts: %.1f s, %d HTTP requests (status %d): %s\n",
       $merge_s, $merge_requests, $status, substr($err, strrpos($err, "\n") ?: 0));
