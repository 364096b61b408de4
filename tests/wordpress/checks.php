<?php
/*
 * What the test scripts on the site share, after load.php: a clean slate,
 * a case checked (a failure said and counted; each script exits with
 * $failures === 0), a tag made, and whether a tag is still there.
 */
$failures = 0;

// No tags and no posts: what an earlier script left must not decide a case.
function clean_slate(): void {
    foreach (get_terms(['taxonomy' => 'post_tag', 'hide_empty' => false, 'fields' => 'ids']) as $id) {
        wp_delete_term($id, 'post_tag');
    }
    foreach (get_posts(['numberposts' => -1, 'post_status' => 'any', 'fields' => 'ids']) as $id) {
        wp_delete_post($id, true);
    }
}

function check(string $case, bool $holds, string $detail = ''): void {
    global $failures;
    if (!$holds) {
        $failures++;
        fwrite(STDERR, "FAIL $case" . ($detail === '' ? '' : ": $detail") . "\n");
    }
}

function tag(string $name): int {
    $made = wp_insert_term($name, 'post_tag');
    if (is_wp_error($made)) {
        fwrite(STDERR, "cannot make '$name': " . $made->get_error_message() . "\n");
        exit(1);
    }
    return $made['term_id'];
}

function exists(int $tag): bool {
    clean_term_cache($tag, 'post_tag');
    return get_term($tag, 'post_tag') instanceof WP_Term;
}
