<?php
/*
 * What the test scripts on the site share, after load.php: a case checked
 * (a failure said and counted; each script exits with $failures === 0), a
 * tag made, and whether a tag is still there.
 */
$failures = 0;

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
