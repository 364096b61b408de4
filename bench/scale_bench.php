<?php
/*
 * A site of Lumora's own shape: 10,000 posts of twenty tags each, nearly
 * all unique to their post, so 200,000 tags; 300 groups of two or three
 * spellings of one tag on a few posts each; posts, books (a type in the
 * REST API) and notes (one outside it) in every status, the trash and a
 * status of the site's own among them. Seeded with SQL, then:
 *  - publishing one post's tags (every category) with lumora-tags, with
 *    the plugin and without, on the site while it is empty and once it is
 *    seeded;
 *  - the plugin giving the 200,000 tags their keys, as its activation and
 *    WordPress's cron do;
 *  - the spellings lookup, cold (the first request after the site starts)
 *    and warm, its time over HTTP and the memory it takes in-process;
 *  - listing the groups with the plugin and without it, and merging them.
 * Each figure printed beside its goal.
 *   php scale_bench.php LUMORA_TAGS
 */
require dirname(__DIR__) . '/tests/wordpress/load.php';
require_once ABSPATH . 'wp-admin/includes/plugin.php';

[, $program] = $argv;
require __DIR__ . '/timed_run.php';
$pluginFile = 'lumora-tags/lumora-tags.php';

// One post of a title of the same shape each time, its tags published (the
// title's own word first: names cut to fit stay apart).
function publish_one(string $which): float {
    global $program;
    $post = wp_insert_post(['post_title' => "$which دانلود نرم‌افزار آزمایشی نسخه کامل",
                            'post_status' => 'publish', 'post_content' => 'x']);
    [$seconds, $requests, $status] = timed($program, ["--post=$post", '--all']);
    printf("  publishing one post (%s): %.2f s, %d requests (status %d)\n", $which, $seconds,
           $requests, $status);
    return $seconds;
}

echo "-- on the empty site\n";
activate_plugin($pluginFile);
$empty['plugin'] = publish_one('خالی یک');
deactivate_plugins($pluginFile);
$empty['none'] = publish_one('خالی دو');

// --- seeding -------------------------------------------------------------
echo "-- seeding 10,000 posts and 200,000 tags with SQL\n";
$started = microtime(true);
global $wpdb;
$wpdb->query('SET unique_checks = 0');
$terms = (int) $wpdb->get_var("SELECT COALESCE(MAX(term_id), 0) FROM $wpdb->terms") + 1;
$postIds = (int) $wpdb->get_var("SELECT COALESCE(MAX(ID), 0) FROM $wpdb->posts") + 1;
$types = ['post', 'post', 'post', 'post', 'post', 'post', 'post', 'lumora_book', 'lumora_book', 'lumora_note'];
$statuses = ['publish', 'publish', 'publish', 'publish', 'publish', 'publish', 'draft', 'pending',
             'private', 'trash', 'future', 'lumora_hidden'];
$words = ['دانلود', 'بازی', 'فیلم', 'آموزش', 'نرم‌افزار', 'کتاب', 'موسیقی', 'سریال', 'ویندوز', 'اندروید'];
$rows = $taxonomy = $posts = $relations = [];
$flush = function (bool $all = false) use (&$rows, &$taxonomy, &$posts, &$relations, $wpdb) {
    foreach ([[$wpdb->terms, '(term_id, name, slug, term_group)', &$rows],
              [$wpdb->term_taxonomy, '(term_taxonomy_id, term_id, taxonomy, description, parent, count)', &$taxonomy],
              [$wpdb->posts, '(ID, post_author, post_date, post_date_gmt, post_content, post_title, post_excerpt, post_status, post_name, to_ping, pinged, post_modified, post_modified_gmt, post_content_filtered, post_type)', &$posts],
              [$wpdb->term_relationships, '(object_id, term_taxonomy_id)', &$relations]] as [$table, $columns, &$list]) {
        if ($list && ($all || count($list) >= 5000)) {
            if (false === $wpdb->query("INSERT INTO $table $columns VALUES " . implode(',', $list))) {
                fwrite(STDERR, "seeding $table failed: $wpdb->last_error\n");
                exit(1);
            }
            $list = [];
        }
    }
};
$published = [];
$groupOf = [];  // a seeded group's spellings' term ids
for ($p = 0; $p < 10000; ++$p) {
    $id = $postIds + $p;
    $type = $types[$p % count($types)];
    $status = $statuses[intdiv($p, 10) % count($statuses)];
    $date = gmdate('Y-m-d H:i:s', $status === 'future' ? time() + 86400 * 30 : time() - $p);
    $posts[] = $wpdb->prepare('(%d, 1, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s)', $id, $date,
                              $date, 'x', "نوشته $p", '', $status, "post-$p", '', '', $date, $date, '', $type);
    for ($t = 0; $t < 20; ++$t) {
        $term = $terms++;
        $name = $words[$t % 10] . " نوشته $p برچسب $t";
        $rows[] = $wpdb->prepare('(%d, %s, %s, 0)', $term, $name, sanitize_title($name));
        $taxonomy[] = $wpdb->prepare("(%d, %d, 'post_tag', '', 0, %d)", $term, $term, $status === 'publish' ? 1 : 0);
        $relations[] = $wpdb->prepare('(%d, %d)', $id, $term);
    }
    $flush();
}
// 300 groups: a tag typed with Arabic letters or other digits beside its
// Persian spelling, each spelling on a few posts of any type and status.
for ($g = 0; $g < 300; ++$g) {
    $spellings = ["کتاب گروه $g", "كتاب گروه $g"];
    if ($g % 3 === 0) {
        $spellings[] = 'کتاب گروه ' . strtr((string) $g, array_combine(range(0, 9), mb_str_split('۰۱۲۳۴۵۶۷۸۹')));
    }
    foreach ($spellings as $k => $name) {
        $term = $terms++;
        $groupOf[$g][] = $term;
        $rows[] = $wpdb->prepare('(%d, %s, %s, 0)', $term, $name, sanitize_title($name));
        $count = 0;
        for ($c = 0; $c < 3; ++$c) {
            $p = ($g * 31 + $k * 7 + $c * 1013) % 10000;
            $relations[] = $wpdb->prepare('(%d, %d)', $postIds + $p, $term);
            $count += $statuses[intdiv($p, 10) % count($statuses)] === 'publish';
        }
        $taxonomy[] = $wpdb->prepare("(%d, %d, 'post_tag', '', 0, %d)", $term, $term, $count);
    }
    $flush();
}
$flush(true);
$wpdb->query('SET unique_checks = 1');
wp_cache_flush();
printf("  seeded in %.1f s: %d tags\n", microtime(true) - $started,
       wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]));

