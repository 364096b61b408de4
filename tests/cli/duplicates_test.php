<?php
/*
 * lumora-tags --duplicates against the test site: tags seeded in every
 * spelling a Persian site collects, and near misses that must stay apart,
 * on posts of every status; the groups listed, a dry run, the merge, a
 * post the site refuses, Ctrl+C in the middle of a few hundred posts, and
 * a user who may not manage tags. Checked with WordPress's own functions.
 * Usage: php duplicates_test.php LUMORA_TAGS [RUNNER...]
 */
require dirname(__DIR__) . '/wordpress/load.php';
require dirname(__DIR__) . '/wordpress/checks.php';

$program = $argv[1];
$runner = array_slice($argv, 2);
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$password = trim(file_get_contents("$site/app-password"));

function command(array $args): array {
    global $program, $runner, $address;
    return array_merge($runner, [$program, "--wordpress=$address"], $args);
}

function run(array $args, string $user = 'admin', ?string $secret = null): array {
    global $password;
    $process = proc_open(command(array_merge(["--user=$user"], $args)),
                         [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => $secret ?? $password]));
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    return [proc_close($process), $out, $err];
}

function post(array $tags, string $status = 'publish'): int {
    $fields = ['post_title' => 'duplicates', 'post_status' => $status, 'post_content' => 'x'];
    if ($status === 'future') $fields['post_date'] = gmdate('Y-m-d H:i:s', time() + 86400 * 30);
    $post = wp_insert_post($fields);
    wp_set_post_terms($post, $tags, 'post_tag');
    return $post;
}

// A post's tags, sorted: WordPress gives tags of equal order in any order.
function tags_of(int $post): array {
    clean_object_term_cache($post, 'post');
    $tags = array_map('intval', wp_get_object_terms($post, 'post_tag', ['fields' => 'ids']));
    sort($tags);
    return $tags;
}

// Each seeded name ends in a word of this test's own, so that the groups of
// the shared site's other tags do not meet them.
$mark = ' لوموراآزما ' . bin2hex(random_bytes(3));
$groups = [
    'kaf' => ['كتاب', 'کتاب'],
    'yeh' => ['بازي', 'بازی', 'بازى'],
    'non-joiner' => ['می‌خواهم', 'می خواهم'],
    'digits' => ['ویندوز ۱۰', 'ویندوز ١٠', 'ویندوز 10'],
    'vowel marks' => ['کُتُب', 'کتب'],
    'tatweel' => ['کتـــابخانه', 'کتابخانه'],
    'heh with yeh' => ['خانۀ', 'خانهٔ'],
    'spaces and marks' => ["\u{200F}سفر  دور", 'سفر دور'],
];
$apart = ['بازیکن', 'بازی کن', 'سیب', 'سبب', 'Lumora', 'Lumoras', 'کتاب‌ها'];

// The site's Lumora plugin, which looks spellings up and keeps the merged
// tags' addresses; active for this test whatever ran before it.
require_once ABSPATH . 'wp-admin/includes/plugin.php';
$pluginFile = 'lumora-tags/lumora-tags.php';
$wasActive = is_plugin_active($pluginFile);
if (!$wasActive) activate_plugin($pluginFile);
check('the plugin is active', is_plugin_active($pluginFile));

// A tag's archive address: its status and where it leads.
function archive(string $path): array {
    global $address;
    $answer = wp_remote_get("$address$path", ['redirection' => 0, 'timeout' => 30]);
    if (is_wp_error($answer)) return [0, ''];
    return [wp_remote_retrieve_response_code($answer), wp_remote_retrieve_header($answer, 'location')];
}

$ids = [];
foreach ($groups as $case => $names) {
    foreach ($names as $name) $ids[$case][] = tag($name . $mark);
}
$apartIds = array_map(fn($name) => tag($name . $mark), $apart);
$slugs = array_map(fn($spellings) => array_map(fn($id) => get_term($id, 'post_tag')->slug, $spellings), $ids);

