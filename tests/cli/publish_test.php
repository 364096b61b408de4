<?php
/*
 * lumora-tags publishing to the test site over its REST API, checked with
 * WordPress's own functions: every case of a table, then what the site
 * holds. Usage: php publish_test.php LUMORA_TAGS [RUNNER...]
 * (a runner such as wine64 goes after the program: it is run first).
 */
require dirname(__DIR__) . '/wordpress/load.php';
require dirname(__DIR__) . '/wordpress/checks.php';

$program = $argv[1];
$runner = array_slice($argv, 2);
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$password = trim(file_get_contents("$site/app-password"));

function run(array $args, array $env = []): array {
    global $program, $runner;
    $command = array_merge($runner, [$program], $args);
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), $env));
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    return [proc_close($process), $out, $err];
}

// The names the profile gives, from lumora-tags itself (already trusted).
function profile(string $title, array $rows): array {
    global $runner;
    $command = array_merge(['--for=wordpress', '--format=json', "--title=$title"], $rows);
    // Under Wine, on a loaded machine, one such run in the test command once
    // came back without its list; it is asked again once, and named if that
    // fails too. The profile's own answers are the program's tests' business.
    for ($tries = $runner ? 2 : 1; $tries > 0; $tries--) {
        [$status, $out, $err] = run($command);
        $names = $status === 0 ? json_decode($out, true) : null;
        if (is_array($names) && $names !== []) return $names;
        fwrite(STDERR, "the profile of \"$title\": status $status, " . strlen($out) . " bytes out, $err\n");
    }
    check("the profile of \"$title\"", false);
    return [];
}

function names_of(int $post): array {
    clean_object_term_cache($post, 'post');
    $names = array_map(fn($term) => mb_strtolower($term->name), wp_get_post_tags($post));
    sort($names);
    return $names;
}

function folded(array $names): array {
    $names = array_unique(array_map('mb_strtolower', $names));
    sort($names);
    return $names;
}

function new_post(string $title, array $tags = []): int {
    $post = wp_insert_post(['post_title' => $title, 'post_status' => 'publish']);
    if ($tags) wp_set_post_tags($post, $tags);
    return $post;
}

function publish(array $args, array $env = null): array {
    global $address, $password;
    return run(array_merge(["--wordpress=$address", '--user=admin'], $args),
               $env ?? ['LUMORA_WP_PASSWORD' => $password]);
}

function term_count(): int {
    return (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);
}

clean_slate();
$long = 'دانلود نرم‌افزار فتوشاپ ۲۰۲۴ برای ویندوز ۱۱ همراه با آموزش نصب کامل';

// Adding keeps the post's own tags; a second time changes nothing.
$post = new_post($long, ['برچسب قدیمی', 'old tag']);
[$status, $out, $err] = publish(["--post=$post", '--category=1,2']);
$expected = folded(array_merge(profile($long, ['--category=1,2']), ['برچسب قدیمی', 'old tag']));
check('adds, keeping the tags there', $status === 0 && names_of($post) === $expected, "$status $out $err");
$terms = term_count();
[$status, $out] = publish(["--post=$post", '--category=1,2']);
check('twice changes nothing', $status === 0 && str_contains($out, 'already there') &&
      names_of($post) === $expected && term_count() === $terms, $out);

// --replace leaves exactly the new tags.
[$status, $out, $err] = publish(["--post=$post", '--category=3', '--replace']);
check('replace', $status === 0 && names_of($post) === folded(profile($long, ['--category=3'])),
      "$status $err");

// --dry-run writes what it would send and changes nothing.
$before = names_of($post);
$terms = term_count();
[$status, $out] = publish(["--post=$post", '--all', '--dry-run']);
$text = implode(',', profile($long, ['--all'])) . ',';
check('dry run', $status === 0 && $out === "post $post: $text\n" && names_of($post) === $before &&
      term_count() === $terms, $out);

// A title given stands for the post's own.
[$status] = publish(["--post=$post", '--category=0', '--replace', '--title=Photoshop 2024']);
check('given title', $status === 0 && names_of($post) === folded(profile('Photoshop 2024', ['--category=0'])));

