<?php
/*
 * Merging never takes a tag's meaning off anything, against the test site:
 * posts of every type and status, of another author and that the merging
 * editor may not edit; a kept tag deleted and a tag put on meanwhile; two
 * merges recorded at once; a tag made while every tag is read; a batch
 * answer cut short in the middle of a tagging round. Each case through
 * lumora-tags, checked with WordPress's own functions and the database.
 * Usage: php merge_test.php LUMORA_TAGS
 */
require dirname(__DIR__) . '/wordpress/load.php';
require dirname(__DIR__) . '/wordpress/checks.php';
require_once ABSPATH . 'wp-admin/includes/plugin.php';

$program = $argv[1];
$site = getenv('LUMORA_WP_SITE');
$address = 'http://' . trim(file_get_contents("$site/address"));
$pluginFile = 'lumora-tags/lumora-tags.php';
$wasActive = is_plugin_active($pluginFile);

// An application password for each user these cases run as.
$passwords = [];
function password_of(string $login): string {
    global $passwords;
    if (!isset($passwords[$login])) {
        $user = get_user_by('login', $login);
        [$passwords[$login]] = WP_Application_Passwords::create_new_application_password(
            $user->ID, ['name' => 'merge test ' . bin2hex(random_bytes(4))]);
    }
    return $passwords[$login];
}

