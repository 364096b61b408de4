<?php
/*
 * Router for `php -S`: wp-content from the test site's folder, the package's
 * own static files as they are, every other request through the site's copy
 * of WordPress with the test site's settings.
 */
$wordpress = getenv('LUMORA_WP_SITE') . '/wordpress';
$path = rawurldecode(parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH) ?? '/');

if (str_starts_with($path, '/wp-content/')) {
    $file = realpath(getenv('LUMORA_WP_SITE') . $path);
    if ($file === false || !is_file($file) || str_ends_with($file, '.php')) {
        // The package's own wp-content (its bundled plugins' assets).
        $file = realpath($wordpress . $path);
    }
    if ($file === false || !is_file($file)) {
        http_response_code(404);
        return true;
    }
    $types = ['css' => 'text/css', 'js' => 'text/javascript', 'json' => 'application/json',
              'svg' => 'image/svg+xml', 'png' => 'image/png', 'wasm' => 'application/wasm',
              'map' => 'application/json', 'woff2' => 'font/woff2'];
    header('Content-Type: ' . ($types[pathinfo($file, PATHINFO_EXTENSION)] ?? 'application/octet-stream'));
    readfile($file);
    return true;
}

$file = $wordpress . $path;
if (is_dir($file)) {
    $file = rtrim($file, '/') . '/index.php';
}
if (is_file($file) && !str_ends_with($file, '.php')) {
    return false;  // served by php -S itself
}
if (!is_file($file)) {
    $file = $wordpress . '/index.php';  // pretty permalinks and the REST API
}
$_SERVER['SCRIPT_NAME'] = substr($file, strlen($wordpress));
$_SERVER['SCRIPT_FILENAME'] = $file;
$_SERVER['PHP_SELF'] = $_SERVER['SCRIPT_NAME'];
chdir(dirname($file));
require $file;