// A tag the site has under the same slug but another name (an accent
// variant) is found by its slug and put on, not made again as slug-2.
$variant = new_post('Café Lumora');
$theirs = profile('Cafe Lumora', ['--category=1'])[0];
$id = wp_insert_term($theirs, 'post_tag')['term_id'];
$terms = term_count();
[$status, $out, $err] = publish(["--post=$variant", '--category=1']);
clean_object_term_cache($variant, 'post');
$slugs = array_map(fn($term) => $term->slug, wp_get_post_tags($variant));
check('found by slug, not made again', $status === 0 && in_array(get_term($id)->slug, $slugs, true) &&
      !in_array(get_term($id)->slug . '-2', $slugs, true) &&
      term_count() === $terms + count(profile('Café Lumora', ['--category=1'])) - 1,
      "$status $err " . implode(',', $slugs));

// A curated vocabulary: --existing-only puts on only the tags the site has
// (then the first of them, with --max-tags), making none.
$curated = 'فهرست گزیده برچسب‌ها';
$given = profile($curated, ['--category=9']);
foreach ([2, 5, 7] as $k) wp_insert_term($given[$k], 'post_tag');
$post = new_post($curated);
$terms = term_count();
[$status, $out, $err] = publish(["--post=$post", '--category=9', '--existing-only', '--max-tags=2']);
check('existing only, at most two', $status === 0 && names_of($post) === folded([$given[2], $given[5]]) &&
      term_count() === $terms && str_contains($err, (count($given) - 3) . ' of ' . count($given) .
      ' tags are not on the site'), "$status $err");

// Many posts in one command, every one exact, every category.
// WordPress keeps "&" in a title as "&amp;": the title is read as shown.
$titles = ['Adobe Photoshop 2024 v25.1 Multilingual + Portable', 'Tom & Jerry: The Movie',
           'آموزش جامع برنامه‌نویسی پایتون از صفر تا صد پروژه‌محور همراه با تمرین‌های عملی'];
$posts = array_map(fn($title) => new_post($title), $titles);
[$status, $out, $err] = publish(['--post=' . implode(',', $posts), '--all']);
check('many posts', $status === 0, "$status $err");
foreach ($posts as $i => $each) {
    check("many posts: post $i exact", names_of($each) === folded(profile($titles[$i], ['--all'])));
}
// Again, making none: some 300 tags the site has, every one found by the
// lookup over its pages of 100.
$terms = term_count();
[$status, $out, $err] = publish(['--post=' . $posts[0], '--all', '--existing-only']);
check('many posts: again, every tag found', $status === 0 && str_contains($out, 'already there') &&
      !str_contains($err, 'not on the site') && term_count() === $terms, "$status $out $err");

// A site without pretty permalinks advertises its REST API at ?rest_route=.
update_option('permalink_structure', '');
$plain = new_post('AnyDesk 8.0.8 plain');
[$status, $out, $err] = publish(["--post=$plain", '--category=1']);
check('without pretty permalinks', $status === 0 &&
      names_of($plain) === folded(profile('AnyDesk 8.0.8 plain', ['--category=1'])), "$status $err");
update_option('permalink_structure', '/%postname%/');

// A title no tag of which fits WordPress: a failed check, and --replace
// leaves the post's own tags on.
$unfit = new_post(str_repeat('a', 250), ['old tag', 'برچسب قدیمی']);
$before = names_of($unfit);
foreach ([[], ['--replace']] as $extra) {
    [$status, $out, $err] = publish(array_merge(["--post=$unfit", '--category=1'], $extra));
    check('no tag fits ' . implode(' ', $extra), $status === 1 && str_contains($err, 'no tag is left') &&
          names_of($unfit) === $before, "$status $out $err");
}

// Failures: exit 3, one line that says what to do, nothing changed.
$terms = term_count();
$before = names_of($post);
$failing = [
    'wrong password' => [["--post=$post", '--all'], ['LUMORA_WP_PASSWORD' => 'wrong password'],
                         'refused the user'],
    'missing post' => [['--post=999999', '--all'], null, 'no such post'],
    'closed port' => [['--wordpress=http://127.0.0.1:9', "--post=$post", '--all'], null,
                      'cannot connect'],
    'not WordPress' => [["--wordpress=$address/wp-content/", "--post=$post", '--all'], null,
                        'not a WordPress site'],
];
foreach ($failing as $case => [$args, $env, $says]) {
    [$status, $out, $err] = publish($args, $env);
    check($case, $status === 3 && substr_count(trim($err), "\n") === 0 && str_contains($err, $says) &&
          names_of($post) === $before && term_count() === $terms, "$status $err");
}
// With several posts, one that fails does not stop the others.
$other = new_post('AnyDesk 8.0.8');
[$status, $out, $err] = publish(["--post=999999,$other", '--category=1']);
check('goes on after a failed post', $status === 3 && str_contains($err, 'posts failed: 999999') &&
      names_of($other) === folded(profile('AnyDesk 8.0.8', ['--category=1'])), $err);