function run(array $args, string $user = 'editor'): array {
    global $program, $address;
    $process = proc_open(array_merge([$program, "--wordpress=$address", "--user=$user"], $args),
                         [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null,
                         array_merge(getenv(), ['LUMORA_WP_PASSWORD' => password_of($user)]));
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    $status = proc_close($process);
    // What the site holds now, not what this process last read of it.
    wp_cache_flush();
    return [$status, $out, $err];
}

function post(array $tags, string $status = 'publish', string $type = 'post', string $author = 'admin'): int {
    $post = wp_insert_post(['post_title' => 'merge', 'post_status' => $status === 'trash' ? 'publish' : $status,
                            'post_type' => $type, 'post_content' => 'x',
                            'post_author' => get_user_by('login', $author)->ID]);
    wp_set_post_terms($post, $tags, 'post_tag');
    if ($status === 'trash') wp_trash_post($post);
    return $post;
}

// A post's tags, from the database itself.
function tags_of(int $post): array {
    global $wpdb;
    $tags = array_map('intval', $wpdb->get_col($wpdb->prepare(
        "SELECT tt.term_id FROM $wpdb->term_relationships r JOIN $wpdb->term_taxonomy tt USING (term_taxonomy_id)
         WHERE r.object_id = %d AND tt.taxonomy = 'post_tag'", $post)));
    sort($tags);
    return $tags;
}

// A group of one tag's two spellings, the kept one in Persian letters and
// on more published posts: [kept, merged].
function group(string $word): array {
    $mark = ' آزمون‌ادغام ' . bin2hex(random_bytes(3));
    return [tag("ک$word$mark"), tag("ك$word$mark")];
}

// Every case keeps its groups to itself: other groups of the shared site
// are merged too, and must not be in the way.
function settle(): void {
    run(['--duplicates', '--merge'], 'admin');
}

foreach ([true, false] as $withPlugin) {
    $with = $withPlugin ? 'with the plugin' : 'without the plugin';
    $withPlugin ? activate_plugin($pluginFile) : deactivate_plugins($pluginFile);
    settle();

    // Posts of every type and status, of another author, and one the editor
    // may not edit, each with the merged tag among others.
    [$kept, $merged] = group('تاب');
    $other = tag('دیگر ' . bin2hex(random_bytes(3)));
    for ($i = 0; $i < 6; $i++) post([$kept]);  // kept: on most published posts
    $moved = [
        'published' => post([$merged, $other]),
        'trashed' => post([$other, $merged], 'trash'),
        'a book (a type in the REST API)' => post([$merged], 'publish', 'lumora_book'),
        "another author's private post" => post([$merged, $other], 'private', 'post', 'author'),
        "another author's pending post" => post([$merged], 'pending', 'post', 'author'),
    ];
    $left = [
        'a note (a type outside the REST API)' => post([$merged], 'publish', 'lumora_note'),
        'a post the editor may not edit' => post([$merged, $other]),
    ];
    if ($withPlugin) $left['a post of a status of the site\'s own'] = post([$merged], 'lumora_hidden');
    update_option('lumora_test_uneditable', $left['a post the editor may not edit']);
    $before = array_map('tags_of', $moved + $left);

    if (!$withPlugin) {
        // Up front, the dry run names the tag it could not prove empty.
        [$status, , $err] = run(['--duplicates', '--merge', '--dry-run']);
        check("$with: the dry run names the tag it cannot prove empty",
              $status === 3 && str_contains($err, "tag $merged ") && str_contains($err, 'could not be proved empty') &&
              array_map('tags_of', $moved + $left) === $before, "$status $err");
    }
    [$status, , $err] = run(['--duplicates', '--merge']);
    delete_option('lumora_test_uneditable');
    check("$with: a run that left carriers ends nonzero and names the tag", $status === 3 &&
          str_contains($err, "tag $merged ") && str_contains($err, ' kept: '), "$status $err");
    foreach ($moved as $case => $post) {
        $now = tags_of($post);
        check("$with: $case carries the kept tag in the merged one's place",
              in_array($kept, $now, true) && !in_array($merged, $now, true) &&
              array_diff($before[$case], [$merged]) === array_diff($now, [$kept]), json_encode($now));
    }
    foreach ($left as $case => $post) {
        check("$with: $case still carries the merged tag", in_array($merged, tags_of($post), true),
              json_encode(tags_of($post)));
    }
    check("$with: the merged tag stays while anything carries it", exists($merged));
    if ($withPlugin) {
        foreach ($left as $case => $post) {
            check("$with: the plugin names $case as a carrier", str_contains($err, "$post ("), $err);
        }
    }
    // What no merge can reach goes, so that the cases after this one merge whole.
    foreach ($left as $post) wp_delete_post($post, true);

    // The kept tag deleted by another user after the groups were read: the
    // group stops, and every post keeps the merged tag.
    [$kept, $merged] = group('باب');
    post([$kept]);
    post([$kept]);
    $posts = [post([$merged]), post([$other, $merged]), post([$merged], 'draft')];
    update_option('lumora_test_delete_before_update', $kept);
    [$status, , $err] = run(['--duplicates', '--merge']);
    delete_option('lumora_test_delete_before_update');
    check("$with: a kept tag deleted meanwhile stops its group", $status === 3 && !exists($kept) &&
          exists($merged) && str_contains($err, 'no longer on the site'), "$status $err");
    foreach ($posts as $post) {
        check("$with: post $post keeps the merged tag when the kept one went",
              in_array($merged, tags_of($post), true), json_encode(tags_of($post)));
    }

    // A tag an author puts on a post between the listing and its update
    // stays on it.
    [$kept, $merged] = group('کاب');
    post([$kept]);
    $post = post([$merged]);
    $added = tag('افزوده ' . bin2hex(random_bytes(3)));
    update_option('lumora_test_tag_on_listing', [$post, $added]);
    [$status, , $err] = run(['--duplicates', '--merge']);
    delete_option('lumora_test_tag_on_listing');
    $expected = [$kept, $added];
    sort($expected);
    check("$with: a tag put on meanwhile stays", $status === 0 && tags_of($post) === $expected,
          "$status $err " . json_encode(tags_of($post)));
}

// Without the plugin, every tag is read: a tag made meanwhile is a tag
// more, not a failure. The site has pages of tags for it to be made among.
deactivate_plugins($pluginFile);
for ($i = 0; wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]) < 250 && $i < 250; $i++) {
    tag('پرشده ' . bin2hex(random_bytes(4)));
}
[$kept, $merged] = group('ساب');
update_option('lumora_test_tag_on_reading', 'ساخته در خواندن ' . bin2hex(random_bytes(3)));
[$status, $out, $err] = run(['--duplicates', '--format=json']);
delete_option('lumora_test_tag_on_reading');
$listed = json_decode($out, true);
$found = array_filter($listed ?? [], fn($group) => $group['keep']['id'] === $kept);
check('a tag made while every tag is read', $status === 0 && count($found) === 1, "$status $err");

// A batch of new tags whose answer is cut short stops the round: the
// batches not yet sent are never sent, and the post is not updated.
$keywords = tempnam(sys_get_temp_dir(), 'lumora-cut');
$file = "category,keyword\n";
for ($k = 1; $k <= 300; $k++) $file .= "many,k$k {title}\n";
file_put_contents($keywords, $file);
$post = post([]);
$terms = (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]);
update_option('lumora_test_cut_batches', 1);
[$status, , $err] = run(["--post=$post", "--keywords=$keywords", '--category=many',
                         '--title=بریده ' . bin2hex(random_bytes(3))], 'admin');
delete_option('lumora_test_cut_batches');
$made = (int) wp_count_terms(['taxonomy' => 'post_tag', 'hide_empty' => false]) - $terms;
check('a cut-short answer stops the round', $status === 3 && $made <= 4 * 25 && tags_of($post) === [],
      "$status, $made tags made: $err");

// Two merges recorded at once, each held up inside: both keep theirs, and
// both old addresses lead on.
activate_plugin($pluginFile);
[$kept1, $merged1] = group('راب');
[$kept2, $merged2] = group('لاب');
$slugs = [get_term($merged1, 'post_tag')->slug, get_term($merged2, 'post_tag')->slug];
update_option('lumora_test_slow_merges', 1);
$merging = [];
foreach ([[$kept1, $merged1], [$kept2, $merged2]] as [$keep, $gone]) {
    // Each merge from a process of its own, as two users at once.
    $code = 'echo file_get_contents(getenv("URL"), false, stream_context_create(["http" => [' .
            '"method" => "POST", "ignore_errors" => true, "header" => "Content-Type: application/json\r\n" .' .
            '"Authorization: Basic " . base64_encode(getenv("USERPWD")), "content" => getenv("BODY")]]));';
    $merging[] = proc_open(['php', '-r', $code], [1 => ['pipe', 'w']], $pipes, null, array_merge(getenv(), [
        'URL' => "$address/wp-json/lumora-tags/v1/merges", 'USERPWD' => 'admin:' . password_of('admin'),
        'BODY' => json_encode(['merges' => [['keep' => $keep, 'merged' => [$gone]]]])]));
    $outputs[] = $pipes[1];
}
foreach ($merging as $i => $process) {
    $answer = json_decode(stream_get_contents($outputs[$i]), true);
    proc_close($process);
    check('a merge at once deletes its tag', ($answer['tags'][0]['deleted'] ?? null) === true,
          json_encode($answer));
}
delete_option('lumora_test_slow_merges');
foreach ([[$slugs[0], $kept1], [$slugs[1], $kept2]] as [$slug, $keep]) {
    $answer = wp_remote_get("$address/tag/$slug/", ['redirection' => 0, 'timeout' => 30]);
    check("both merges recorded: $slug", wp_remote_retrieve_response_code($answer) === 301 &&
          wp_remote_retrieve_header($answer, 'location') === get_term_link($keep, 'post_tag'),
          (string) wp_remote_retrieve_response_code($answer));
}

$wasActive ? activate_plugin($pluginFile) : deactivate_plugins($pluginFile);
exit($failures === 0 ? 0 : 1);
