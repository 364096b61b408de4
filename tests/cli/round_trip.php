<?php
/*
 * Posts the tag text of lumora-tags for every title of a file, one post
 * after another, into the test site as its tag box does (wp_set_post_tags
 * with the form's slashes), and compares each post's tags with the tags
 * lumora-tags gave (up to letter case: WordPress keeps the case of the post
 * that made a tag first).
 *
 *   php round_trip.php LUMORA_TAGS TITLES wordpress   fails on any difference
 *   php round_trip.php LUMORA_TAGS TITLES plain       only counts them
 *
 * Other arguments after the target go to lumora-tags (default: --all).
 */
require dirname(__DIR__) . '/wordpress/load.php';
require dirname(__DIR__) . '/wordpress/checks.php';

[, $program, $titles, $target] = $argv;
$options = array_slice($argv, 4) ?: ['--all'];

function lumora_tags(array $args): array {
    global $program;
    $command = escapeshellarg($program) . ' ' . implode(' ', array_map('escapeshellarg', $args)) . ' 2>/dev/null';
    exec($command, $lines, $status);
    if ($status !== 0) {
        fwrite(STDERR, "failed ($status): $command\n");
        exit(2);
    }
    return $lines;
}

function folded(string $name): string {
    return mb_strtolower($name, 'UTF-8');
}

$common = array_merge(["--batch=$titles", "--for=$target"], $options);
$texts = lumora_tags($common);
$lists = array_map(fn($line) => json_decode($line, true), lumora_tags(array_merge($common, ['--format=json'])));

clean_slate();

$wrong_posts = 0;
$refused = 0;
$foreign = 0;
$missing = 0;
$given = 0;
$started = microtime(true);
foreach ($texts as $i => $text) {
    $post = wp_insert_post(['post_title' => "post $i", 'post_status' => 'publish'], true);
    if (is_wp_error($post)) {
        fwrite(STDERR, $post->get_error_message() . "\n");
        exit(2);
    }
    $result = wp_set_post_tags($post, wp_slash($text));
    if (is_wp_error($result)) {
        fwrite(STDERR, "post $i: WordPress refused the tags: " . $result->get_error_message() . "\n");
        $wrong_posts++;
        $refused++;
        continue;
    }
    // The tags Lumora meant, as WordPress folds them (spaces, case).
    $wanted = [];
    foreach ($lists[$i] as $tag) {
        $wanted[folded(trim(preg_replace('/[\r\n\t ]+/', ' ', $tag)))] = true;
    }
    $got = [];
    foreach (wp_get_post_tags($post) as $term) {
        $got[folded($term->name)] = true;
    }
    $extra = array_diff_key($got, $wanted);
    $lost = array_diff_key($wanted, $got);
    $given += count($wanted);
    $foreign += count($extra);
    $missing += count($lost);
    if ($extra || $lost) {
        $wrong_posts++;
        if ($target === 'wordpress') {
            fprintf(STDERR, "post %d: %d tags not given, %d given tags missing; e.g. %s\n", $i,
                    count($extra), count($lost), json_encode(array_slice(array_keys($extra + $lost), 0, 2), JSON_UNESCAPED_UNICODE));
        }
    }
}
printf("%s: %d posts, %d tags given; %d posts wrong (%d refused whole by WordPress), %d tags not given, %d given tags missing (%.1f s)\n",
       $target, count($texts), $given, $wrong_posts, $refused, $foreign, $missing, microtime(true) - $started);
exit($target === 'wordpress' && $wrong_posts ? 1 : 0);
