<?php
/*
 * Publishing every category's tags to 30 posts of the test site with
 * lumora-tags, against the floor: WordPress setting the same tags
 * in-process (wp_set_post_tags from php-cli), by turns, each from a site
 * with no tags. Prints the time per tag of each, their ratio, and the HTTP
 * requests per post (from php -S's log). Then old posts in bulk:
 * --post=untagged over 1,000 posts without a tag, ten tags each.
 *   php publish_bench.php LUMORA_TAGS TITLES
 */
require dirname(__DIR__) . '/tests/wordpress/load.php';

[, $program, $corpus] = $argv;
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$password = trim(file_get_contents("$site/app-password"));
$titles = array_values(array_filter(array_map('trim', file($corpus))));

function clean_slate(): void {
    // Other processes changed the site: nothing from this one's cache.
    wp_cache_flush();
    foreach (get_terms(['taxonomy' => 'post_tag', 'hide_empty' => false, 'fields' => 'ids']) as $id) {
        wp_delete_term($id, 'post_tag');
    }
}

// A post's tags as the site now has them, not as this process cached them
// when it made the post.
function fresh_tags(int $post): array {
    clean_object_term_cache($post, 'post');
    return wp_get_post_tags($post);
}

$posts = [];
for ($i = 0; $i < 30; ++$i) {
    $posts[] = wp_insert_post(['post_title' => $titles[$i % count($titles)] . " $i",
                               'post_status' => 'publish']);
}

// The names, as lumora-tags gives them, for the floor.
$names = [];
foreach ($posts as $post) {
    exec(sprintf('%s --for=wordpress --format=json --all --title=%s 2>/dev/null',
                 escapeshellarg($program), escapeshellarg(get_post($post)->post_title)), $out);
    $names[$post] = json_decode(array_pop($out), true);
}

// lumora-tags, one command for the 30 posts; returns its time.
$log = "$site/php.log";
function run_tool(): float {
    global $program, $password, $address, $posts, $log, $requests, $status, $tags;
    $before = substr_count(file_get_contents($log), 'Accepted');
    $started = microtime(true);
    exec(sprintf('LUMORA_WP_PASSWORD=%s %s --wordpress=%s --user=admin --post=%s --all 2>/dev/null',
                 escapeshellarg($password), escapeshellarg($program), escapeshellarg($address),
                 implode(',', $posts)), $lines, $status);
    $seconds = microtime(true) - $started;
    $requests = substr_count(file_get_contents($log), 'Accepted') - $before;
    $tags = 0;
    foreach ($posts as $post) $tags += count(fresh_tags($post));
    return $seconds;
}

// The floor: the same names, set by WordPress itself.
function run_floor(): float {
    global $posts, $names;
    $started = microtime(true);
    foreach ($posts as $post) wp_set_post_tags($post, $names[$post]);
    return microtime(true) - $started;
}

// Side by side, each run right after the same clean slate (the database
// then still purging the 9,559 tags just deleted): a first floor only to
// make the tags, then lumora-tags and the floor by turns, twice each.
run_floor();
$tool_s = $floor_s = 0;
foreach ([1, 2] as $round) {
    clean_slate();
    $tool_s += run_tool();
    clean_slate();
    $floor_s += run_floor();
}

printf("publish: %d posts, %d tags, twice each: lumora-tags %.1f s (%.2f ms a tag), wp_set_post_tags "
       . "in-process %.1f s (%.2f ms a tag): %.2fx (goal <= 1.3x); %.1f HTTP requests a post%s\n",
       count($posts), $tags, $tool_s, 1000 * $tool_s / max(2 * $tags, 1), $floor_s,
       1000 * $floor_s / max(2 * $tags, 1), $tool_s / $floor_s, $requests / count($posts),
       $status === 0 ? '' : " (lumora-tags exited $status)");

// Old posts in bulk: 1,000 published posts without a tag, each given ten.
clean_slate();
foreach ($posts as $post) wp_set_post_tags($post, ['tagged before']);
$old = [];
for ($i = 0; $i < 1000; ++$i) {
    $old[] = wp_insert_post(['post_title' => $titles[$i % count($titles)] . " old $i",
                             'post_status' => 'publish']);
}
$requests_before = substr_count(file_get_contents($log), 'Accepted');
$started = microtime(true);
exec(sprintf('LUMORA_WP_PASSWORD=%s %s --wordpress=%s --user=admin --post=untagged --category=1 '
             . '--max-tags=10 2>/dev/null', escapeshellarg($password), escapeshellarg($program),
             escapeshellarg($address)), $lines, $status);
$untagged_s = microtime(true) - $started;
$requests = substr_count(file_get_contents($log), 'Accepted') - $requests_before;
$done = count(array_filter($old, fn($post) => count(fresh_tags($post)) === 10));
printf("publish --post=untagged: %d of %d old posts given 10 tags in %.1f s (%.0f ms a post), "
       . "%.1f HTTP requests a post%s\n", $done, count($old), $untagged_s,
       1000 * $untagged_s / count($old), $requests / count($old),
       $status === 0 ? '' : " (lumora-tags exited $status)");