echo "-- publishing on the seeded site\n";
activate_plugin($pluginFile);  // its activation keys the tags for 2 s
$started = microtime(true);
memory_reset_peak_usage();
$memory = memory_get_usage();
lumora_tags_fill_keys();
printf("  keying the 200,000 tags (activation and WordPress's cron do it in batches): %.1f s, %.1f MB\n",
       microtime(true) - $started, (memory_get_peak_usage() - $memory) / 1048576);
$seeded['plugin'] = publish_one('پر یک');
deactivate_plugins($pluginFile);
$seeded['none'] = publish_one('پر دو');
foreach (['plugin' => 'with the plugin', 'none' => 'without it'] as $which => $how) {
    printf("publishing one post on the 200,000-tag site against the empty site, %s: %.2f s against %.2f s: %.2fx (goal at most 1.5x)\n",
           $how, $seeded[$which], $empty[$which], $seeded[$which] / $empty[$which]);
}

echo "-- the spellings lookup\n";
activate_plugin($pluginFile);
$keys = [];
for ($t = 0; $t < 20; ++$t) $keys[] = lumora_tags_same_tag_key("کتاب نوشته نو $t");
$keys[] = lumora_tags_same_tag_key('كتاب گروه 7');
$query = implode('&', array_map(fn($key) => 'keys[]=' . rawurlencode($key), $keys));
$lookup = function () use ($address, $password, $query) {
    $start = microtime(true);
    $answer = wp_remote_get("$address/wp-json/lumora-tags/v1/spellings?$query", [
        'timeout' => 60, 'headers' => ['Authorization' => 'Basic ' . base64_encode("admin:$password")]]);
    return [microtime(true) - $start, wp_remote_retrieve_response_code($answer)];
};
// Cold: the first request for these keys; warm: the best of ten after it.
[$cold, $code] = $lookup();
$warm = INF;
for ($i = 0; $i < 10; ++$i) $warm = min($warm, $lookup()[0]);
wp_cache_flush();
memory_reset_peak_usage();
$memory = memory_get_usage();
lumora_tags_tags_of_keys($keys);
printf("spellings lookup of %d keys among 200,000 tags: cold %.0f ms, warm %.0f ms (HTTP %d), %.2f MB in-process (goal at most 100 ms and 32 MB)\n",
       count($keys), $cold * 1000, $warm * 1000, $code, (memory_get_peak_usage() - $memory) / 1048576);

echo "-- listing and merging the groups\n";
[$seconds, $requests, $status, $err] = timed($program, ['--duplicates']);
printf("listing the groups with the plugin: %.1f s, %d requests (status %d) (goal at most 30 s): %s\n",
       $seconds, $requests, $status, substr($err, strrpos("\n$err", "\n")));
deactivate_plugins($pluginFile);
[$seconds, $requests, $status, $err] = timed($program, ['--duplicates']);
printf("listing the groups without the plugin (every tag read): %.1f s, %d requests (status %d): %s\n",
       $seconds, $requests, $status, substr($err, strrpos("\n$err", "\n")));
activate_plugin($pluginFile);
[$seconds, $requests, $status, $err] = timed($program, ['--duplicates', '--merge']);
// Notes are outside the REST API and the site's own status is listed by no
// route: the merged tags they carry stay (status 3), each named.
preg_match('/\d+ posts changed.*/', $err, $outcome);
printf("merging the 300 groups with the plugin: %.1f s, %d requests (status %d): %s; %d merged tags kept as carried by objects no listing reaches\n",
       $seconds, $requests, $status, $outcome[0] ?? '', substr_count($err, 'kept: still carried'));