// Posts of every status. WordPress counts a tag's published posts: the
// kept tag is the one on most of those; on a tie (kaf) the one in Persian
// letters, then (non-joiner, tatweel) the oldest.
$posts = [];
$other = tag('دیگر' . $mark);
$posts[] = post([$ids['kaf'][0], $other, $ids['kaf'][1]]);       // both spellings
$posts[] = post([$ids['kaf'][0], $apartIds[0]], 'draft');
$posts[] = post([$ids['kaf'][0]], 'future');
$posts[] = post([$other, $ids['kaf'][1], $apartIds[1]], 'pending');
$posts[] = post([$ids['yeh'][0], $ids['non-joiner'][1]], 'private');
$posts[] = post([$ids['yeh'][1], $ids['digits'][2], $ids['vowel marks'][0]]);
$posts[] = post([$ids['digits'][0], $ids['tatweel'][0], $ids['heh with yeh'][1], $ids['spaces and marks'][0]]);
$posts[] = post([$ids['digits'][2], $ids['tatweel'][1], $apartIds[2], $apartIds[3]]);
$posts[] = post([$ids['non-joiner'][0], $ids['non-joiner'][1]], 'draft');
$keep = ['kaf' => 1, 'yeh' => 1, 'non-joiner' => 0, 'digits' => 2, 'vowel marks' => 0,
         'tatweel' => 0, 'heh with yeh' => 1, 'spaces and marks' => 0];
$before = array_combine($posts, array_map('tags_of', $posts));

// The listing names every group, the kept tag first, and changes nothing.
[$status, $out, $err] = run(['--duplicates', '--format=json']);
$listed = json_decode($out, true);
check('json listing', $status === 0 && is_array($listed), "$status $out $err");
$found = [];
foreach ($listed ?? [] as $group) {
    $found[$group['keep']['id']] = array_map(fn($tag) => $tag['id'], $group['merge']);
}
foreach ($groups as $case => $names) {
    $kept = $ids[$case][$keep[$case]];
    $merged = array_values(array_diff($ids[$case], [$kept]));
    sort($merged);
    check("group: $case", ($found[$kept] ?? null) === $merged,
          json_encode($found[$kept] ?? null) . ' for ' . json_encode($merged));
}
foreach ($apartIds as $id) {
    $inGroup = isset($found[$id]) || array_filter($found, fn($merged) => in_array($id, $merged, true));
    check("near miss stays apart: $id", !$inGroup);
}
[$status, $text] = run(['--duplicates']);
check('text listing: a group a line', $status === 0 && substr_count($text, "\n") === count($listed ?? []) &&
      str_contains($text, "keep {$ids['kaf'][1]} 'کتاب$mark' (1 post); merge {$ids['kaf'][0]} 'كتاب$mark' (1 post)"),
      $text);

// A dry run changes nothing.
[$status, , $err] = run(['--duplicates', '--merge', '--dry-run']);
check('dry run', $status === 0 && str_contains($err, 'dry run') &&
      array_map('tags_of', $posts) === array_values($before), $err);

// An author may not merge, and is told so before anything changes.
$author = get_user_by('login', 'author');
[$authorPassword] = WP_Application_Passwords::create_new_application_password($author->ID, ['name' => "duplicates test $mark"]);
[$status, , $err] = run(['--duplicates', '--merge'], 'author', $authorPassword);
check('an author is refused', $status === 1 && str_contains($err, 'may not manage tags') &&
      array_map('tags_of', $posts) === array_values($before), "$status $err");

// A post the site refuses: the others are merged, it keeps its tags, and so
// do the merged tags it carries.
$locked = post([$ids['kaf'][0], $other], 'draft');  // a draft: the counts stay as they were
update_option('lumora_test_refused_post', $locked);
[$status, $out, $err] = run(['--duplicates', '--merge']);
delete_option('lumora_test_refused_post');
check('a refused post is named', $status === 3 && str_contains($err, "post $locked: not changed") &&
      str_contains($err, "posts not changed: $locked"), "$status $err");
$still = tags_of($locked);
sort($still);
check('the refused post is as it was', $still === [min($ids['kaf'][0], $other), max($ids['kaf'][0], $other)]);
check('its merged tag stays', exists($ids['kaf'][0]));
foreach ($posts as $post) {
    $expected = [];
    foreach ($before[$post] as $tag) {
        $case = null;
        foreach ($ids as $name => $spellings) if (in_array($tag, $spellings, true)) $case = $name;
        $id = $case === null ? $tag : $ids[$case][$keep[$case]];
        if (!in_array($id, $expected, true)) $expected[] = $id;
    }
    $after = tags_of($post);
    sort($after);
    sort($expected);
    check("post $post carries the kept tags", $after === $expected,
          json_encode($after) . ' for ' . json_encode($expected));
}
foreach ($groups as $case => $names) {
    foreach ($ids[$case] as $k => $id) {
        if ($k === $keep[$case] || ($case === 'kaf' && $id === $ids['kaf'][0])) continue;
        check("merged tag deleted: $case $k", !exists($id));
    }
}
foreach ($apartIds as $id) check("near miss untouched: $id", exists($id));