// Every published post without a tag, a few hundred of them over pages of
// 100: each gets its first three tags; those with tags are left alone.
function untagged_posts(): array {
    // Not from this process's cache: lumora-tags changes the site meanwhile.
    $ids = get_posts(['post_status' => 'publish', 'numberposts' => -1, 'fields' => 'ids',
                      'cache_results' => false,
                      'tax_query' => [['taxonomy' => 'post_tag', 'operator' => 'NOT EXISTS']]]);
    sort($ids);
    return $ids;
}
$made = [];
for ($i = 1; $i <= 240; $i++) $made[] = new_post("Lumora bulk $i", $i % 4 === 0 ? ['own'] : []);
$chosen = untagged_posts();
$tagged = array_values(array_diff($made, $chosen));
[$status, $out, $err] = publish(['--post=untagged', '--category=sms', '--max-tags=3', '--dry-run']);
preg_match_all('/^post (\d+):/m', $out, $listed);
check('untagged, dry run, names each post', $status === 0 && array_map('intval', $listed[1]) === $chosen &&
      untagged_posts() === $chosen, "$status $err");
[$status, $out, $err] = publish(['--post=untagged', '--category=sms', '--max-tags=3']);
check('untagged', $status === 0 && untagged_posts() === [], "$status " . implode(',', untagged_posts()));
foreach (array_slice($chosen, 0, 20) as $each) {
    $title = get_post($each)->post_title;
    $expected = folded(array_slice(profile($title, ['--category=sms']), 0, 3));
    if (names_of($each) !== $expected) {
        check("untagged: post $each has its first three tags", false,
              implode(',', names_of($each)) . ' where the profile gives ' . implode(',', $expected));
        break;
    }
}
foreach ($tagged as $each) check("untagged: post $each keeps its own", names_of($each) === ['own']);

// A site that claims a billion pages of posts, each empty: the listing
// ends at the first, and says so.
update_option('lumora_test_hostile_paging', 1);
[$status, $out, $err] = publish(['--post=untagged', '--category=sms']);
delete_option('lumora_test_hostile_paging');
check('hostile page count', $status === 0 && str_contains($err, 'page 1 of 1000000000') &&
      str_contains($err, 'the listing ends there') && str_contains($err, '0 published posts'), "$status $err");

// Ctrl+C stops between posts: each post is done or untouched, and the last
// line names the posts not done (a signal this machine can send).
if (!$runner && function_exists('proc_terminate')) {
    $made = [];
    for ($i = 1; $i <= 150; $i++) $made[] = new_post("Lumora stopped $i");
    $command = array_merge([$program], ["--wordpress=$address", '--user=admin', '--post=untagged',
                                        '--category=games']);
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => $password]));
    usleep(2500000);
    proc_terminate($process, 2);  // SIGINT, as Ctrl+C sends
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    $status = proc_close($process);
    $done = 0;
    foreach ($made as $each) {
        $names = names_of($each);
        if ($names === []) continue;
        $done++;
        check("stopped: post $each whole", $names ===
              folded(profile(get_post($each)->post_title, ['--category=games'])));
    }
    check('stopped between posts', $status === 130 && $done > 0 && $done < count($made) &&
          str_contains($err, 'posts not done'), "$status $done $err");
    foreach ($made as $each) wp_set_post_tags($each, ['own']);
}

// Usage errors send nothing.
$terms = term_count();
[$status, , $err] = publish(["--post=$post", '--all'], ['LUMORA_WP_PASSWORD' => '']);
check('no password', $status === 2 && str_contains($err, 'no application password'), $err);
[$status, , $err] = run(['--wordpress=http://example.com', '--user=admin', "--post=$post", '--all'],
                        ['LUMORA_WP_PASSWORD' => $password]);
check('plain http elsewhere', $status === 2 && str_contains($err, 'https://'), $err);
check('nothing changed by refusals', names_of($post) === $before && term_count() === $terms);

echo $failures === 0 ? "every publishing case passed\n" : "$failures publishing cases failed\n";
exit($failures === 0 ? 0 : 1);
