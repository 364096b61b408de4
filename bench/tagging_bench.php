<?php
/*
 * Tagging on publish, on the test site: the time of the request that
 * publishes a post through the REST API with the site's tagging on against
 * off, taken by turns (the tags go on in WordPress's cron after it); the
 * cron's run that tags a post just published; and the background run's
 * posts a minute over old posts, by a category mapped to one row of the
 * built-in list.
 *   php tagging_bench.php
 */
require dirname(__DIR__) . '/tests/wordpress/load.php';
require_once ABSPATH . 'wp-admin/includes/plugin.php';

$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
activate_plugin('lumora-tags/lumora-tags.php');
[$password] = WP_Application_Passwords::create_new_application_password(1, ['name' => 'tagging bench']);
$auth = ['Authorization' => 'Basic ' . base64_encode("admin:$password")];
$category = wp_insert_term('نرم‌افزار سنجش', 'category')['term_id'];
update_option('lumora_tags_category_rows', [$category => [1]]);

function run_cron(): float {
    global $address;
    $start = microtime(true);
    wp_remote_get("$address/wp-cron.php", ['timeout' => 300]);
    return microtime(true) - $start;
}

function median(array $values): float {
    sort($values);
    return $values[intdiv(count($values), 2)];
}

// The publishing request, on and off by turns, each right after the cron
// has done what the one before left it.
$times = ['on' => [], 'off' => []];
$tagging = [];
for ($i = 0; $i < 40; $i++) {
    $which = $i % 2 ? 'on' : 'off';
    update_option('lumora_tags_auto', $which === 'on' ? '1' : '');
    wp_cache_flush();
    $start = microtime(true);
    $answer = wp_remote_post("$address/wp-json/wp/v2/posts", [
        'headers' => $auth + ['Content-Type' => 'application/json'], 'timeout' => 60,
        'body' => wp_json_encode(['title' => "سنجش انتشار $i دانلود برنامه", 'status' => 'publish',
                                  'content' => 'x', 'categories' => [$category]])]);
    $times[$which][] = microtime(true) - $start;
    if (wp_remote_retrieve_response_code($answer) !== 201) {
        fwrite(STDERR, 'publishing failed: ' . wp_remote_retrieve_body($answer) . "\n");
        exit(1);
    }
    $cron = run_cron();
    if ($which === 'on') {
        $tagging[] = $cron;
        // The cron's run is timed only if it tagged the post.
        $post = json_decode(wp_remote_retrieve_body($answer), true)['id'];
        clean_object_term_cache($post, 'post');
        if (!wp_get_post_tags($post)) {
            fwrite(STDERR, "post $post was not tagged\n");
            exit(1);
        }
    }
}
update_option('lumora_tags_auto', '');
printf("the publishing request, tagging on against off: %.0f ms against %.0f ms (medians of 20): %.2fx, %+.0f ms (goal at most 1.2x, or at most 50 ms more)\n",
       1000 * median($times['on']), 1000 * median($times['off']), median($times['on']) / median($times['off']),
       1000 * (median($times['on']) - median($times['off'])));
printf("the cron's run that then tags the post (25 tags of one row): %.0f ms (median of 20)\n", 1000 * median($tagging));

// The background run over 300 old posts of the category.
for ($i = 0; $i < 300; $i++) {
    wp_insert_post(['post_title' => "نوشته پیشین سنجش $i", 'post_status' => 'publish', 'post_content' => 'x',
                    'post_category' => [$category]]);
}
$start = microtime(true);
wp_remote_post("$address/wp-json/lumora-tags/v1/backfill", ['headers' => $auth, 'timeout' => 60]);
do {
    run_cron();
    wp_cache_delete('lumora_tags_backfill', 'options');
    $state = get_option('lumora_tags_backfill');
} while ($state['running'] ?? false);
$seconds = microtime(true) - $start;
printf("the background run: %d posts in %.1f s, %.0f posts a minute (25 tags each, one row; on this machine's two cores)\n",
       $state['done'], $seconds, 60 * $state['done'] / $seconds);
