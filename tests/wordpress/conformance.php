<?php
/*
 * The plugin's server makes tags in PHP, and the core is their one
 * definition: this table is made from the core (lumora-tags, which is the
 * core, gives each title's names for WordPress) and held against the PHP
 * (tagging.php), in the test site, with WordPress's own sanitize_title. A
 * difference fails.
 *
 * The table: every title of the WordPress tests' corpus (titles.txt) and
 * the profile's edge cases (long Persian titles around the
 * 200 bytes of a slug, "&", quotes, a zero-width non-joiner, commas, "%"
 * with two hex digits, marks a cut word ends in, tabs,
 * characters of four bytes, accents WordPress writes in ASCII), each with
 * every row of the built-in list, every row at once, a keyword list that
 * places the title before, inside and after its words, and the first N of
 * them (N of 1, 7 and 40); then the tagging scenarios that are states of a
 * site (tests/core/tagging_scenarios.json, rows marked "site"), played by
 * the server's tagger on a post of the real site.
 * Usage: php conformance.php LUMORA_TAGS
 */
require __DIR__ . '/load.php';

$program = $argv[1];
$failures = 0;
$compared = 0;

// The core's names for each title, one run for many titles (a title a line).
function core_names(array $titles, array $args): array {
    global $program;
    $batch = tempnam(sys_get_temp_dir(), 'lumora-conformance');
    file_put_contents($batch, implode("\n", $titles) . "\n");
    $command = array_merge([$program, "--batch=$batch", '--for=wordpress', '--format=json'], $args);
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['file', '/dev/null', 'w']], $pipes);
    $lines = explode("\n", trim(stream_get_contents($pipes[1])));
    $status = proc_close($process);
    unlink($batch);
    if ($status !== 0 || count($lines) !== count($titles)) {
        fwrite(STDERR, 'lumora-tags failed: ' . implode(' ', $command) . "\n");
        exit(1);
    }
    return array_map(fn($line) => json_decode($line, true), $lines);
}

function compare(string $what, array $titles, array $keywords, array $args, int $most = 0): void {
    global $failures, $compared;
    foreach (core_names($titles, $args) as $i => $expected) {
        $actual = lumora_tags_names_within($keywords, $titles[$i], $most);
        ++$compared;
        if ($actual !== $expected) {
            if (++$failures <= 10) {
                $first = 0;
                while (($actual[$first] ?? null) === ($expected[$first] ?? null)) ++$first;
                fwrite(STDERR, "FAIL $what, title '{$titles[$i]}': the core gives " .
                       json_encode($expected[$first] ?? null, JSON_UNESCAPED_UNICODE) . ' at ' . $first .
                       ', the plugin ' . json_encode($actual[$first] ?? null, JSON_UNESCAPED_UNICODE) . "\n");
            }
        }
    }
}

$corpora = array_filter(array_map('trim', file(__DIR__ . '/titles.txt')));
// Long Persian titles whose names reach the 200 bytes of a slug at every
// length around it, a word at a time and a letter at a time.
$words = ['دانلود', 'نرم‌افزار', 'فتوشاپ', '۲۰۲۴', 'برای', 'ویندوز', 'همراه', 'با', 'آموزش', 'نصب', 'کامل'];
$edges = [];
for ($n = 1; $n <= 30; $n++) {
    $edges[] = implode(' ', array_map(fn($k) => $words[$k % count($words)], range(0, $n - 1)));
}
for ($n = 20; $n <= 40; $n++) $edges[] = str_repeat('ب', $n) . ' ' . str_repeat('پ', 40 - $n) . ' آخر';
$edges = array_merge($edges, [
    'Tom & Jerry 3', 'a<b and c>d', '"Quoted" and \'single\' titles', 'سلام، دنیا: پایان؛',
    'می‌خواهم کتاب‌ها را', 'one, two, three', '100%41 sure %%4141', 'x ---41--- y', 'Café Ərik Ǝ',
    'emoji 😀 title 𝔸', "  spaces   around  ", 'پایان با نشانه؟', 'ب، پ، ت، ث، ج، چ، ح، خ، د، ذ، ر، ز، ژ، س',
    '٬ comma of the tag box ٬', str_repeat('é', 70), str_repeat('آزمون ', 40), 'a.b/c_d-e',
    'Ünïcödé 2026 & co', '﷽ and ﻻ', 'x' . str_repeat(' y', 120),
]);
$titles = array_values(array_unique(array_merge($corpora, $edges)));

// The built-in list, as the plugin's server holds it, row by row and whole.
$list = include WP_PLUGIN_DIR . '/lumora-tags/builtin-rows.php';
foreach (array_keys($list) as $row) {
    compare("row $row", $titles, lumora_tags_keywords_of($list, [$row]), ["--category=$row"]);
}
compare('every row', $titles, lumora_tags_keywords_of($list, array_keys($list)), ['--all']);
foreach ([1, 7, 40] as $most) {
    compare("every row, the first $most", $titles, lumora_tags_keywords_of($list, array_keys($list)),
            ['--all', "--max-tags=$most"], $most);
}