// The merged tags' archives lead to the kept tag's, by path and by query,
// and still do once the plugin is turned off and on again.
$redirects = function () use ($slugs, $ids, $keep) {
    foreach (['yeh', 'digits', 'heh with yeh'] as $case) {
        $kept = get_term_link($ids[$case][$keep[$case]], 'post_tag');
        foreach ($slugs[$case] as $k => $slug) {
            if ($k === $keep[$case]) continue;
            foreach (["/tag/$slug/", "/?tag=$slug"] as $path) {
                [$code, $location] = archive($path);
                if ($code !== 301 || $location !== $kept) return "$path: $code $location, not $kept";
            }
        }
    }
    return '';
};
check('merged tags redirect', $redirects() === '', $redirects());
deactivate_plugins($pluginFile);
check('without the plugin, no redirect', archive("/tag/{$slugs['yeh'][0]}/")[0] === 404);
activate_plugin($pluginFile);
check('merged tags redirect once the plugin is back', $redirects() === '', $redirects());
check('the merge says its addresses redirect', str_contains($err, 'redirect to the kept tags'), $err);

// Publishing a title whose tag the site has in another spelling puts that
// tag on and makes none: through the plugin's lookup, and, without the
// plugin, from the site's tags read once.
$keywords = tempnam(sys_get_temp_dir(), 'lumora-spellings');
file_put_contents($keywords, "category,keyword\nbooks,کتاب {title}\n");
foreach ([true, false] as $withPlugin) {
    if (!$withPlugin) deactivate_plugins($pluginFile);
    $title = 'زد' . $mark . ($withPlugin ? ' a' : ' b');
    $theirs = tag('كتاب ' . $title);  // Arabic kaf
    $post = post([]);
    $terms = (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);
    [$status, , $err] = run(["--post=$post", "--keywords=$keywords", '--category=books', "--title=$title"]);
    check('another spelling is put on, ' . ($withPlugin ? 'looked up by the plugin' : 'from the tags read'),
          $status === 0 && tags_of($post) === [$theirs] &&
          (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]) === $terms &&
          str_contains($err, 'found in another spelling'), "$status $err");
}
activate_plugin($pluginFile);

// Run again, the post unlocked: it finishes the work.
[$status, , $err] = run(['--duplicates', '--merge']);
check('a second run finishes', $status === 0 && !exists($ids['kaf'][0]) &&
      in_array($ids['kaf'][1], tags_of($locked), true), "$status $err");

// Ctrl+C in the middle of a few hundred posts: every post whole; another
// run finishes. (Native only: a signal to a program under Wine is Wine's.)
if (!$runner) {
    $a = tag('ورزش' . $mark);
    $b = tag('ورزش‌' . $mark . "\u{200F}");
    $many = [];
    for ($i = 0; $i < 300; $i++) $many[] = post([$other, $i % 2 ? $a : $b, $apartIds[4]], $i % 3 ? 'publish' : 'draft');
    $kept = get_term($a, 'post_tag')->count >= get_term($b, 'post_tag')->count ? $a : $b;
    $gone = $kept === $a ? $b : $a;
    $process = proc_open(command(['--user=admin', '--duplicates', '--merge']),
                         [1 => ['file', '/dev/null', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => $password]));
    for ($wait = 0; $wait < 600; $wait++) {
        usleep(100000);
        clean_term_cache($gone, 'post_tag');
        $left = (int) $wpdb->get_var($wpdb->prepare(
            "SELECT COUNT(*) FROM $wpdb->term_relationships r JOIN $wpdb->term_taxonomy t USING (term_taxonomy_id) WHERE t.term_id = %d", $gone));
        if ($left < 140) break;
    }
    proc_terminate($process, SIGINT);
    $err = stream_get_contents($pipes[2]);
    $status = proc_close($process);
    $whole = true;
    foreach ($many as $post) {
        $tags = tags_of($post);
        sort($tags);
        $one = array_values(array_intersect($tags, [$a, $b]));
        $whole = $whole && count($tags) === 3 && count($one) === 1 && in_array($other, $tags, true) &&
                 in_array($apartIds[4], $tags, true);
    }
    check('stopped in the middle', $status === 130 && str_contains($err, 'run again'), "$status $err");
    check('every post whole after Ctrl+C', $whole);
    check('the merged tag stays while posts carry it', exists($gone));
    [$status, , $err] = run(['--duplicates', '--merge']);
    $done = true;
    foreach ($many as $post) $done = $done && in_array($kept, tags_of($post), true) && !in_array($gone, tags_of($post), true);
    check('a second run finishes after Ctrl+C', $status === 0 && $done && !exists($gone), "$status $err");
}

if (!$wasActive) deactivate_plugins($pluginFile);
exit($failures === 0 ? 0 : 1);
