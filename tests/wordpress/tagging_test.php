<?php
/*
 * Every post tagged as it is published, by the site itself, against the
 * test site: a post published through the REST API by an author's script,
 * through XML-RPC with an application password, by wp_insert_post as an
 * importer does, and a scheduled post going live through WordPress's cron,
 * each tagged exactly as lumora-tags --for=wordpress tags its title for the
 * rows of its categories (the site's limits and its spelling of a tag
 * kept); a draft, an update and tagging off give nothing; old posts tagged
 * in the background by WordPress's cron with no browser open, and a stop
 * that leaves each post done or untouched.
 * Usage: php tagging_test.php LUMORA_TAGS
 */
require __DIR__ . '/load.php';
require __DIR__ . '/checks.php';
require_once ABSPATH . 'wp-admin/includes/plugin.php';

$program = $argv[1];
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
activate_plugin('lumora-tags/lumora-tags.php');

// The names lumora-tags gives for WordPress (the core, already trusted).
function profile(string $title, array $rows, array $more = []): array {
    global $program;
    exec(escapeshellarg($program) . ' --for=wordpress --format=json --category=' . implode(',', $rows) .
         ' --title=' . escapeshellarg($title) . ' ' . implode(' ', array_map('escapeshellarg', $more)) .
         ' 2>/dev/null', $out, $status);
    return $status === 0 ? json_decode(implode('', $out), true) : ["lumora-tags failed: $status"];
}

// Up to letter case: WordPress keeps a tag's case as the post that made it
// first wrote it.
function folded(array $names): array {
    $names = array_unique(array_map('mb_strtolower', $names));
    sort($names);
    return $names;
}

function names_of(int $post): array {
    wp_cache_flush();
    return folded(array_map(fn($term) => html_entity_decode($term->name, ENT_QUOTES, 'UTF-8'),
                            wp_get_post_tags($post)));
}

// WordPress's cron, as a visit to the site runs it: every event due.
function run_cron(): void {
    global $address;
    wp_remote_get("$address/wp-cron.php",
                  ['timeout' => 300, 'blocking' => true]);
    wp_cache_flush();
}

function password_of(string $login): string {
    $user = get_user_by('login', $login);
    [$password] = WP_Application_Passwords::create_new_application_password(
        $user->ID, ['name' => 'tagging test ' . bin2hex(random_bytes(4))]);
    return $password;
}

function set(string $option, $value): void {
    update_option($option, $value);
    wp_cache_flush();
}

$mark = ' ' . bin2hex(random_bytes(3));
$software = wp_insert_term('نرم‌افزار آزمون' . $mark, 'category')['term_id'];
$films = wp_insert_term('فیلم آزمون' . $mark, 'category')['term_id'];
set('lumora_tags_category_rows', [$software => [1, 2], $films => [2]]);
set('lumora_tags_default_rows', [3]);
set('lumora_tags_max_tags', 0);
set('lumora_tags_existing_only', '');
set('lumora_tags_auto', '1');
$own = wp_insert_term('برچسب خود' . $mark, 'post_tag')['term_id'];

// Published by an author's script through the REST API, with a tag of its
// own: Lumora's for the software category's rows after it.
$title = 'فتوشاپ ۲۰۲۴ برای ویندوز' . $mark;
$answer = wp_remote_post("$address/wp-json/wp/v2/posts", [
    'headers' => ['Authorization' => 'Basic ' . base64_encode('author:' . password_of('author')),
                  'Content-Type' => 'application/json'],
    'body' => wp_json_encode(['title' => $title, 'status' => 'publish', 'content' => 'x',
                              'categories' => [$software], 'tags' => [$own]]),
    'timeout' => 60]);
$post = (int) (json_decode(wp_remote_retrieve_body($answer), true)['id'] ?? 0);
check('an author publishes through the REST API', wp_remote_retrieve_response_code($answer) === 201,
      wp_remote_retrieve_body($answer));