// A keyword list that places the title, and keywords WordPress would
// rewrite.
$keywords = ['{title} دانلود', 'دانلود {title} رایگان', 'نسخه {title}', 'a & b', '%41 مرکب',
             'کلمه، دیگر', '  فاصله  دار ', 'تکرار', 'تکرار', 'Tekrar', 'tekrar'];
$file = tempnam(sys_get_temp_dir(), 'lumora-conformance-list');
file_put_contents($file, "category,keyword\n" . implode('', array_map(
    fn($keyword) => 'placed,"' . str_replace('"', '""', $keyword) . "\"\n", $keywords)));
compare('a list that places the title', $titles, $keywords, ["--keywords=$file", '--category=placed']);
unlink($file);

// Tabs, which no batch line holds: a title each (lumora-tags takes a title
// of one line).
foreach (["tab\there", "\ttabs\tall\t around\t"] as $title) {
    [$expected] = array_map(function () use ($program, $title) {
        exec(escapeshellarg($program) . ' --for=wordpress --format=json --all --title=' .
             escapeshellarg($title) . ' 2>/dev/null', $out);
        return json_decode(implode('', $out), true);
    }, [0]);
    ++$compared;
    if (lumora_tags_names_within(lumora_tags_keywords_of($list, array_keys($list)), $title, 0) !== $expected) {
        ++$failures;
        fwrite(STDERR, 'FAIL every row, title ' . json_encode($title) . "\n");
    }
}

// The scenarios: the post, its tags and the tags the lookups find are made
// in the site; the tags the core's tagger would send in its update are then
// those on the post, a made one by its name.
$table = json_decode(file_get_contents(__DIR__ . '/../core/tagging_scenarios.json'), true);
$keywords = array_map(fn($line) => str_getcsv($line)[1],
                      array_slice(array_filter(explode("\n", $table['keywords'])), 1));
$options = [LUMORA_TAGS_EXISTING_ONLY => get_option(LUMORA_TAGS_EXISTING_ONLY),
            LUMORA_TAGS_MAX_TAGS => get_option(LUMORA_TAGS_MAX_TAGS)];
foreach (array_filter($table['scenarios'], fn($row) => !empty($row['site'])) as $row) {
    $read = $row['answers']['read-post'][0]['body'];
    $site = []; // the row's tag id => [the site's id, its name]
    $make = function (int $id, string $slug, string $name) use (&$site) {
        if ($old = get_term_by('slug', $slug, 'post_tag')) wp_delete_term($old->term_id, 'post_tag');
        $made = wp_insert_term($name, 'post_tag', ['slug' => $slug]);
        $site[$id] = [(int) $made['term_id'], $name];
    };
    // Tags a run that failed left behind go first.
    foreach (array_merge($row['names'] ?? [], $row['made'] ?? []) as $name) {
        if ($old = get_term_by('slug', sanitize_title($name), 'post_tag')) wp_delete_term($old->term_id, 'post_tag');
    }
    foreach ($row['answers']['look-up-tags'] ?? [] as $answer) {
        foreach ($answer['body'] as $tag) $make($tag['id'], $tag['slug'], $tag['name'] ?? $tag['slug']);
    }
    foreach ($read['tags'] as $id) isset($site[$id]) || $make($id, "scenario-tag-$id", "scenario tag $id");
    update_option(LUMORA_TAGS_EXISTING_ONLY, empty($row['policy']['existingOnly']) ? '' : '1');
    update_option(LUMORA_TAGS_MAX_TAGS, (string) ($row['policy']['maxTags'] ?? ''));
    $post = wp_insert_post(['post_title' => 'scenario', 'post_status' => 'draft']);
    // The raw title exactly as the row gives it, entities and all.
    $wpdb->update($wpdb->posts, ['post_title' => $read['title']['raw']], ['ID' => $post]);
    clean_post_cache($post);
    wp_set_object_terms($post, array_map(fn($id) => $site[$id][0], $read['tags']), 'post_tag');
    $now = [];
    try {
        lumora_tags_put_tags($post, $keywords);
        clean_object_term_cache($post, 'post');
        $now = wp_get_object_terms($post, 'post_tag', ['fields' => 'id=>name']);
        $made = $row['made'] ?? $row['names'] ?? [];
        $expected = array_map(fn($id) => $site[$id][1] ?? $made[$id - 101] ?? "tag $id",
                              $row['update'] ?? $read['tags']);
        $actual = array_values($now);
        sort($expected);
        sort($actual);
        $known = array_column(array_intersect_key($site, array_flip($row['update'] ?? $read['tags'])), 0);
        ++$compared;
        if ($actual !== $expected || array_diff($known, array_keys($now))) {
            ++$failures;
            fwrite(STDERR, "FAIL the scenario '{$row['name']}': the core puts on " .
                   json_encode($expected, JSON_UNESCAPED_UNICODE) . ', the plugin ' .
                   json_encode($actual, JSON_UNESCAPED_UNICODE) . "\n");
        }
    } finally {
        wp_delete_post($post, true);
        foreach (array_merge(array_keys($now), array_column($site, 0)) as $id) wp_delete_term($id, 'post_tag');
        foreach ($options as $option => $value) {
            false === $value ? delete_option($option) : update_option($option, $value);
        }
    }
}

printf("%d titles, lists and scenarios compared with the core, %d differences\n", $compared, $failures);
exit($failures === 0 ? 0 : 1);
