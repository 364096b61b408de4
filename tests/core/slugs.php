<?php
/*
 * WordPress's slugs for the names on standard input, one a line in hex:
 * prints each slug in hex and 1 when its 200-byte cut shortened it, else 0.
 * The cut is read from the encoding before the cut, made by WordPress's own
 * functions in sanitize_title's order.
 */
require dirname(__DIR__) . '/wordpress/load.php';
while (($line = fgets(STDIN)) !== false) {
    $name = hex2bin(trim($line));
    $slug = sanitize_title($name);
    $whole = strip_tags(remove_accents($name));
    $whole = preg_replace('|%([a-fA-F0-9][a-fA-F0-9])|', '---$1---', $whole);
    $whole = str_replace('%', '', $whole);
    $whole = preg_replace('|---([a-fA-F0-9][a-fA-F0-9])---|', '%$1', $whole);
    $cut = strlen(utf8_uri_encode(mb_strtolower($whole, 'UTF-8'))) > 200 ? 1 : 0;
    echo bin2hex($slug), ' ', $cut, "\n";
}