check('the publishing request leaves the tags to the cron', names_of($post) === folded(['برچسب خود' . $mark]));
run_cron();
check('REST: tagged after its own tag, for its categories\' rows',
      names_of($post) === folded(array_merge(profile($title, [1, 2]), ['برچسب خود' . $mark])),
      json_encode(names_of($post), JSON_UNESCAPED_UNICODE));

// Through XML-RPC, with an application password.
$title = 'دانلود فیلم مستند' . $mark;
$call = '<?xml version="1.0"?><methodCall><methodName>wp.newPost</methodName><params>' .
        '<param><value><int>1</int></value></param><param><value><string>editor</string></value></param>' .
        '<param><value><string>' . password_of('editor') . '</string></value></param>' .
        '<param><value><struct>' .
        '<member><name>post_title</name><value><string>' . esc_html($title) . '</string></value></member>' .
        '<member><name>post_content</name><value><string>x</string></value></member>' .
        '<member><name>post_status</name><value><string>publish</string></value></member>' .
        '<member><name>terms</name><value><struct><member><name>category</name><value><array><data>' .
        "<value><int>$films</int></value></data></array></value></member></struct></value></member>" .
        '</struct></value></param></params></methodCall>';
$answer = wp_remote_post("$address/xmlrpc.php", ['body' => $call, 'timeout' => 60,
                                                 'headers' => ['Content-Type' => 'text/xml']]);
preg_match('|<string>(\d+)</string>|', wp_remote_retrieve_body($answer), $found);
$post = (int) ($found[1] ?? 0);
check('an editor publishes through XML-RPC', $post > 0, wp_remote_retrieve_body($answer));
run_cron();
check('XML-RPC: tagged for its category\'s row', names_of($post) === folded(profile($title, [2])),
      json_encode(names_of($post), JSON_UNESCAPED_UNICODE));

// By wp_insert_post, as an importer or an auto-posting plugin does; a post
// of no mapped category gets the default rows; the site's limit holds, and
// a tag the site has in another spelling (Arabic kaf) goes on, not a new one.
set('lumora_tags_max_tags', 6);
$title = 'کتاب تازه' . $mark;
$wanted = profile($title, [3], ['--max-tags=6']);
$theirs = str_replace('ک', 'ك', $wanted[1]);
check('the case has a name with kaf', $theirs !== $wanted[1], $wanted[1]);
wp_insert_term($theirs, 'post_tag');
$post = wp_insert_post(['post_title' => $title, 'post_status' => 'publish', 'post_content' => 'x']);
run_cron();
$expected = $wanted;
$expected[1] = $theirs;
check('wp_insert_post: the default rows, the first six, the site\'s spelling',
      names_of($post) === folded($expected), json_encode(names_of($post), JSON_UNESCAPED_UNICODE));
check('no second spelling was made', !term_exists($wanted[1], 'post_tag'));
set('lumora_tags_max_tags', 0);

// A scheduled post going live through WordPress's cron, and tagged just after.
$title = 'نرم‌افزار زمان‌بندی‌شده' . $mark;
$when = time() + 2;
$post = wp_insert_post(['post_title' => $title, 'post_status' => 'future', 'post_content' => 'x',
                        'post_category' => [$software], 'post_date' => get_date_from_gmt(gmdate('Y-m-d H:i:s', $when)),
                        'post_date_gmt' => gmdate('Y-m-d H:i:s', $when)]);
sleep(3);
run_cron();
run_cron();
check('a scheduled post went live', get_post_status($post) === 'publish', get_post_status($post));
check('a scheduled post: tagged once live', names_of($post) === folded(profile($title, [1, 2])),
      json_encode(names_of($post), JSON_UNESCAPED_UNICODE));

// A draft, an update of a post already published, and tagging off: nothing.
$draft = wp_insert_post(['post_title' => 'پیش‌نویس' . $mark, 'post_status' => 'draft',
                         'post_category' => [$software]]);
