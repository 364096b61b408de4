<?php
/*
 * The test site's wp-config.php, put in its own copy of Debian's WordPress
 * tree (tests/wordpress/site.sh) in place of Debian's, which reads
 * /etc/wordpress. Everything the site keeps lives in the folder that
 * LUMORA_WP_SITE names, under a build folder: no system database, no
 * /var/lib/wordpress, nothing under /etc.
 */
$lumora_site = getenv('LUMORA_WP_SITE');
if (!$lumora_site || !is_dir($lumora_site)) {
    header('HTTP/1.0 500 Internal Server Error');
    exit("LUMORA_WP_SITE does not name the test site's folder\n");
}
$lumora_url = 'http://' . trim(file_get_contents($lumora_site . '/address'));

define('DB_NAME', 'wordpress');
define('DB_USER', 'lumora');
define('DB_PASSWORD', 'lumora');
define('DB_HOST', 'localhost:' . $lumora_site . '/mysqld.sock');
define('DB_CHARSET', 'utf8mb4');
define('WP_HOME', $lumora_url);
define('WP_SITEURL', $lumora_url);
define('WP_CONTENT_DIR', $lumora_site . '/wp-content');
define('WP_CONTENT_URL', $lumora_url . '/wp-content');
// Debian's translations (wordpress-l10n), in the copy of its tree.
define('WP_LANG_DIR', __DIR__ . '/wp-content/languages');
// Application passwords over plain http, on loopback only.
define('WP_ENVIRONMENT_TYPE', 'local');
define('DISABLE_WP_CRON', true);
define('AUTOMATIC_UPDATER_DISABLED', true);
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('AUTH_KEY', 'lumora-test');
define('SECURE_AUTH_KEY', 'lumora-test');
define('LOGGED_IN_KEY', 'lumora-test');
define('NONCE_KEY', 'lumora-test');
define('AUTH_SALT', 'lumora-test');
define('SECURE_AUTH_SALT', 'lumora-test');
define('LOGGED_IN_SALT', 'lumora-test');
define('NONCE_SALT', 'lumora-test');
$table_prefix = 'wp_';
require_once ABSPATH . 'wp-settings.php';