set('lumora_tags_auto', '');
$off = wp_insert_post(['post_title' => 'خاموش' . $mark, 'post_status' => 'publish', 'post_category' => [$software]]);
$earlier = wp_insert_post(['post_title' => 'پیشین' . $mark, 'post_status' => 'publish', 'post_category' => [$software]]);
run_cron();
set('lumora_tags_auto', '1');
wp_update_post(['ID' => $earlier, 'post_title' => 'پیشین، ویرایش شده' . $mark]);
run_cron();
foreach (['a draft' => $draft, 'tagging off' => $off, 'an update' => $earlier] as $case => $post) {
    check("$case gets no tag", names_of($post) === [], json_encode(names_of($post), JSON_UNESCAPED_UNICODE));
}
// Taken off by its author, Lumora's tags stay off.
wp_set_post_tags($post = wp_insert_post(['post_title' => 'برداشته' . $mark, 'post_status' => 'publish',
                                         'post_category' => [$films]]), []);
run_cron();
wp_set_post_tags($post, []);
wp_update_post(['ID' => $post, 'post_status' => 'draft']);
wp_update_post(['ID' => $post, 'post_status' => 'publish']);
run_cron();
check('tags an author took off stay off', names_of($post) === [], json_encode(names_of($post)));
set('lumora_tags_auto', '');

// Old posts in the background: WordPress's cron tags every published post
// without a tag, a few at a time, with no browser; the route says how far.
$admin = 'Basic ' . base64_encode('admin:' . password_of('admin'));
$backfill = function (string $method) use ($address, $admin) {
    $answer = wp_remote_request("$address/wp-json/lumora-tags/v1/backfill", [
        'method' => $method, 'headers' => ['Authorization' => $admin], 'timeout' => 60]);
    return json_decode(wp_remote_retrieve_body($answer), true) ?? [];
};
set('lumora_tags_max_tags', 3);
$old = [];
for ($i = 0; $i < 250; $i++) {
    $old[wp_insert_post(['post_title' => "نوشته قدیمی $i$mark", 'post_status' => 'publish',
                         'post_content' => 'x', 'post_category' => [$i % 2 ? $software : $films]])] = $i % 2 ? [1, 2] : [2];
}
$started = microtime(true);
$run = $backfill('POST');
check('the background run starts', ($run['running'] ?? false) && ($run['total'] ?? 0) >= 250, json_encode($run));
for ($round = 0; $round < 60 && ($run['running'] ?? false); $round++) {
    run_cron();
    $run = $backfill('GET');
}
$seconds = microtime(true) - $started;
check('the background run ends', !($run['running'] ?? true) && $run['done'] === $run['total'], json_encode($run));
$wrong = 0;
foreach ($old as $post => $rows) {
    $wrong += names_of($post) !== folded(profile(get_the_title($post), $rows, ['--max-tags=3']));
}
check('every old post tagged by its categories', $wrong === 0, "$wrong of " . count($old) . ' wrong');
printf("background run: %d posts in %.1f s, %.0f posts a minute\n", count($old), $seconds, 60 * count($old) / $seconds);

// Stopped in the middle: each post done or untouched.
$more = [];
for ($i = 0; $i < 150; $i++) {
    $more[] = wp_insert_post(['post_title' => "نوشته دیگر $i$mark", 'post_status' => 'publish',
                              'post_content' => 'x', 'post_category' => [$films]]);
}
// Stopped as the 40th post is marked: that post is finished, no other begun.
update_option('lumora_test_stop_after', 40);
$run = $backfill('POST');
for ($round = 0; $round < 10 && ($run['running'] ?? false); $round++) {
    run_cron();
    $run = $backfill('GET');
}
$done = 0;
$whole = true;
foreach ($more as $post) {
    $names = names_of($post);
    $done += $names !== [];
    $whole = $whole && ($names === [] || $names === folded(profile(get_the_title($post), [2], ['--max-tags=3'])));
}
check('a stop leaves each post done or untouched', $whole && !$run['running'] && $done === 40,
      json_encode($run) . " $done done");
delete_option('lumora_test_stop_after');
// The site as it was: no map, tagging off, no limit.
foreach (['lumora_tags_max_tags', 'lumora_tags_category_rows', 'lumora_tags_default_rows', 'lumora_tags_auto',
          'lumora_tags_backfill'] as $option) {
    delete_option($option);
}

exit($failures === 0 ? 0 : 1);
